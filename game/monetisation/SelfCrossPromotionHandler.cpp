/*
 * Loads a catalogue of other apps and shows one of them, picked at random, as a tile whose buttons
 * open its store page. Start checks the settings and runs LoadCache, which prefers a usable cached
 * descriptor and otherwise goes on to checkForUpdates; a download replaces a cached descriptor
 * only when its version is higher. The routines leave file reading, parsing and picture decoding
 * to background jobs, then log the returned notes and change the component on the main loop.
 * Pictures are stored by their app's index in Items, so a new catalogue has to renew them.
 */
#include "game/monetisation/SelfCrossPromotionHandler.h"

#include "engine/core/content/TypeBuilder.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/diag/Trace.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/AppInfo.h"
#include "engine/core/platform/GameSettings.h"
#include "engine/core/platform/PngReader.h"
#include "engine/core/platform/Reachability.h"
#include "engine/core/platform/RemoteSettings.h"
#include "engine/core/platform/Services.h"
#include "engine/core/platform/UrlCheck.h"
#include "engine/core/platform/UrlOpener.h"
#include "engine/core/platform/WebClient.h"
#include "engine/core/render/RuntimeSprites.h"
#include "engine/core/routine/BackgroundWork.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/Text.h"
#include "game/monetisation/AssignAdIds_CB.h"

// Static, so the flag is shared by all instances of the component.
AISLE_STATIC(SelfCrossPromotionHandler::_updatesChecked, false);

namespace fs = std::filesystem;

void AppItem::Print(eng::World& world) const {
    world.Log("Title: " + AppTitle + ", icon url: " + IconUrl + ", id: " + Id);
}

void CrossPromoDescriptor::Print(eng::World& world) const {
    world.Log("Version: " + std::to_string(Version) + ", AppsCount: " + std::to_string(AppsCount));
}

namespace {

enum class FileState { Missing, NotAFile, Present };

FileState StateOf(const fs::path& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A status that cannot be read counts as Missing, so callers go on as if there were no file.
    // Directories and other special files come out as NotAFile and are left alone.
    if (ec || st.type() == fs::file_type::not_found) return FileState::Missing;
    return st.type() == fs::file_type::regular ? FileState::Present : FileState::NotAFile;
}

// Reads a regular file of at most `limit` bytes; false with the reason.
bool ReadLimited(const fs::path& path, size_t limit, std::string& out, std::string& error) {
    if (StateOf(path) != FileState::Present) {
        error = path.filename().string() + " is not a file";
        return false;
    }
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > limit) {
        error = path.filename().string() + " is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path.filename().string();
        return false;
    }
    out.assign(static_cast<size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken ends here. The buffer may then hold partial
    // data, so callers must go by the return value and not by out.
    if (static_cast<size_t>(in.gcount()) != size) {
        error = "cannot read " + path.filename().string();
        return false;
    }
    return true;
}

// Writes under a temporary name beside the file, then renames: the old file stays whole until
// the new one is complete, and a file that is not a plain file is never written through.
bool WriteReplacing(const fs::path& path, const std::string& bytes, std::string& error) {
    const fs::path part = path.string() + ".part";
    std::error_code ec;
    if (StateOf(path) == FileState::NotAFile) {
        error = path.filename().string() + " is not a file; left as it is";
        return false;
    }
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test, so that a write error still sitting in the buffer, such as a
        // full disk, is noticed while the old file is untouched.
        out.flush();
        if (!out) {
            error = "cannot write " + part.filename().string();
            fs::remove(part, ec);
            return false;
        }
    }
    // The stream was closed at the end of the block above; Windows, for one, refuses to rename a
    // file that is still open.
    fs::rename(part, path, ec);
    if (ec) {
        // The message is built before the remove below, which overwrites ec.
        error = "cannot replace " + path.filename().string() + ": " + ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

eng::PngReader::Limits IconLimits() {
    eng::PngReader::Limits l;
    l.maxFileBytes = SelfCrossPromotionHandler::kMaxIconBytes;
    l.maxWidth = SelfCrossPromotionHandler::kMaxIconSide;
    l.maxHeight = SelfCrossPromotionHandler::kMaxIconSide;
    // One factor is widened first, so that the product is computed in 64 bits.
    l.maxPixels =
        static_cast<uint64_t>(SelfCrossPromotionHandler::kMaxIconSide) * SelfCrossPromotionHandler::kMaxIconSide;
    return l;
}

// Off the main loop: decode (and keep, when `keepAt` is set) a downloaded icon, or read and
// decode a cached one.
using PictureJob = SelfCrossPromotionHandler::PictureJob;

std::future<PictureJob> StartPictureJob(std::string bytes, fs::path readFrom, fs::path keepAt) {
    // Works in two ways: with bytes and keepAt it checks and stores a download, with readFrom
    // alone it reads a stored picture. The lambda is mutable because ReadLimited fills the
    // captured bytes in the second case.
    return eng::RunInBackground([bytes = std::move(bytes), readFrom, keepAt]() mutable {
        PictureJob job;
        if (!readFrom.empty() && !ReadLimited(readFrom, SelfCrossPromotionHandler::kMaxIconBytes, bytes, job.error))
            return job;
        std::optional<eng::DecodedImage> image = eng::PngReader::Decode(bytes, IconLimits(), job.error);
        if (!image) return job;
        // Bytes are written only after they have decoded. If storing fails, shown stays empty and
        // the download counts as failed, since ShowPicture later reads the picture from the file.
        if (!keepAt.empty() && !WriteReplacing(keepAt, bytes, job.error)) return job;
        job.shown = eng::RuntimeSprites::FitToSquare(*image);
        return job;
    });
}

// A title for the tile: at most `limit` bytes, cut before a UTF-8 sequence, no control characters.
std::string TileTitle(const std::string& title, size_t limit) {
    std::string out;
    // The limit counts bytes of the original title, including control characters that are then
    // dropped.
    for (size_t i = 0; i < title.size() && i < limit; ++i) {
        const unsigned char c = static_cast<unsigned char>(title[i]);
        if (c < 0x20 || c == 0x7f) continue;
        out.push_back(static_cast<char>(c));
    }
    if (title.size() > limit) {
        // Removes the last multi-byte character, whether or not it was cut. With limit 4, "abc"
        // followed by the two bytes C3 A9 leaves a, b, c, C3; C3 is a lead byte and goes, giving
        // "abc...". A title that ends in ASCII at the limit loses nothing more.
        size_t cut = out.size();
        while (cut > 0 && (static_cast<unsigned char>(out[cut - 1]) & 0xC0) == 0x80) --cut;
        if (cut > 0 && (static_cast<unsigned char>(out[cut - 1]) & 0x80)) --cut;  // the lead of a cut sequence
        out.resize(cut);
        out += "...";
    }
    return out;
}

// Reads a descriptor: its size, its JSON and its members' kinds. Runs on any thread: whatever
// it has to say goes into `notes`, for the main loop to log in order.
using Notes = SelfCrossPromotionHandler::Notes;

std::optional<CrossPromoDescriptor> ParseDescriptor(const std::string& json, const std::string& ownId, Notes& notes) {
    using H = SelfCrossPromotionHandler;
    // Whatever is wrong with the document, from bad JSON to a missing member, is thrown and ends
    // in the one catch below. An item without its members therefore refuses the entire descriptor,
    // while an unsuitable id costs only that item.
    try {
        // Checked before parsing, so an oversized text is never turned into a document tree.
        if (json.size() > H::kMaxDescriptorBytes)
            throw std::runtime_error("the descriptor is larger than " + std::to_string(H::kMaxDescriptorBytes) +
                                     " bytes");
        const nlohmann::json doc = nlohmann::json::parse(json);
        if (!doc.is_object()) throw std::runtime_error("the descriptor is not a JSON object");
        const nlohmann::json& version = doc.at(H::KEY_VERSION);
        if (!version.is_number_integer()) throw std::runtime_error("\"Version\" is not a whole number");
        // Read as a wider type first: 3000000000 is refused here instead of being narrowed to a
        // wrong int.
        const long long v = version.get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw std::runtime_error("\"Version\" is out of range");
        // The member name is joined from two constants; at() throws when the descriptor has no
        // such list.
        const nlohmann::json& list = doc.at(std::string(H::KEY_APPLIST) + H::KEY_ANDROID);
        if (!list.is_array()) throw std::runtime_error("the app list is not an array");
        if (list.size() > H::kMaxApps) throw std::runtime_error("more than " + std::to_string(H::kMaxApps) + " apps");
        CrossPromoDescriptor desc;
        desc.Version = static_cast<int>(v);
        // The raw list length, which may exceed Items: six entries of which one is this app give
        // AppsCount 6 and five Items.
        desc.AppsCount = static_cast<int>(list.size());
        for (const nlohmann::json& node : list) {
            AppItem item = H::parseItem(node);
            if (item.Id == ownId) continue;
            // The id goes into the store link: anything but a package identifier is left out.
            if (!H::IsPackageId(item.Id)) {
                notes.push_back({H::NoteLevel::Warning,
                                 "SelfCrossPromo: an app whose \"Id\" is not a package identifier is left out"});
                continue;
            }
            desc.Items.push_back(std::move(item));
        }
        return desc;
    } catch (const std::exception& e) {
        notes.push_back({H::NoteLevel::Error, std::string("SelfCrossPromo: Json parse error") + e.what()});
        return std::nullopt;
    }
}

using DescriptorJob = SelfCrossPromotionHandler::DescriptorJob;

// Off the main loop: the cached descriptor, read and parsed.
std::future<DescriptorJob> StartCacheJob(fs::path cachePath, std::string ownId) {
    // The job owns copies of the path and the id and uses neither the component nor the world,
    // which belong to the main loop.
    return eng::RunInBackground([cachePath = std::move(cachePath), ownId = std::move(ownId)] {
        using H = SelfCrossPromotionHandler;
        DescriptorJob job;
        std::string text, error;
        if (!ReadLimited(cachePath, H::kMaxDescriptorBytes, text, error)) {
            job.notes.push_back({H::NoteLevel::Warning, "SelfCrossPromo: the cached descriptor is not used: " + error});
            return job;
        }
        job.desc = ParseDescriptor(text, ownId, job.notes);
        if (!job.desc)
            job.notes.push_back(
                {H::NoteLevel::Warning,
                 "SelfCrossPromo: the cached descriptor is damaged; it is replaced by the next good one"});
        return job;
    });
}

// Off the main loop: a downloaded descriptor parsed, weighed against the cached one, and when it
// is newer kept in the cache (the surplus pictures of the old catalogue go).
std::future<DescriptorJob> StartDownloadJob(std::string json, fs::path cachePath, std::string ownId,
                                            std::function<fs::path(int)> picturePath) {
    return eng::RunInBackground([json = std::move(json), cachePath = std::move(cachePath), ownId = std::move(ownId),
                                 picturePath = std::move(picturePath)] {
        using H = SelfCrossPromotionHandler;
        DescriptorJob job;
        std::optional<CrossPromoDescriptor> desc = ParseDescriptor(json, ownId, job.notes);
        if (!desc) {
            job.notes.push_back({H::NoteLevel::Error, "SelfCrossPromo: Error parsing downloaded descriptor file"});
            return job;
        }
        std::optional<CrossPromoDescriptor> cached;
        // The cache is read again from disk, because _currentDesc belongs to the main loop. A
        // missing, unreadable or damaged cache leaves cached empty and is treated as a first load.
        if (StateOf(cachePath) == FileState::Present) {
            std::string text, error;
            if (ReadLimited(cachePath, H::kMaxDescriptorBytes, text, error))
                cached = ParseDescriptor(text, ownId, job.notes);
        }
        if (cached) {
            // An equal version is not new either: cached 5 against downloaded 5 returns without
            // desc, and updateMoreAppsPage then leaves the tile as it is. A changed catalogue
            // therefore needs a higher Version.
            if (cached->Version >= desc->Version) {
                job.notes.push_back({H::NoteLevel::Verbose, "SelfCrossPromo: Downloaded version is not new."});
                return job;
            }
            // Pictures of indices the new catalogue no longer has go.
            const int from = static_cast<int>(desc->Items.size());
            // With 6 apps cached and 4 Items in the new catalogue, pictures 4 and 5 are removed.
            // AppsCount is included because it can be larger than the number of Items.
            const int to = std::max(cached->AppsCount, static_cast<int>(cached->Items.size()));
            for (int i = from; i < to && i < static_cast<int>(H::kMaxApps); ++i) {
                std::error_code ec;
                if (StateOf(picturePath(i)) == FileState::Present) fs::remove(picturePath(i), ec);
            }
            // An index may now stand for another app, so updateUI has to fetch every picture
            // again, even those already on disk.
            job.forceReplace = true;
        } else {
            job.notes.push_back({H::NoteLevel::Verbose, "SelfCrossPromo: First time file load"});
        }
        std::string error;
        // A failed write is only noted; desc is still returned, so this run uses the new
        // catalogue.
        if (!WriteReplacing(cachePath, json, error))
            job.notes.push_back({H::NoteLevel::Error, "SelfCrossPromo: the descriptor could not be cached: " + error});
        job.desc = std::move(desc);
        return job;
    });
}

}  // namespace

void SelfCrossPromotionHandler::Describe(eng::TypeBuilder<SelfCrossPromotionHandler>& t) {
    t.Field("SplashLoadCrossPromotion", &SelfCrossPromotionHandler::SplashLoadCrossPromotion)
        .Field("logOn", &SelfCrossPromotionHandler::logOn)
        .Field("PromoImage", &SelfCrossPromotionHandler::PromoImage)
        .Field("PlayBtn", &SelfCrossPromotionHandler::PlayBtn)
        .Field("OkBtn", &SelfCrossPromotionHandler::OkBtn)
        .Field("PromoWindow", &SelfCrossPromotionHandler::PromoWindow)
        .Field("PromoTitle", &SelfCrossPromotionHandler::PromoTitle)
        .Field("storeHost", &SelfCrossPromotionHandler::storeHost);
}

fs::path SelfCrossPromotionHandler::DataDir() const {
    const eng::GameSettings* s = const_cast<SelfCrossPromotionHandler*>(this)->world().services().settings;
    // Without settings the path is empty, which Start takes as a reason to keep the catalogue off.
    return s ? fs::path(s->dataDir) : fs::path();
}

fs::path SelfCrossPromotionHandler::DescriptorPath() const { return DataDir() / kDescriptorFile; }

std::string SelfCrossPromotionHandler::PictureName(int index) {
    // Index 3 gives SelfCrossPromo_3.png. StartDownloadJob removes surplus pictures by the same
    // names, so both sides must keep using this method.
    return "SelfCrossPromo_" + std::to_string(index) + ".png";
}

fs::path SelfCrossPromotionHandler::PicturePath(int index) const { return DataDir() / PictureName(index); }

bool SelfCrossPromotionHandler::Reachable() const {
    const eng::Reachability* r = const_cast<SelfCrossPromotionHandler*>(this)->world().services().reachability;
    // A missing service counts as offline.
    return r && r->IsReachable();
}

void SelfCrossPromotionHandler::LogOn(const std::string& line) {
    if (logOn) world().Log(line);
}

bool SelfCrossPromotionHandler::IsPackageId(const std::string& text) {
    // Accepts 1 to 150 ASCII characters: a letter first, then letters, digits, dots and
    // underscores. "com.example.app" passes, "1app" and "my app" do not. A dot is not required.
    if (text.empty() || text.size() > 150) return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(text.front())) return false;
    for (const char c : text)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_') return false;
    return true;
}

std::string SelfCrossPromotionHandler::StoreUrl(const std::string& host, const std::string& appId) {
    std::string encoded;
    static const char* hex = "0123456789ABCDEF";
    for (const char ch : appId) {
        // Unsigned, so that the shift and mask below give table indices from 0 to 15 even for
        // bytes above 0x7F. A space, 0x20, becomes "%20".
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-' || c == '~';
        if (plain) {
            encoded.push_back(ch);
        } else {
            encoded.push_back('%');
            encoded.push_back(hex[c >> 4]);
            encoded.push_back(hex[c & 15]);
        }
    }
    // Trailing slashes go, so the joined address has exactly one slash before "store", however the
    // host was entered.
    std::string base = host;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/store/apps/details?id=" + encoded;
}

void SelfCrossPromotionHandler::Start() {
    // The tile stays hidden until updateUI has an app to show. With SplashLoadCrossPromotion set,
    // the instance only fills the cache and leaves these objects alone.
    if (!SplashLoadCrossPromotion) {
        if (PromoImage) PromoImage->gameObject().SetActive(false);
        if (PromoWindow) PromoWindow->SetActive(false);
    }
    const eng::RemoteSettings* remote = world().services().remoteSettings;
    const AssignAdIds_CB* ads = AssignAdIds_CB::Get();
    // Without remote settings showAds counts as false, and then only TestingInEditor lets the
    // catalogue run.
    const bool showAds = remote && remote->GetBool("showAds", false);
    if (!showAds && !(ads && ads->TestingInEditor)) return;
    // The address comes from the installation's settings; none means the catalogue is off.
    const eng::GameSettings* settings = world().services().settings;
    configFileUrl = settings ? settings->crossPromoUrl : std::string();
    if (configFileUrl.empty() || DataDir().empty()) {
        LogOn("SelfCrossPromo: no catalogue address is set; the catalogue is off");
        return;
    }
    StartRoutine(LoadCache());
    LogOn("SelfCrossPromo: data path: " + DescriptorPath().string());
}

eng::Routine SelfCrossPromotionHandler::LoadCache() {
    const FileState cache = StateOf(DescriptorPath());
    if (cache == FileState::Present) {
        std::future<DescriptorJob> job = StartCacheJob(DescriptorPath(), OwnId());
        co_await Settle(job);
        // get() hands the result over and may be called once per future, so the result is kept in
        // a local.
        DescriptorJob done = job.get();
        Replay(done.notes);
        // A good cache is shown without waiting for the network, and updateUI itself starts the
        // update check after the tile is up. A damaged one falls through to the download below.
        if (done.desc) {
            _currentDesc = std::move(done.desc);
            co_await updateUI(false);
            co_return;
        }
    } else if (cache == FileState::NotAFile) {
        world().LogWarning("SelfCrossPromo: " + DescriptorPath().string() + " is not a file; it is left alone");
    }
    if (Reachable() && !_updatesChecked) checkForUpdates();
}

void SelfCrossPromotionHandler::checkForUpdates() {
    // Set before anything is requested, so a download that fails is not tried again by the callers
    // that test this flag.
    _updatesChecked = true;
    // The component is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while captures would die with this temporary lambda at the first suspension.
    StartRoutine([](SelfCrossPromotionHandler* self) -> eng::Routine {
        if (!self->Reachable()) co_return;
        eng::WebClient* web = self->world().services().web;
        if (!web) co_return;
        eng::WebClient::Request request = web->Get(self->configFileUrl, kTimeoutMs, kMaxDescriptorBytes);
        while (!request->done) co_await eng::NextFrame();
        if (!request->ok) {
            self->world().LogWarning("SelfCrossPromo: descriptor download failed: " + request->error);
            co_return;
        }
        self->LogOn("SelfCrossPromo: descriptor downloaded (" + std::to_string(request->body.size()) + " bytes)");
        co_await self->updateMoreAppsPage(request->body);
    }(this));
}

bool SelfCrossPromotionHandler::loadConfig() {
    std::string text, error;
    // Reads and parses on the calling thread, unlike StartCacheJob. On failure _currentDesc keeps
    // its earlier value.
    if (!ReadLimited(DescriptorPath(), kMaxDescriptorBytes, text, error)) {
        world().LogWarning("SelfCrossPromo: the cached descriptor is not used: " + error);
        return false;
    }
    std::optional<CrossPromoDescriptor> desc = parseResponse(text);
    if (!desc) {
        world().LogWarning("SelfCrossPromo: the cached descriptor is damaged; it is replaced by the next good one");
        return false;
    }
    _currentDesc = std::move(desc);
    return true;
}

std::string SelfCrossPromotionHandler::OwnId() {
    const eng::AppInfo* app = world().services().app;
    // Fetched on the main loop and handed to the jobs as a string. Without app information it is
    // empty, and the app's own entry is then not filtered out.
    return app ? app->PackageIdentifier() : std::string();
}

void SelfCrossPromotionHandler::Replay(const Notes& notes) {
    for (const Note& n : notes) {
        switch (n.level) {
            case NoteLevel::Verbose:
                // Verbose notes go through LogOn and so appear only when logOn is set; warnings
                // and errors are logged regardless.
                LogOn(n.text);
                break;
            case NoteLevel::Warning:
                world().LogWarning(n.text);
                break;
            case NoteLevel::Error:
                world().LogError(n.text);
                break;
        }
    }
}

AppItem SelfCrossPromotionHandler::parseItem(const nlohmann::json& node) {
    AppItem item;
    // at() throws on a missing member and get on one that is not a string, so callers must catch,
    // as ParseDescriptor does.
    item.AppTitle = node.at("AppTitle").get<std::string>();
    item.IconUrl = node.at("IconUrl").get<std::string>();
    item.Id = node.at("Id").get<std::string>();
    return item;
}

std::optional<CrossPromoDescriptor> SelfCrossPromotionHandler::parseResponse(const std::string& json) {
    // Runs the same parser as the jobs, but on the calling thread, so the notes can be logged
    // straight away.
    Notes notes;
    std::optional<CrossPromoDescriptor> desc = ParseDescriptor(json, OwnId(), notes);
    Replay(notes);
    return desc;
}

// The downloaded descriptor is parsed and cached off the main loop (it may be up to the size
// limit); what it found is logged here, in order.
eng::Routine SelfCrossPromotionHandler::updateMoreAppsPage(std::string json) {
    // The component may be destroyed while the job runs, so it is checked through this reference
    // before any member is used again.
    eng::Weak<SelfCrossPromotionHandler> weak = this;
    // The path function captures the directory by value and calls a static method, so the
    // background thread never reaches into the component.
    std::future<DescriptorJob> job = StartDownloadJob(std::move(json), DescriptorPath(), OwnId(),
                                                      [dir = DataDir()](int i) { return dir / PictureName(i); });
    co_await Settle(job);
    DescriptorJob done = job.get();
    if (!weak) co_return;
    Replay(done.notes);
    // Empty both for a refused descriptor and for one that is not newer; the current catalogue and
    // tile stay.
    if (!done.desc) co_return;
    _currentDesc = std::move(done.desc);
    co_await updateUI(done.forceReplace);
}

eng::Routine SelfCrossPromotionHandler::downloadImage(int index) {
    // The outcome is reported through this member. It starts as false, so every early exit below
    // counts as a failure for updateUI, which reads it right after the wait.
    result = false;
    if (!_currentDesc || index < 0 || index >= static_cast<int>(_currentDesc->Items.size())) co_return;
    // A copy, so that the address does not depend on _currentDesc during the waits below.
    const AppItem item = _currentDesc->Items[static_cast<size_t>(index)];
    if (!Reachable() || item.IconUrl.empty()) co_return;
    if (!eng::UrlCheck::IsHttpUrl(item.IconUrl)) {
        world().LogWarning("SelfCrossPromo: icon " + std::to_string(index) +
                           " is not an http or https address; not fetched");
        co_return;
    }
    world().Log("Path is " + item.IconUrl);
    eng::WebClient* web = world().services().web;
    if (!web) co_return;
    // The size limit is passed to the request and applied again by the decoder's limits.
    eng::WebClient::Request request = web->Get(item.IconUrl, kTimeoutMs, kMaxIconBytes);
    while (!request->done) co_await eng::NextFrame();
    if (!request->ok) {
        world().LogWarning("SelfCrossPromo: icon " + std::to_string(index) + " download failed: " + request->error);
        co_return;
    }
    // Decoded off the main loop, and kept only when it is a picture within the limits.
    std::future<PictureJob> job = StartPictureJob(request->body, {}, PicturePath(index));
    co_await Settle(job);
    const PictureJob done = job.get();
    if (!done.shown) {
        world().LogWarning("SelfCrossPromo: icon " + std::to_string(index) + " is refused: " + done.error);
        co_return;
    }
    // Reached only when the picture has been decoded and stored under its index.
    result = true;
}

bool SelfCrossPromotionHandler::SettleAtOnce() {
    const eng::GameSettings* settings = world().services().settings;
    return settings && settings->settleBackgroundWork;
}

eng::Routine SelfCrossPromotionHandler::ShowPicture(int index) {
    // Empty bytes and an empty keepAt select the reading mode: the stored file is decoded and
    // nothing is written.
    std::future<PictureJob> job = StartPictureJob({}, PicturePath(index), {});
    co_await Settle(job);
    const PictureJob done = job.get();
    if (!PromoImage) co_return;
    if (done.shown) {
        // The sprite is registered under its name before the image is pointed at it.
        eng::RuntimeSprites::Set(kSpriteName, *done.shown);
        PromoImage->sprite = kSpriteName;
        PromoImage->color = eng::Color(1.0f, 1.0f, 1.0f, 1.0f);
    } else {
        // No picture: the tile shows the title on a plain card.
        world().LogWarning("SelfCrossPromo: icon " + std::to_string(index) + " is not shown: " + done.error);
        PromoImage->gameObject().SetActive(false);
    }
}

eng::Routine SelfCrossPromotionHandler::updateUI(bool forceReplace) {
    if (!_currentDesc) {
        world().LogError("SelfCrossPromo: desciptor is NULL");
        co_return;
    }
    const int count = static_cast<int>(_currentDesc->Items.size());
    // Makes sure each Item has its picture before one is chosen. Without forceReplace, stored
    // pictures are kept: with 0 and 1 on disk and three Items, only 2 is fetched. A failed icon is
    // logged and the loop goes on, because ShowPicture can do without it.
    for (int i = 0; i < count; ++i) {
        if (!forceReplace && StateOf(PicturePath(i)) == FileState::Present) continue;
        co_await downloadImage(i);
        if (!result) {
            world().LogError("SelfCrossPromo: Failded to load image");
            // An old picture under this index belongs to the app that had it before: it goes.
            if (forceReplace && StateOf(PicturePath(i)) == FileState::Present) {
                std::error_code ec;
                fs::remove(PicturePath(i), ec);
            }
        }
        // Checked again because the descriptor is a member that could have changed during the
        // wait.
        if (!_currentDesc) co_return;
    }
    // A splash instance is done once the pictures are on disk; it never touches the tile.
    if (SplashLoadCrossPromotion) co_return;
    if (count == 0) co_return;
    randomNumberofApps = world().random().Range(0, count);
    const AppItem& chosen = _currentDesc->Items[static_cast<size_t>(randomNumberofApps)];
    // Copied before ShowPicture waits; chosen refers into _currentDesc and is not used after that
    // wait.
    id = chosen.Id;
    if (PromoWindow) PromoWindow->SetActive(true);
    if (PromoTitle) PromoTitle->text = TileTitle(chosen.AppTitle, kMaxTitleBytes);
    if (PromoImage) PromoImage->gameObject().SetActive(true);
    co_await ShowPicture(randomNumberofApps);
    for (eng::Button* b : {PlayBtn, OkBtn}) {
        if (!b) continue;
        // updateUI can run twice, for the cache and then for a newer download. Without the
        // removal, one tap would open the store pages of both apps.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(getBtnAction(id));
    }
    if (eng::Trace::enabled()) eng::Trace::Emit("promo", {{"version", _currentDesc->Version}, {"count", count}});
    // Only the pass over the cached catalogue gets further than this. In a pass that follows a
    // download the flag is already set, so the two methods do not call each other endlessly.
    if (!forceReplace && !_updatesChecked) checkForUpdates();
}

std::function<void()> SelfCrossPromotionHandler::getBtnAction(const std::string& appId) {
    // The address is fixed when the listener is made, so a later change of id does not alter what
    // this button opens.
    const std::string url = StoreUrl(storeHost, appId);
    // The button may outlive this component; the weak reference then makes a tap do nothing.
    eng::Weak<SelfCrossPromotionHandler> self = this;
    return [self, url] {
        if (!self) return;
        eng::UrlOpener* opener = self->world().services().urlOpener;
        if (opener && !opener->Open(url))
            self->world().LogWarning("SelfCrossPromo: the store page could not be opened");
    };
}
