#pragma once
// Counts calls of the global allocation functions made on the calling thread while counting is
// on (the replacements live in HeapCounter.cpp, one definition for the benchmark binary).
namespace bench {

void StartCountingHeapCalls();
long StopCountingHeapCalls();  // calls since the start

}  // namespace bench
