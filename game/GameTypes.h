#pragma once

namespace eng {
class ComponentRegistry;
}

// Registers every game component type so that content can name it.
void RegisterGameComponents(eng::ComponentRegistry& registry);

// Puts the game's process-wide state (the static fields the components share) back to what a
// fresh launch has. For anything that runs several game worlds in one process: tests, benchmarks.
void ResetGameStatics();
