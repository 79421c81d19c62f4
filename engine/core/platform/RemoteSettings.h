#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace eng {

// Values set remotely by the operator of the game. A missing key, or a value that is not of the
// asked kind, reads as the caller's default.
class RemoteSettings {
public:
    using UpdatedCallback = std::function<void()>;

    virtual ~RemoteSettings() = default;
    virtual int GetInt(std::string_view key, int defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;

    // Asks for fresh values; the updated callback runs on the main thread once they are in.
    virtual void Fetch() = 0;
    virtual void SetUpdatedCallback(UpdatedCallback callback) = 0;
};

}  // namespace eng
