/*
 * Loads templates and shared assets by path, keeps them, and hands out plain pointers that the
 * store goes on owning. A template's text passes the size and nesting limits, is parsed, and is
 * built by ObjectReader, which calls back into LoadTemplate for nested templates; building_
 * records that chain so a loop is caught. Failures are remembered in missingTemplates_, so a bad
 * path is not read again by later loads. For asynchronous requests only ParseJsonFile runs on a
 * worker; the maps have no lock, and UpdateRequests does the building on the thread that calls it.
 */
#include "engine/core/content/ResourceStore.h"
#include "engine/core/routine/BackgroundWork.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/content/AssetReader.h"
#include "engine/core/content/ContentError.h"
#include "engine/core/content/ContentLimits.h"
#include "engine/core/content/LoadContext.h"
#include "engine/core/content/ObjectReader.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/World.h"

namespace eng {

namespace fs = std::filesystem;

// Paths come from content and from saved data: keep them inside the content folder.
bool ResourceStore::IsSafeRelative(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // Whole parts are compared, so "a/../b" is refused while "a..b" passes. The <= lets a trailing
    // slash through: for "a/" the last part starts at 2, the size, and is simply empty.
    while (start <= p.size()) {
        const size_t slash = p.find('/', start);
        const std::string_view part =
            p.substr(start, slash == std::string_view::npos ? p.size() - start : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

namespace {
// Deeper nesting than the limit is refused before parsing: the parser and everything that walks
// the document after it recurse once a level. Strings are skipped, so brackets in text do not count.
bool WithinDepth(const std::string& text, int limit) {
    // With a limit of 2, "[[1]]" passes and "[[[1]]]" stops at its third bracket. A closing
    // bracket too many takes depth below zero, which does no harm because the parser rejects such
    // text at that same bracket.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);  // a comment, to the end of its line
            // Leaving the loop matters here: npos plus the loop's ++i wraps to 0, and the scan
            // would start over from the beginning.
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}
}  // namespace

// Static and given its reader, so it touches no member of the store and can run on a worker.
std::pair<std::optional<nlohmann::json>, std::string> ResourceStore::ParseJsonFile(const AssetReader& reader,
                                                                                   const std::string& path) {
    std::string text, error;
    if (!reader.Read(path, text, error)) return {std::nullopt, error};
    return ParseJsonText(text, reader.Where(path));
}

std::pair<std::optional<nlohmann::json>, std::string> ResourceStore::ParseJsonText(const std::string& text,
                                                                                   const std::string& name) {
    // The size is compared in bytes; the shift by 20 only turns the limit into whole MiB for the
    // message.
    if (text.size() > ContentLimits::kMaxFileBytes) {
        return {std::nullopt, name + ": larger than " + std::to_string(ContentLimits::kMaxFileBytes >> 20) + " MiB"};
    }
    if (!WithinDepth(text, ContentLimits::kMaxJsonDepth)) {
        return {std::nullopt,
                name + ": nested deeper than " + std::to_string(ContentLimits::kMaxJsonDepth) + " levels"};
    }
    // The arguments mean no callback, no exceptions and comments allowed. Bad text therefore comes
    // back as a discarded value, and WithinDepth has to skip comments just as the parser does.
    auto j = nlohmann::json::parse(text, nullptr, false, true);
    if (j.is_discarded()) return {std::nullopt, name + ": not valid JSON"};
    return {std::move(j), {}};
}

// After construction reader_ is never null: it is the caller's reader or the file reader owned
// here. The parameter contentDir has been moved from by then, hence contentDir_ in the body.
ResourceStore::ResourceStore(World& world, std::string contentDir, const AssetReader* reader)
    : world_(world), contentDir_(std::move(contentDir)) {
    if (!reader) {
        ownReader_ = std::make_unique<FileAssetReader>(contentDir_);
        reader = ownReader_.get();
    }
    reader_ = reader;
}

ResourceStore::~ResourceStore() {
    // Background parses hold a plain pointer to the reader, which may be the store's own, so they
    // must finish before the members are destroyed.
    for (auto& p : pending_)
        if (p.parsed.valid()) p.parsed.wait();
    templates_.clear();
    assets_.clear();
}

std::string ResourceStore::FullPath(const std::string& relativePath) const { return reader_->Where(relativePath); }

bool ResourceStore::ReadText(const std::string& relativePath, std::string& bytes, std::string& error) const {
    if (!IsSafeRelative(relativePath)) {
        error = "refused content path \"" + relativePath + "\"";
        return false;
    }
    return reader_->Read(relativePath, bytes, error);
}

std::optional<nlohmann::json> ResourceStore::ReadJson(const std::string& relativePath, std::string& error) const {
    if (!IsSafeRelative(relativePath)) {
        error = "refused content path \"" + relativePath + "\"";
        return std::nullopt;
    }
    auto parsed = ParseJsonFile(*reader_, relativePath);
    // On success the reason is empty, so this also clears whatever the caller had in error.
    error = std::move(parsed.second);
    // The move is needed because a member of a local pair is not moved implicitly; without it the
    // whole document would be copied.
    return std::move(parsed.first);
}

std::vector<std::string> ResourceStore::ListFiles(const std::string& folder, const std::string& extension) const {
    return reader_->List(folder, extension);
}

std::unique_ptr<GameObject> ResourceStore::BuildTemplate(const nlohmann::json& doc, const std::string& file) {
    LoadContext ctx(file, this);
    if (!doc.is_object()) ctx.Fail("a template file must hold a JSON object");
    auto root = doc.find("root");
    if (root == doc.end()) ctx.Fail("a template file needs a \"root\" object");
    // References are resolved within this one tree, after all of it has been read, so a field can
    // name an object that comes later in the file. JSON type errors are turned into the context's
    // own failure, because the callers that build templates catch only ContentError.
    try {
        ObjectReader reader(world_, ctx);
        auto obj = reader.Read(*root);
        ctx.ResolveReferences({obj.get()});
        return obj;
    } catch (const nlohmann::json::exception& e) {
        ctx.FailWrongType(e);
    }
}

// With A and B being built, asking for A gives "A -> B -> A" as the chain in the message. Both
// checks look only at building_, so the answer holds just for the moment of the call.
std::string ResourceStore::IncludeProblem(std::string_view path) const {
    std::string chain;
    for (const std::string& open : building_) chain += open + " -> ";
    if (std::find(building_.begin(), building_.end(), path) != building_.end())
        return "template \"" + std::string(path) + "\" includes itself (" + chain + std::string(path) + ")";
    if (building_.size() >= static_cast<size_t>(ContentLimits::kMaxTemplateDepth))
        return "templates nested deeper than " + std::to_string(ContentLimits::kMaxTemplateDepth) + " (" + chain +
               std::string(path) + ")";
    return {};
}

GameObject* ResourceStore::FinishTemplate(const std::string& key, std::optional<nlohmann::json> doc,
                                          const std::string& error) {
    if (!doc) {
        const std::string why = "no template \"" + key + "\": " + error;
        // The warning is logged only the first time a key is found missing, although several
        // requests for it may end up here.
        if (!missingTemplates_.count(key)) world_.LogWarning(why);
        missingTemplates_[key] = why;
        return nullptr;
    }
    // The key has to be on the stack while BuildTemplate runs, since nested entries ask
    // IncludeProblem about it. Both the normal path and the catch pop it; a key left behind would
    // make later uses of this template look like a loop.
    building_.push_back(key);
    try {
        auto obj = BuildTemplate(*doc, "templates/" + key + ".json");
        building_.pop_back();
        GameObject* raw = obj.get();
        templates_[key] = std::move(obj);
        return raw;
    } catch (const ContentError& e) {
        building_.pop_back();
        world_.LogError(e.what());
        missingTemplates_[key] = e.what();
        return nullptr;
    }
}

bool ResourceStore::ReloadTemplate(std::string_view path, std::string& error) {
    const std::string key(path);
    if (!IsSafeRelative(key)) {
        error = "refused template path \"" + key + "\": it leads outside the content folder";
        return false;
    }
    auto doc = ReadJson("templates/" + key + ".json", error);
    if (!doc) return false;
    // Refuses a reload asked for while this same template is being built, or when too many are
    // already open.
    if (std::string problem = IncludeProblem(key); !problem.empty()) {
        error = problem;
        return false;
    }
    building_.push_back(key);
    try {
        auto obj = BuildTemplate(*doc, "templates/" + key + ".json");
        building_.pop_back();
        // The old tree is moved aside first, because the assignment below would otherwise destroy
        // it. Only this key is rebuilt: templates that already copied the old version keep their
        // copies.
        if (auto it = templates_.find(key); it != templates_.end()) replacedTemplates_.push_back(std::move(it->second));
        templates_[key] = std::move(obj);
        missingTemplates_.erase(key);
        return true;
    } catch (const ContentError& e) {
        building_.pop_back();
        error = e.what();
        return false;
    }
}

std::vector<std::string> ResourceStore::LoadedTemplates() const {
    std::vector<std::string> out;
    out.reserve(templates_.size());
    // The order is that of an unordered_map, so callers that need a stable list must sort it.
    for (const auto& [key, obj] : templates_) out.push_back(key);
    return out;
}

// Reads and builds before returning, unless the path is already known. A path that failed stays
// null without another read until ReloadTemplate succeeds for it.
GameObject* ResourceStore::LoadTemplate(std::string_view path) {
    const std::string key(path);
    if (auto it = templates_.find(key); it != templates_.end()) return it->second.get();
    if (missingTemplates_.count(key)) return nullptr;
    std::string error;
    auto doc = ReadJson("templates/" + key + ".json", error);
    return FinishTemplate(key, std::move(doc), error);
}

std::shared_ptr<TemplateRequest> ResourceStore::LoadTemplateAsync(std::string_view path) {
    auto req = std::make_shared<TemplateRequest>();
    req->path = std::string(path);
    const std::string key(path);
    // Paths already settled, loaded or failed, return a finished request at once and never enter
    // pending_.
    if (auto it = templates_.find(key); it != templates_.end()) {
        req->asset = it->second.get();
        req->done = true;
        return req;
    }
    if (auto it = missingTemplates_.find(key); it != missingTemplates_.end()) {
        req->error = it->second;
        req->done = true;
        return req;
    }
    if (!IsSafeRelative(key)) {
        req->error = "refused template path \"" + key + "\": it leads outside the content folder";
        world_.LogError(req->error);
        missingTemplates_[key] = req->error;
        req->done = true;
        return req;
    }
    const std::string file = "templates/" + key + ".json";
    const AssetReader* reader = reader_;
    // The lambda copies the reader pointer and the file name, so the worker does not depend on the
    // store's maps or on the request. Two requests for one path are both queued; if the first
    // loads, the second picks up its result.
    pending_.push_back(PendingRequest{req, RunInBackground([reader, file] { return ParseJsonFile(*reader, file); })});
    return req;
}

void ResourceStore::UpdateRequests() {
    // No step in the loop header: erasing entry i moves the next one into its place.
    for (size_t i = 0; i < pending_.size();) {
        PendingRequest& p = pending_[i];
        // Read on a worker during the frame; finished here, at the end of the frame that asked,
        // so a request is done on the same frame on every machine (scripted runs replay).
        auto [doc, err] = p.parsed.get();
        const std::string key = p.request->path;
        GameObject* obj = nullptr;
        // The template may have been loaded since the request was made, by LoadTemplate or by an
        // earlier request. That one is used and this parse is dropped, so everyone shares one
        // prototype.
        if (auto it = templates_.find(key); it != templates_.end()) obj = it->second.get();
        else obj = FinishTemplate(key, std::move(doc), err);
        p.request->asset = obj;
        if (!obj)
            if (auto it = missingTemplates_.find(key); it != missingTemplates_.end()) p.request->error = it->second;
        // Set after asset and error, so a finished request already carries its result.
        p.request->done = true;
        pending_.erase(pending_.begin() + static_cast<long>(i));
    }
}

void ResourceStore::RegisterLoader(const std::type_info& type, AssetLoader loader, PlaceholderMaker placeholder) {
    loaders_[std::type_index(type)] = Loader{std::move(loader), std::move(placeholder)};
}

// The asset must not be null. One already stored under the same type and path is destroyed by the
// assignment, so pointers to it must no longer be in use. Lookups need the same type that was
// given here; a base or derived type has its own map.
void ResourceStore::AddAsset(const std::type_info& type, std::string path, std::unique_ptr<Asset> asset) {
    asset->SetPath(path);
    assets_[std::type_index(type)][path] = std::move(asset);
}

Asset* ResourceStore::LoadAsset(const std::type_info& type, std::string_view path) {
    // This reference is held while the loader runs. The loader gets the store and may load other
    // assets, but references to unordered_map values survive the growth that can cause.
    auto& byPath = assets_[std::type_index(type)];
    const std::string key(path);
    if (auto it = byPath.find(key); it != byPath.end()) return it->second.get();
    auto l = loaders_.find(std::type_index(type));
    // Nothing is stored in this case, so the same path can still load once a loader has been
    // registered.
    if (l == loaders_.end()) {
        world_.LogError("no loader for asset \"" + key + "\"");
        return nullptr;
    }
    std::string error;
    std::unique_ptr<Asset> a;
    if (IsSafeRelative(key)) {
        // A loader refuses bad files with an error; a wrong JSON type it did not expect is one too.
        try {
            a = l->second.load(*this, key, error);
        } catch (const nlohmann::json::exception& e) {
            a = nullptr;
            error = std::string("a value of the wrong JSON type (") + e.what() + ")";
        } catch (const ContentError& e) {
            a = nullptr;
            error = e.what();
        }
    } else {
        error = "refused asset path";
    }
    if (!a) {
        world_.LogWarning("asset \"" + key + "\" not loaded (" + error + "); using a placeholder");
        // A placeholder is kept under the path like a real asset, so later loads return it without
        // a new attempt or warning. If the type has none, null is returned, nothing is kept, and
        // the next call tries again.
        a = l->second.placeholder ? l->second.placeholder() : nullptr;
        if (!a) return nullptr;
        a->SetPlaceholder(true);
    }
    a->SetPath(key);
    Asset* raw = a.get();
    byPath[key] = std::move(a);
    return raw;
}

// Lets field readers load an asset without knowing the store. A context without a store makes this
// a content error, while a file that fails to load does not: the field gets the placeholder, or
// null if there is none.
Asset* LoadAssetForField(ResourceStore* store, const std::type_info& type, const std::string& path, LoadContext& ctx) {
    if (!store) ctx.Fail("assets cannot be loaded here");
    return store->LoadAsset(type, path);
}

}  // namespace eng
