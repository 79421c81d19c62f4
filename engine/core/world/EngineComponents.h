#pragma once

namespace eng {

class ComponentRegistry;
class ResourceStore;

// The engine's own component types (physics, animation, rendering, UI, audio). Only the top
// floor knows every system, so the list lives here.
void RegisterEngineComponents(ComponentRegistry& registry);

// The asset kinds the engine loads itself (meshes, materials, textures, clips, animators, ...).
void RegisterCoreAssetLoaders(ResourceStore& store);

}  // namespace eng
