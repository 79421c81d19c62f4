#include "engine/core/content/ComponentRegistry.h"
#include "engine/core/content/ResourceStore.h"

namespace eng {

// Audio components and the sound clip loader.
void RegisterAudioComponents(ComponentRegistry& /*registry*/) {}
void RegisterAudioAssetLoaders(ResourceStore& /*store*/) {}

}  // namespace eng
