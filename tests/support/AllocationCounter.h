#pragma once
// Counts calls of the global allocation functions while a test asks for it. The replacement
// allocation functions live in AllocationCounter.cpp: one definition for the whole test binary.
namespace eng::test {

void StartCountingAllocations();
// Stops counting and returns the number of allocations since the start.
long StopCountingAllocations();

// Called on every counted allocation; never inlined, so a debugger can break on it
// (gdb: break eng::test::CountedAllocation) to see who allocates.
void CountedAllocation();

}  // namespace eng::test
