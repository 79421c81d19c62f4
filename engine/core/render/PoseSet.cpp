/*
 * Turns a pose document into compiled expressions and evaluates them for a moment in time. Parse
 * checks each pose, merges it over its base as text, and hands it to Compile, which numbers the
 * variables; Evaluate has to fill its slots in that same order, the four inputs first and then the
 * pose's values. Entries keep their source texts next to the compiled expressions so that a later
 * pose can inherit them, override some and compile again. A failed Parse leaves the set empty, and
 * Evaluate then returns zero angles and offset.
 */
#include "engine/core/render/PoseSet.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

namespace eng {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// non-ASCII bytes can be.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Folds only the second argument, so the first must already be lower case, as the stored pose
// names are.
bool SameName(std::string_view lowerName, std::string_view any) {
    if (lowerName.size() != any.size()) return false;
    for (size_t i = 0; i < any.size(); ++i)
        if (lowerName[i] != Lower(any[i])) return false;
    return true;
}

// A channel is a number or the text of an expression.
bool ChannelText(const nlohmann::json& j, std::string& out) {
    // A number goes back to text, so that constants and expressions share one compile path.
    if (j.is_number()) {
        out = j.dump();
        return true;
    }
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    return false;
}

// Writes three consecutive strings, so out must point at the first of three slots. A failure can
// leave the earlier ones overwritten; Parse then drops the whole entry.
bool ReadTriple(const nlohmann::json& j, std::string* out, const std::string& where, std::string& error) {
    if (!j.is_array() || j.size() != 3) {
        error = where + ": must be a list of three numbers or expressions";
        return false;
    }
    for (size_t k = 0; k < 3; ++k)
        if (!ChannelText(j[k], out[k])) {
            error = where + ": must be a list of three numbers or expressions";
            return false;
        }
    return true;
}

}  // namespace

// The order must match the Bone enum, since the value is the index; kBoneCount itself is out of
// range. The same spelling is matched against JSON keys here and object names in PoseAnimator.
const char* PoseSet::BoneName(Bone b) {
    static const char* names[kBoneCount] = {"Hips",      "Spine",     "Head",      "UpperArmL",
                                            "LowerArmL", "UpperArmR", "LowerArmR", "UpperLegL",
                                            "LowerLegL", "UpperLegR", "LowerLegR"};
    return names[b];
}

int PoseSet::Find(std::string_view pose) const {
    for (size_t i = 0; i < poses_.size(); ++i)
        if (SameName(poses_[i].name, pose)) return static_cast<int>(i);
    return -1;
}

// Compiles the merged texts of one pose. The position in names is the slot Evaluate fills: with
// values "breath" and "sway", breath is slot 4 and sway slot 5, so sway can read breath but not
// the reverse.
bool PoseSet::Compile(Entry& e, std::string& error) const {
    std::vector<std::string> names = {"t", "nt", "style", "cycle"};
    // Drops expressions copied from a base, because a text they were compiled from may have been
    // replaced.
    e.values.assign(e.valueTexts.size(), Expression());
    for (size_t i = 0; i < e.valueTexts.size(); ++i) {
        // A value sees the inputs and the values before it.
        if (!e.values[i].Compile(e.valueTexts[i], names, error)) {
            error = "pose \"" + e.name + "\", value \"" + e.valueNames[i] + "\": " + error;
            return false;
        }
        names.push_back(e.valueNames[i]);
    }
    // Runs after the loop above has filled names, so a bone or hips channel can use all of the
    // pose's values.
    auto compile = [&](Channel& c, const std::string* texts, const std::string& where) {
        Expression* parts[3] = {&c.x, &c.y, &c.z};
        for (int k = 0; k < 3; ++k)
            if (!parts[k]->Compile(texts[k], names, error)) {
                error = "pose \"" + e.name + "\", " + where + ": " + error;
                return false;
            }
        return true;
    };
    // boneTexts is flat with three texts to a bone: Spine, index 1, owns 3 to 5. Bones not set are
    // skipped, as their texts are empty.
    for (int b = 0; b < kBoneCount; ++b)
        if (e.bones[static_cast<size_t>(b)].set &&
            !compile(e.bones[static_cast<size_t>(b)], &e.boneTexts[static_cast<size_t>(b) * 3],
                     BoneName(static_cast<Bone>(b))))
            return false;
    if (e.hips.set && !compile(e.hips, e.hipsTexts.data(), "hips")) return false;
    return true;
}

bool PoseSet::Parse(const nlohmann::json& doc, std::string& error) {
    poses_.clear();
    fallback_ = -1;
    if (!doc.is_object() || !doc.contains("poses") || !doc["poses"].is_array()) {
        error = "\"poses\" must be a list of poses";
        return false;
    }
    const nlohmann::json& list = doc["poses"];
    if (list.size() > kMaxPoses) {
        error = "more than " + std::to_string(kMaxPoses) + " poses";
        return false;
    }
    // Poses gather in a local list, so an error part way through leaves poses_ empty instead of
    // half filled.
    std::vector<Entry> poses;
    poses.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& p = list[i];
        const std::string at = "pose " + std::to_string(i + 1);
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || p["name"].get<std::string>().empty()) {
            error = at + ": needs a \"name\"";
            return false;
        }
        Entry e;
        for (char c : p["name"].get<std::string>()) e.name.push_back(Lower(c));
        const std::string where = "pose \"" + e.name + "\"";
        // Names are already lower case here, so "Idle" and "idle" count as the same pose.
        for (const Entry& other : poses)
            if (other.name == e.name) {
                error = where + ": named twice";
                return false;
            }
        if (p.contains("base")) {
            const nlohmann::json& base = p["base"];
            // Searches only the poses finished so far, which rules out a pose based on itself or a
            // cycle of bases.
            const auto it =
                base.is_string()
                    ? std::find_if(poses.begin(), poses.end(),
                                   [&](const Entry& o) { return SameName(o.name, base.get<std::string>()); })
                    : poses.end();
            if (it == poses.end()) {
                error = where + ": \"base\" must name an earlier pose";
                return false;
            }
            // Copying the base overwrites the whole entry, its name and rootMotion included. The
            // name is put back; rootMotion stays inherited unless the pose gives its own.
            const std::string name = e.name;
            e = *it;
            e.name = name;
        }
        if (p.contains("rootMotion")) {
            if (!p["rootMotion"].is_boolean()) {
                error = where + ": \"rootMotion\" must be true or false";
                return false;
            }
            e.rootMotion = p["rootMotion"].get<bool>();
        }
        if (p.contains("values")) {
            const nlohmann::json& values = p["values"];
            if (!values.is_array()) {
                error = where + ": \"values\" must be a list of [name, expression]";
                return false;
            }
            for (const nlohmann::json& v : values) {
                std::string text;
                if (!v.is_array() || v.size() != 2 || !v[0].is_string() || !ChannelText(v[1], text)) {
                    error = where + ": \"values\" must be a list of [name, expression]";
                    return false;
                }
                const std::string name = v[0].get<std::string>();
                const auto it = std::find(e.valueNames.begin(), e.valueNames.end(), name);
                // A redefined value keeps its place in the order. If the base has breath then
                // sway, a new breath still comes first: sway sees the new result, but breath
                // cannot read sway.
                if (it != e.valueNames.end()) {
                    e.valueTexts[static_cast<size_t>(it - e.valueNames.begin())] = text;
                } else {
                    e.valueNames.push_back(name);
                    e.valueTexts.push_back(text);
                }
            }
            // Counts inherited and own values together, which keeps Evaluate's array of 4 + 60
            // slots large enough.
            if (e.valueNames.size() > kMaxValues) {
                error = where + ": more than " + std::to_string(kMaxValues) + " values";
                return false;
            }
        }
        if (p.contains("bones")) {
            const nlohmann::json& bones = p["bones"];
            if (!bones.is_object()) {
                error = where + ": \"bones\" must map bone names to three angles";
                return false;
            }
            for (auto it = bones.begin(); it != bones.end(); ++it) {
                int bone = -1;
                // Bone names must match in exact case, unlike pose names.
                for (int b = 0; b < kBoneCount; ++b)
                    if (it.key() == BoneName(static_cast<Bone>(b))) bone = b;
                if (bone < 0) {
                    error = where + ": no bone named \"" + it.key() + "\"";
                    return false;
                }
                if (!ReadTriple(it.value(), &e.boneTexts[static_cast<size_t>(bone) * 3], where + ", " + it.key(),
                                error))
                    return false;
                e.bones[static_cast<size_t>(bone)].set = true;
            }
        }
        if (p.contains("hips")) {
            if (!ReadTriple(p["hips"], e.hipsTexts.data(), where + ", hips", error)) return false;
            e.hips.set = true;
        }
        if (!Compile(e, error)) return false;
        poses.push_back(std::move(e));
    }
    // The poses must be in place before the fallback is looked up, because Find searches poses_.
    poses_ = std::move(poses);
    if (doc.contains("fallback")) {
        if (!doc["fallback"].is_string() || (fallback_ = Find(doc["fallback"].get<std::string>())) < 0) {
            error = "\"fallback\" must name one of the poses";
            poses_.clear();
            return false;
        }
    }
    return true;
}

// An unknown name gives false even when the fallback pose, which Evaluate would play for it, has
// root motion.
bool PoseSet::MovesRoot(std::string_view pose) const {
    const int i = Find(pose);
    return i >= 0 && poses_[static_cast<size_t>(i)].rootMotion;
}

PoseSet::Pose PoseSet::Evaluate(std::string_view pose, float t, float nt, float style, float cycle) const {
    Pose out;
    int i = Find(pose);
    if (i < 0) i = fallback_;
    if (i < 0) return out;
    const Entry& e = poses_[static_cast<size_t>(i)];
    // The array starts uninitialised. Values are computed in order, and Compile lets each one name
    // only the inputs and earlier values, so a slot is written before it is read.
    float slots[kInputs + kMaxValues];
    slots[0] = t;
    slots[1] = nt;
    slots[2] = style;
    slots[3] = cycle;
    for (size_t v = 0; v < e.values.size(); ++v) slots[kInputs + v] = e.values[v].Evaluate(slots);
    // Bones without a channel keep zero angles, which PoseAnimator adds to the rest rotation as no
    // turn.
    for (size_t b = 0; b < kBoneCount; ++b) {
        const Channel& c = e.bones[b];
        if (c.set) out.euler[b] = {c.x.Evaluate(slots), c.y.Evaluate(slots), c.z.Evaluate(slots)};
    }
    if (e.hips.set) out.hipsOffset = {e.hips.x.Evaluate(slots), e.hips.y.Evaluate(slots), e.hips.z.Evaluate(slots)};
    return out;
}

}  // namespace eng
