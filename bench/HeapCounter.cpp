#include "bench/HeapCounter.h"

#include "engine/core/object/SceneArena.h"

// The engine's global allocation functions count the calls that reach the heap (memory a
// scene's arena hands out is not a heap call).
namespace bench {

void StartCountingHeapCalls() { eng::HeapCalls::Start(); }
long StopCountingHeapCalls() { return eng::HeapCalls::Stop(); }

}  // namespace bench
