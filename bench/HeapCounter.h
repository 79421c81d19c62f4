#pragma once
// Counts the calls of the global allocation functions that reach the heap, made on the calling
// thread while counting is on (the engine's allocation functions count them, see SceneArena).
namespace bench {

void StartCountingHeapCalls();
long StopCountingHeapCalls();  // calls since the start

// With AISLE_HEAP_SITES=N in the environment, the counted calls made while sampling is on are
// grouped by call stack, and the N most frequent stacks (symbolised with addr2line) are printed to
// stderr when the process ends: where a figure's heap calls come from.
void SampleHeapSites(bool on);

}  // namespace bench
