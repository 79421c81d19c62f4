#pragma once

namespace eng {
class ComponentRegistry;
}

// Registers every game component type so that content can name it.
void RegisterGameComponents(eng::ComponentRegistry& registry);
