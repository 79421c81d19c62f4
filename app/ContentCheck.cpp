/*
 * Loads a content folder into a temporary world and lists what is wrong with it, without playing
 * the game. RunContentCheck picks the folder and turns the result into output and an exit status;
 * CheckContent loads assets, then templates, then the scenes in build order, and passes each level
 * that loads to LevelChecker, which tests whether the finish can be reached. Problems collect in
 * one shared list. Much of it comes from the recording log, which TakeProblems empties between
 * steps so that messages stay next to the step that caused them.
 */
#include "app/ContentCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/ContentLocator.h"
#include "app/ExitStatus.h"
#include "engine/core/animation/AnimatorController.h"
#include "engine/core/audio/AudioClip.h"
#include "engine/core/content/ContentError.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/math/NumberText.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/object/World.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/prefs/MemoryPreferenceStore.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/Mesh.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/world/RecordingServices.h"
#include "game/GameTypes.h"
#include "game/level/BreakableGlass.h"
#include "game/level/LevelGenerator.h"
#include "game/level/LevelProperties.h"
#include "game/level/LevelReferences.h"
#include "game/level/MonsterFightObj.h"
#include "game/level/Pickable.h"
#include "game/runner/PlayerMovement.h"

namespace {

// The registry is a process-wide instance, so the flag keeps a second CheckContent in the same
// process from registering the types again.
void RegisterTypesOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterEngineComponents(eng::ComponentRegistry::Instance());
    RegisterGameComponents(eng::ComponentRegistry::Instance());
}

// Joins the names from just below the root down to the object, for example "Ramp/Piece". The
// root's own name is left out; for the root itself the caller has to write something else, as
// Problem does with "(root)".
std::string PathBelow(const eng::GameObject& o, const eng::GameObject& root) {
    std::string path = o.name();
    for (const eng::Transform* p = o.transform().parent(); p && &p->gameObject() != &root; p = p->parent())
        path = p->gameObject().name() + "/" + path;
    return path;
}

// Rounds to two decimals for messages only, so 12.346 is shown as 12.35; the tests use the
// unrounded values.
std::string M(float v) { return eng::NumberText(std::round(v * 100.0f) / 100.0f); }

// What the ramp of a level needs of her weight at one place: a pair spot of food and slimming
// items lets her change it, a wall or a glass floor asks for a side of 0.5.
struct WeightStop {
    float z;
    // Choice widens the range of fat levels she may have. The other three narrow it: Heavy to
    // above 0.5, Slim to below 0.5, NotTooHeavy to at most 0.71.
    enum Kind { Choice, Heavy, Slim, NotTooHeavy } kind;
    float change;  // Choice: the most one pick moves her fat level
    std::string what;
};

// One checker serves all the levels of a scene: the ramp's half width and the lane offset stay
// fixed, while file_ and root_ are replaced by each Check. The problem list is held by reference
// and must outlive the checker.
class LevelChecker {
public:
    LevelChecker(std::vector<std::string>& out, float rampHalf, float laneX)
        : out_(out), rampHalf_(rampHalf), laneX_(laneX) {}

    // Only a missing finish ends the check early, because every later test measures against the
    // finish. Other problems are reported and the check goes on, so one run can show several
    // faults of a level.
    void Check(const LevelProperties& entry, const eng::GameObject& level, const std::string& file) {
        file_ = file;
        root_ = &level;
        // The start comes from the scene's entry, or from the entry's own place when StartPosition
        // is unset, while the finish and the pieces come from the level template. Their z values
        // are compared directly.
        const float startZ = entry.StartPosition ? entry.StartPosition->position().z : entry.transform().position().z;

        std::vector<Pickable*> pickups;
        level.GetComponentsInChildren(pickups, true);
        std::vector<const Pickable*> finishes;
        for (const Pickable* p : pickups)
            if (p->PickType == PickableType::Finish) finishes.push_back(p);
        if (finishes.empty()) {
            Problem(level, "", "unreachable finish: the level has no finish (a pickup of PickType Finish)");
            return;
        }
        // The extra finish is reported, and the first one found still serves for the tests below.
        if (finishes.size() > 1) Problem(finishes[1]->gameObject(), "PickType", "a second finish: a level has one");
        const float finishZ = finishes[0]->transform().position().z;
        if (finishZ <= startZ + 1.0f)
            Problem(finishes[0]->gameObject(), "position",
                    "unreachable finish: it stands at " + M(finishZ) + ", not ahead of the start at " + M(startZ));
        CheckRamp(startZ, finishZ);

        std::vector<LevelGenerator*> spots;
        level.GetComponentsInChildren(spots, true);
        for (const LevelGenerator* g : spots) {
            const glm::vec3 p = g->transform().position();
            // A pair's items stand laneX_ to each side of the spot, so the outer one decides. With
            // a half width of 1.5 and a lane of 1.2, a spot at x 0.2 reaches 1.4 and passes; at
            // 0.5 it reaches 1.7 and is reported. The 0.01 absorbs rounding.
            if (std::fabs(p.x) + laneX_ > rampHalf_ + 0.01f)
                Problem(g->gameObject(), "position",
                        "the pair spot is off the ramp: its items stand at x " + M(p.x - laneX_) + " and " +
                            M(p.x + laneX_) + ", the ramp is " + M(rampHalf_) + " m each side");
            else if (p.z < startZ || p.z >= finishZ)
                Problem(g->gameObject(), "position",
                        "the pair spot at " + M(p.z) + " is off the ramp: it runs from " + M(startZ) +
                            " to the finish at " + M(finishZ));
        }
        CheckWeight(pickups, spots, finishZ);
    }

private:
    // Builds "file: object path: field: what", leaving the field out when it is empty. It reads
    // file_ and root_, so Check must have set them first.
    void Problem(const eng::GameObject& o, const std::string& field, const std::string& what) {
        std::string where = file_ + ": " + (&o == root_ ? std::string("(root)") : PathBelow(o, *root_));
        if (!field.empty()) where += ": " + field;
        out_.push_back(where + ": " + what);
    }

    // The stretch from the start to the finish has ground all along: ramp pieces, the side lanes
    // of a narrow section, or a glass floor.
    void CheckRamp(float startZ, float finishZ) {
        // Each entry is the stretch of z that one piece covers, from its near end to its far end.
        std::vector<std::pair<float, float>> ground;
        for (const char* part : {"Ramp", "Lanes"}) {
            const eng::Transform* t = root_->transform().Find(part);
            if (!t) continue;
            std::vector<eng::MeshRenderer*> renderers;
            t->gameObject().GetComponentsInChildren(renderers, true);
            for (const eng::MeshRenderer* r : renderers) {
                if (!r->mesh) continue;
                const glm::mat4& m = r->transform().localToWorld();
                float lo = 1e9f, hi = -1e9f;
                for (int c = 0; c < 8; ++c) {
                    const glm::vec3 b0 = r->mesh->boundsMin(), b1 = r->mesh->boundsMax();
                    // The three bits of c choose the low or high bound for x, y and z: c = 5 takes
                    // high x, low y and high z. All eight corners are needed because a turned
                    // piece can have its lowest z at any of them.
                    const glm::vec4 corner(c & 1 ? b1.x : b0.x, c & 2 ? b1.y : b0.y, c & 4 ? b1.z : b0.z, 1.0f);
                    const float z = (m * corner).z;
                    lo = std::min(lo, z);
                    hi = std::max(hi, z);
                }
                ground.emplace_back(lo, hi);
            }
        }
        std::vector<BreakableGlass*> panes;
        root_->GetComponentsInChildren(panes, true);
        for (const BreakableGlass* g : panes) {
            // A wall is an obstacle and not something to stand on; CheckWeight deals with it.
            if (g->IsWall) continue;
            const auto* box = g->gameObject().GetComponent<eng::BoxCollider>();
            // A pane without a box collider covers a single point. With a size of 4 and no centre
            // offset, a pane at z 20 covers 18 to 22.
            const float half = box ? box->size.z * 0.5f : 0.0f;
            const float z = g->transform().position().z + (box ? box->center.z : 0.0f);
            ground.emplace_back(z - half, z + half);
        }
        // The sweep below needs the pieces in order of their near ends; otherwise a later piece
        // could look like a gap.
        std::sort(ground.begin(), ground.end());
        // `reached` is how far the ground runs unbroken, with joints of up to 0.3 let through.
        // From a start at 0 with a finish at 25, pieces 0 to 10, 10.2 to 20 and 21 to 30 move it
        // to 10 and then 20, and the sweep stops there because 21 is beyond 20.3. The gap is
        // reported as 20 to 21.
        float reached = startZ;
        for (const auto& [lo, hi] : ground) {
            if (lo > reached + 0.3f && lo < finishZ) break;
            // The maximum keeps a short piece lying within a longer one from pulling the mark
            // back.
            reached = std::max(reached, hi);
        }
        if (reached < finishZ) {
            float next = finishZ;
            for (const auto& [lo, hi] : ground)
                if (lo > reached) {
                    next = std::min(next, lo);
                }
            Problem(*root_, "",
                    "unreachable finish: the ramp has a gap from " + M(reached) + " to " + M(next) +
                        " before the finish at " + M(finishZ));
        }
    }

    // Walks the ramp keeping the fat levels she can have: a wall she cannot pass however she
    // picks makes the finish unreachable.
    void CheckWeight(const std::vector<Pickable*>& pickups, const std::vector<LevelGenerator*>& spots, float finishZ) {
        // Gathers everything on the ramp that changes or tests her weight into one list, so it can
        // be walked in the order she meets it. Spots of other pick types have no bearing on weight
        // and are skipped.
        std::vector<WeightStop> stops;
        // The larger end of Range, divided by ten, is the most one pick can move her: a Range of 2
        // and 3 gives a change of 0.3.
        for (const LevelGenerator* g : spots)
            if (g->PickType == PickableType::Fit || g->PickType == PickableType::Fat)
                stops.push_back({g->transform().position().z, WeightStop::Choice,
                                 std::max(g->Range.x, g->Range.y) / 10.0f, PathBelow(g->gameObject(), *root_)});
        for (const Pickable* p : pickups)
            if (p->PickType == PickableType::WallToJump)
                stops.push_back(
                    {p->transform().position().z, WeightStop::Slim, 0.0f, PathBelow(p->gameObject(), *root_)});
        std::vector<BreakableGlass*> panes;
        root_->GetComponentsInChildren(panes, true);
        for (const BreakableGlass* g : panes)
            stops.push_back({g->transform().position().z, g->IsWall ? WeightStop::Heavy : WeightStop::NotTooHeavy, 0.0f,
                             PathBelow(g->gameObject(), *root_)});
        std::sort(stops.begin(), stops.end(), [](const WeightStop& a, const WeightStop& b) { return a.z < b.z; });
        // lo and hi bound the fat levels she could have by now. A choice of 0.2 widens 0.5 to
        // 0.3..0.7; a Heavy wall passes because 0.7 is above 0.5 and leaves 0.51..0.7; a Slim wall
        // straight after is reported, since 0.51 is the least she can weigh.
        float lo = 0.5f, hi = 0.5f;  // every run starts at 0.5
        std::string last = "the start";
        for (const WeightStop& s : stops) {
            if (s.z >= finishZ) break;
            switch (s.kind) {
                case WeightStop::Choice:
                    // She may pick either way, so both ends move, held within 0 and 1.
                    lo = std::max(0.0f, lo - s.change);
                    hi = std::min(1.0f, hi + s.change);
                    // Goes on to the next stop without touching `last`, so messages name the last
                    // obstacle and not the last pair.
                    continue;
                case WeightStop::Heavy:
                    if (hi <= 0.5f) Unpassable(s, "needs her heavier than 0.5", last);
                    // Applied even after a report: the walk goes on as if she had got through, so
                    // one impossible wall does not hide what comes later.
                    lo = std::max(lo, 0.51f);
                    hi = std::max(hi, lo);
                    break;
                case WeightStop::Slim:
                    if (lo >= 0.5f) Unpassable(s, "needs her lighter than 0.5", last);
                    hi = std::min(hi, 0.49f);
                    lo = std::min(lo, hi);
                    break;
                case WeightStop::NotTooHeavy:
                    if (lo > 0.71f) Unpassable(s, "drops her when she is heavier than 0.71", last);
                    hi = std::min(hi, 0.71f);
                    lo = std::min(lo, hi);
                    break;
            }
            last = s.what + " at " + M(s.z);
        }
    }
    void Unpassable(const WeightStop& s, const std::string& need, const std::string& since) {
        out_.push_back(file_ + ": " + s.what + ": unreachable finish: at " + M(s.z) + " it " + need +
                       ", and no food or slimming pair since " + since + " lets her get there");
    }

    std::vector<std::string>& out_;
    float rampHalf_, laneX_;
    std::string file_;
    const eng::GameObject* root_ = nullptr;
};

// Log lines at warning or error level since the last call, prefixed with what was loading.
void TakeProblems(eng::RecordingServices& services, std::vector<std::string>& out) {
    for (const auto& e : services.log.Entries())
        if (e.level != eng::RecordingLogSink::Level::Info) out.push_back(e.text);
    // Clearing is what makes the next call see only new lines. Info lines are dropped here too.
    services.log.Clear();
}

// Strips the folder, its slash and the five characters of ".json": "meshes/ramp.json" in "meshes"
// becomes "ramp". This relies on ListFiles giving paths that begin with the folder.
std::vector<std::string> NamesIn(const eng::ResourceStore& store, const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& f : store.ListFiles(folder, ".json"))
        out.push_back(f.substr(folder.size() + 1, f.size() - folder.size() - 1 - 5));
    return out;
}

}  // namespace

// The counts are of things tried, not of things that loaded, since CheckContent raises them
// whatever the outcome.
std::string ContentCheckResult::Summary() const {
    return "content: " + std::to_string(scenes) + " scenes, " + std::to_string(templates) + " templates, " +
           std::to_string(assets) + " assets and " + std::to_string(levels) + " levels load and check: " +
           (problems.empty() ? std::string("no problems") : std::to_string(problems.size()) + " problem(s)");
}

ContentCheckResult CheckContent(const std::string& contentDir) {
    RegisterTypesOnce();
    ContentCheckResult result;
    eng::RecordingServices services;
    eng::MemoryPreferenceStore prefs;
    prefs.SetInt("PP", 1);
    eng::WorldConfig wc;
    wc.contentDir = contentDir;
    wc.services = &services.services;
    wc.prefs = &prefs;
    auto world = std::make_unique<eng::World>(wc);
    auto& out = result.problems;
    eng::ResourceStore& store = world->resources();
    auto& scenes = world->scenes();
    if (!scenes.buildError().empty()) out.push_back("scenes/build.json: " + scenes.buildError());
    TakeProblems(services, out);

    // Assets first, so a template's problem is its own and not the mesh it names.
    for (const std::string& n : NamesIn(store, "meshes")) {
        // The result is not looked at; a failed load shows up through the log lines that
        // TakeProblems collects after the asset loops.
        store.Load<eng::Mesh>(n);
        ++result.assets;
    }
    for (const std::string& n : NamesIn(store, "materials")) {
        store.Load<eng::Material>(n);
        ++result.assets;
    }
    for (const std::string& n : NamesIn(store, "animators")) {
        store.Load<eng::AnimatorController>(n);
        ++result.assets;
    }
    for (const std::string& n : NamesIn(store, "sounds")) {
        // Sounds are loaded by a name that includes their folder, so the prefix NamesIn removed is
        // put back.
        store.Load<eng::AudioClip>("sounds/" + n);
        ++result.assets;
    }
    TakeProblems(services, out);

    for (const std::string& n : NamesIn(store, "templates")) {
        // A template that fails without a log line would otherwise go unseen, so it gets a line of
        // its own here. The test must come before TakeProblems empties the log.
        if (!store.LoadTemplate(n) && services.log.Entries().empty())
            out.push_back("templates/" + n + ".json: could not be loaded");
        ++result.templates;
        TakeProblems(services, out);
    }

    // The gameplay scene last: its catalogue names the levels.
    std::vector<std::pair<std::string, const LevelProperties*>> catalogue;
    for (const std::string& name : scenes.buildOrder()) {
        std::string error;
        auto doc = store.ReadJson("scenes/" + name + ".json", error);
        ++result.scenes;
        // An unreadable scene is reported and skipped, and the remaining scenes are still checked.
        if (!doc) {
            out.push_back(error);
            continue;
        }
        try {
            // Levels are found through the live objects of the scene, so it has to be activated,
            // not just read. A content error is caught here so that it becomes one more problem
            // and does not end the run.
            scenes.ActivateNow(*doc, name, scenes.IndexOf(name));
        } catch (const eng::ContentError& e) {
            out.push_back(e.what());
        }
        TakeProblems(services, out);
        std::vector<LevelProperties*> entries;
        world->FindObjectsOfType(entries, true);
        if (entries.empty()) continue;
        const PlayerMovement* runner = world->FindObjectOfType<PlayerMovement>(true);
        const LevelReferences* refs = world->FindObjectOfType<LevelReferences>(true);
        // The widest sideways offset among the six item positions, whichever side it is on: 1.0
        // and -1.2 give 1.2. Without a LevelReferences it stays 0, and pair spots are judged by
        // their centre alone.
        float lane = 0.0f;
        if (refs)
            for (const glm::vec3& h :
                 {refs->DressH, refs->HairsH, refs->ShoesH, refs->BouquetH, refs->FitH, refs->FatH})
                lane = std::max(lane, std::fabs(h.x));
        // RampWidth is used as the half width; 1.5 stands in when the scene has no PlayerMovement.
        LevelChecker levels(out, runner ? runner->RampWidth : 1.5f, lane);
        for (const LevelProperties* entry : entries) {
            const std::string where =
                "scenes/" + name + ".json: " + entry->gameObject().name() + ": LevelProperties: Path";
            ++result.levels;
            if (entry->Path.empty()) {
                out.push_back(where + ": empty: the level has no content");
                continue;
            }
            const eng::GameObject* level = store.LoadTemplate(entry->Path);
            if (!level) {
                // The loader's own messages go in first, so the cause is listed ahead of the line
                // naming the entry that needed the template.
                TakeProblems(services, out);
                out.push_back(where + ": \"" + entry->Path + "\" names no template that loads");
                continue;
            }
            levels.Check(*entry, *level, "templates/" + entry->Path + ".json");
        }
    }
    // The world holds pointers to the services and preferences above, so it is destroyed while
    // they still exist.
    world.reset();
    return result;
}

// Returns kExitUsage when there is no folder to check, kExitInternal when the check found problems
// and kExitOk otherwise. Problems go to standard error and the summary to standard output, so the
// two can be separated.
int RunContentCheck(const std::string& dirGiven, const char* argv0) {
    std::string why;
    std::string dir;
    if (!dirGiven.empty()) {
        // A folder named by the user is tested for its build list up front, so a mistyped path
        // gives one clear message and not a long list of load failures.
        if (!std::filesystem::is_regular_file(std::filesystem::path(dirGiven) / "scenes" / "build.json")) {
            std::fprintf(stderr, "aisle-dash: %s is no content folder (it has no scenes/build.json)\n",
                         dirGiven.c_str());
            return kExitUsage;
        }
        dir = dirGiven;
    } else {
        dir = LocateContent("", argv0, &why);
        if (dir.empty()) {
            std::fprintf(stderr, "aisle-dash: no content folder found%s%s\n", why.empty() ? "" : ": ", why.c_str());
            return kExitUsage;
        }
    }
    const ContentCheckResult r = CheckContent(dir);
    for (const std::string& p : r.problems) std::fprintf(stderr, "%s\n", p.c_str());
    std::printf("%s\n", r.Summary().c_str());
    return r.problems.empty() ? kExitOk : kExitInternal;
}
