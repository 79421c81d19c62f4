#pragma once
#include <string>

namespace eng {

// The installed app's identity.
class AppInfo {
public:
    virtual ~AppInfo() = default;
    virtual std::string ProductName() const = 0;
    virtual std::string Version() const = 0;
    virtual std::string PackageIdentifier() const = 0;
};

}  // namespace eng
