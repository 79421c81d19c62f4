// Not the tests' AllocationCounter on purpose: a figure here is one thread's (the frame's), so the
// mixer's and loaders' workers never move it, and it counts operator new only; the tests count every
// thread and the C allocation functions too, through a link-time wrap this binary does not take.
#include "bench/HeapCounter.h"

#include "engine/core/object/SceneArena.h"

// The engine's global allocation functions count the calls that reach the heap (memory a
// scene's arena hands out is not a heap call).
namespace bench {

void StartCountingHeapCalls() { eng::HeapCalls::Start(); }
long StopCountingHeapCalls() { return eng::HeapCalls::Stop(); }

}  // namespace bench
