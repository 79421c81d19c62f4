#pragma once
// Finds a level of the shipped catalogue by what it holds, so a test of a feature plays a level
// that has it wherever the designers put it: FirstLevelWith(HasObject("GlassWall")).
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace eng::test {

struct LevelInfo {
    int number = 0;        // 1-based place in the catalogue
    nlohmann::json props;  // the entry's LevelProperties fields
    nlohmann::json root;   // the level's content template root
};

inline nlohmann::json ReadContentJson(const std::string& relative) {
    std::ifstream in(std::filesystem::path(AISLE_SOURCE_CONTENT_DIR) / relative);
    return nlohmann::json::parse(in);
}

// True when an object of the level (at any depth) is named `prefix`, or `prefix` and a number
// (the generator numbers them: "GlassWall3"; "GlassWallPieces" is no glass wall).
inline bool HasObjectNamed(const nlohmann::json& o, const std::string& prefix) {
    const std::string name = o.value("name", "");
    if (name.rfind(prefix, 0) == 0 && name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
        return true;
    if (o.contains("children"))
        for (const auto& c : o["children"])
            if (HasObjectNamed(c, prefix)) return true;
    return false;
}

inline std::function<bool(const LevelInfo&)> HasObject(const std::string& prefix) {
    return [prefix](const LevelInfo& l) { return HasObjectNamed(l.root, prefix); };
}

// How many pair spots of `kind` (a PickType) the level has; `mixed` counts only the spots that
// may place a good and a bad item (not both alike).
inline int PairSpots(const nlohmann::json& o, const std::string& kind, bool mixed = false) {
    int n = 0;
    if (o.contains("components"))
        for (const auto& c : o["components"])
            if (c["type"] == "LevelGenerator" && c.value("PickType", "") == kind &&
                !(mixed && c.value("BoothSame", false)))
                ++n;
    if (o.contains("children"))
        for (const auto& c : o["children"]) n += PairSpots(c, kind, mixed);
    return n;
}

// The first level (1-based) for which `want` holds; throws when none does.
inline int FirstLevelWith(const std::function<bool(const LevelInfo&)>& want) {
    const nlohmann::json scene = ReadContentJson("scenes/GamePlay.json");
    for (const auto& o : scene["objects"]) {
        if (o["name"] != "Scenerio1_Levels") continue;
        int n = 0;
        for (const auto& entry : o["children"]) {
            LevelInfo info;
            info.number = ++n;
            for (const auto& c : entry["components"])
                if (c["type"] == "LevelProperties") info.props = c;
            info.root = ReadContentJson("templates/" + info.props.value("Path", std::string()) + ".json")["root"];
            if (want(info)) return info.number;
        }
    }
    throw std::runtime_error("no level of the catalogue has what the test needs");
}

}  // namespace eng::test
