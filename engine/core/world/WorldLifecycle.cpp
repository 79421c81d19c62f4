// The app's life cycle as the platform reports it: background and foreground, low memory.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/audio/AudioOutput.h"
#include "engine/core/content/SceneManager.h"
#include "engine/core/object/Component.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/Scene.h"
#include "engine/core/object/SceneArena.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/Services.h"
#include "engine/core/prefs/PreferenceStore.h"

namespace eng {

namespace {

// Every component of the loaded scenes, gathered first: a callback may create or destroy objects.
void Gather(const GameObject& o, std::vector<Weak<Component>>& out) {
    // No filter on active state here. An object's own components go in before its children's, so
    // callbacks run from the root downwards.
    for (const auto& c : o.components()) out.emplace_back(c.get());
    for (const auto& ch : o.children()) Gather(*ch, out);
}

std::string GameTime(const World& w) {
    char text[96];
    std::snprintf(text, sizeof text, "game time %.3f s, frame %lld", w.time().time(), w.time().frameCount());
    return text;
}

}  // namespace

void World::SetApplicationPaused(bool paused) {
    // A repeated report of the same state stops here, so there is no second save and no second
    // round of callbacks.
    if (paused == appPaused_) return;
    appPaused_ = paused;
    Log(std::string(paused ? "app paused at " : "app resumed at ") + GameTime(*this));
    // Preferences are saved on the way into the background only; coming back leaves the store
    // alone.
    if (paused && prefs_) prefs_->Save();
    if (services_->audio) services_->audio->SetOutputPaused(paused);
    std::vector<Weak<Component>> all;
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (const auto& r : s->roots()) Gather(*r, all);
    // A component destroyed by an earlier callback reads as null through its weak handle and is
    // skipped. One created during the loop is not in the list and gets no call.
    for (auto& c : all)
        if (Component* live = c.Get()) live->OnApplicationPause(paused);
}

void World::NotifyLowMemory() {
    Log("low memory at " + GameTime(*this) + ": parsed scene files released");
    // Caches and idle arena memory go first, before any component is told.
    scenes().ReleaseCaches();
    SceneArena::ReleaseIdleMemory();
    std::vector<Weak<Component>> all;
    for (const Scene* s : {active_.get(), persistent_.get()})
        for (const auto& r : s->roots()) Gather(*r, all);
    for (auto& c : all)
        if (Component* live = c.Get()) live->OnLowMemory();
}

}  // namespace eng
