/*
 * Fills the component registry and the resource store with the engine's own types, so that
 * components can be found by name and animator controllers loaded by path. Each of the two entry
 * functions first calls its render and audio counterparts, then adds its own entries. The animator
 * loader reports failure with a null result and an error text, and a second function beside it
 * builds a fallback controller.
 */
#include "engine/core/animation/Animator.h"
#include "engine/core/animation/AnimatorController.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/world/EngineComponents.h"
#include "engine/core/content/ResourceStore.h"
#include "engine/core/physics/Collider.h"
#include "engine/core/physics/Rigidbody.h"
#include "engine/core/ui/Button.h"
#include "engine/core/ui/Canvas.h"
#include "engine/core/ui/Image.h"
#include "engine/core/ui/InputField.h"
#include "engine/core/ui/RectTransform.h"
#include "engine/core/ui/Text.h"

#include <fstream>
#include <sstream>

namespace eng {

// Declared here so that no render or audio header is needed; the parameter types must match the
// definitions or linking fails.
void RegisterRenderComponents(ComponentRegistry& registry);
void RegisterRenderAssetLoaders(ResourceStore& store);
void RegisterAudioComponents(ComponentRegistry& registry);
void RegisterAudioAssetLoaders(ResourceStore& store);

void RegisterEngineComponents(ComponentRegistry& r) {
    RegisterRenderComponents(r);
    RegisterAudioComponents(r);
    // The string is the registered name and is independent of the C++ class name, so renaming a
    // class must not change it.
    r.Register<Rigidbody>("Rigidbody");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<Animator>("Animator");
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<EventTrigger>("EventTrigger");
    r.Register<InputField>("InputField");
}

void RegisterCoreAssetLoaders(ResourceStore& store) {
    RegisterRenderAssetLoaders(store);
    RegisterAudioAssetLoaders(store);
    // Registered under the asset's type. The path carries neither folder nor extension: "hero"
    // reads animators/hero.json.
    store.RegisterLoader(
        typeid(AnimatorController),
        [](ResourceStore& s, const std::string& path, std::string& error) -> std::unique_ptr<Asset> {
            std::string text;
            if (!s.ReadText("animators/" + path + ".json", text, error)) {
                // A missing file says so; one that is there and refused (too big, not a file) says why.
                if (error.rfind("cannot open", 0) == 0) error = "no file animators/" + path + ".json";
                return nullptr;
            }
            auto c = std::make_unique<AnimatorController>();
            if (!c->Parse(text, error)) {
                // Puts the file name in front of the parser's own message, so the error can be
                // traced to its file.
                error = "animators/" + path + ".json: " + error;
                return nullptr;
            }
            return c;
        },
        [] {
            // One looping state, so characters stand still instead of failing.
            auto c = std::make_unique<AnimatorController>();
            AnimatorController::Layer l;
            l.name = "Base";
            // The values are positional, so they have to follow the order State expects.
            l.states.push_back(AnimatorController::State{"Idle", "idle", 1.0f, 1.0f, true, {}});
            c->layers.push_back(l);
            // The lambda's return type is deduced, so the conversion to the base pointer has to be
            // written out.
            return std::unique_ptr<Asset>(std::move(c));
        });
}

}  // namespace eng
