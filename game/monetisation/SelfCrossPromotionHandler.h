#pragma once
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <chrono>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/platform/PngReader.h"
#include "game/monetisation/CrossPromoDescriptor.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

// Shows another app of ours as a tile (its icon and title) and opens its store page on a tap.
// The catalogue is a small JSON descriptor fetched from the address the installation's settings
// give (`cross_promo_url`), cached with the apps' icons in the data directory, so later starts
// show it offline. A cached descriptor is replaced only by one with a greater "Version".
//
// Everything from the network is checked before it is kept: the descriptor's size, its JSON and
// its members' kinds (a bad one leaves the cache as it was); only http/https icon addresses are
// fetched; an "Id" must look like a package identifier; icons must decode as PNG pictures within
// limits before they replace a cached one; cache files are named by index only.
class SelfCrossPromotionHandler : public eng::Component {
public:
    bool SplashLoadCrossPromotion = false;
    bool logOn = false;
    std::string configFileUrl;
    eng::Image* PromoImage = nullptr;
    eng::Button* PlayBtn = nullptr;
    eng::Button* OkBtn = nullptr;
    eng::GameObject* PromoWindow = nullptr;  // the whole tile: shown with the picture
    eng::Text* PromoTitle = nullptr;         // the chosen app's title on the tile
    std::string storeHost = "https://play.google.com";

    std::optional<CrossPromoDescriptor> _currentDesc;
    static bool _updatesChecked;
    int randomNumberofApps = 0;
    std::string id;

    static constexpr const char* KEY_VERSION = "Version";
    static constexpr const char* KEY_APPLIST = "AppsList";
    static constexpr const char* KEY_IOS = "-iOS";
    static constexpr const char* KEY_ANDROID = "-Android";
    static constexpr const char* kDescriptorFile = "Quorvel_SelfCrossPromo.json";

    // Limits on what the network may hand us.
    static constexpr size_t kMaxDescriptorBytes = 256 * 1024;
    static constexpr size_t kMaxApps = 100;
    static constexpr size_t kMaxIconBytes = 1024 * 1024;
    static constexpr int kMaxIconSide = 1024;
    static constexpr int kTimeoutMs = 10000;
    static constexpr size_t kMaxTitleBytes = 64;

    static void Describe(eng::TypeBuilder<SelfCrossPromotionHandler>& t);

    void Start() override;

    void checkForUpdates();
    bool loadConfig();
    std::optional<CrossPromoDescriptor> parseResponse(const std::string& json);
    static AppItem parseItem(const nlohmann::json& node);
    eng::Routine updateMoreAppsPage(std::string json);
    eng::Routine updateUI(bool forceReplace);
    eng::Routine downloadImage(int index);
    std::function<void()> getBtnAction(const std::string& appId);

    // Letters, digits, dots and underscores, starting with a letter, at most 150 characters.
    static bool IsPackageId(const std::string& text);
    static std::string StoreUrl(const std::string& host, const std::string& appId);
    static std::string PictureName(int index);  // "SelfCrossPromo_" + index + ".png"
    // The sprite name the tile's picture is shown under.
    static constexpr const char* kSpriteName = "runtime:SelfCrossPromo";

    // Set by the last downloadImage: whether it brought a picture.
    bool result = false;

    // What a picture job (decoding, and keeping a download) hands back to the main loop.
    struct PictureJob {
        std::optional<eng::DecodedImage> shown;  // fitted to the sprite square
        std::string error;
    };

    // Log lines written off the main loop, logged on it in order.
    enum class NoteLevel { Verbose, Warning, Error };  // Verbose: only with `logOn`
    struct Note {
        NoteLevel level;
        std::string text;
    };
    using Notes = std::vector<Note>;
    // What a descriptor job (reading, parsing and caching a descriptor) hands back to the main loop.
    struct DescriptorJob {
        std::optional<CrossPromoDescriptor> desc;  // set when it is to be shown
        bool forceReplace = false;                 // a newer catalogue: every icon is fetched again
        Notes notes;
    };

private:
    // Waits for work on another thread a frame at a time (the driver: at once, for a repeatable trace).
    template <typename T>
    eng::Routine Settle(std::future<T>& job) {
        if (SettleAtOnce()) {
            job.wait();
            co_return;
        }
        while (job.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_await eng::NextFrame();
    }
    bool SettleAtOnce();
    eng::Routine LoadCache();
    std::string OwnId();
    void Replay(const Notes& notes);
    std::filesystem::path DataDir() const;
    std::filesystem::path DescriptorPath() const;
    std::filesystem::path PicturePath(int index) const;
    bool Reachable() const;
    void LogOn(const std::string& line);
    eng::Routine ShowPicture(int index);
};
