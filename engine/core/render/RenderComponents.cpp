#include "engine/core/content/ComponentRegistry.h"
#include "engine/core/content/ResourceStore.h"

namespace eng {

// Rendering components (meshes, materials, cameras, lights, particles, camera rig).
void RegisterRenderComponents(ComponentRegistry& /*registry*/) {}
void RegisterRenderAssetLoaders(ResourceStore& /*store*/) {}

}  // namespace eng
