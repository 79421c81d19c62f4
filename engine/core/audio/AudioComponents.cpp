#include "engine/core/audio/AudioClip.h"
#include "engine/core/audio/AudioSource.h"
#include "engine/core/audio/Synth.h"
#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/ComponentRegistry.h"
#include "engine/core/content/ResourceStore.h"

namespace eng {

void RegisterAudioComponents(ComponentRegistry& registry) { registry.Register<AudioSource>("AudioSource"); }

// Sounds are named "sounds/NAME" and made from the recipe content/sounds/NAME.json: checked at
// load time, synthesized on worker threads so a scene with many sounds loads without waiting.
void RegisterAudioAssetLoaders(ResourceStore& store) {
    store.RegisterLoader(
        typeid(AudioClip),
        [](ResourceStore& s, const std::string& path, std::string& error) -> std::unique_ptr<Asset> {
            if (path.rfind("sounds/", 0) != 0 || path.size() <= 7) {
                error = "sound paths look like \"sounds/NAME\"";
                return nullptr;
            }
            const std::string file = path + ".json";
            auto doc = s.ReadJson(file, error);
            if (!doc) return nullptr;
            auto clip = Synth::RenderJson(*doc, path.substr(7), error, true);
            if (!clip) {
                error = file + ": " + error;
                return nullptr;
            }
            return clip;
        },
        [] { return std::unique_ptr<Asset>(AudioClip::Placeholder()); });
}

}  // namespace eng
