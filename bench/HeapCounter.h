#pragma once
// Counts the calls of the global allocation functions that reach the heap, made on the calling
// thread while counting is on (the engine's allocation functions count them, see SceneArena).
namespace bench {

void StartCountingHeapCalls();
long StopCountingHeapCalls();  // calls since the start

}  // namespace bench
