#pragma once
#include <cstddef>
#include <memory>

namespace eng {

// One scene's memory: the game objects, components and buffers a scene copy makes, bumped from
// one block and given back at once when the scene goes. A reload copied from a built scene then
// takes a few heap calls instead of several for every object, and tearing it down frees nothing
// piece by piece.
//
// While an arena is open on a thread (Scope), that thread's operator new takes from it; freeing a
// piece of it is a no-op. Arenas live in one reserved address range, cut in slots, so any
// operator delete can tell arena memory from heap memory with one comparison. Where no range
// could be reserved (the browser), or every slot is taken, or a slot is full, memory comes from
// the heap as usual: an arena is an optimisation, never a requirement.
//
// Only code that makes objects and copies their fields opens an arena (the world's tree copies
// while a scene starts): whatever is made there belongs to the copy. An object that leaves its
// arena's scene (kept across loads, moved under another scene's object) keeps the arena alive
// until the world ends (World::KeepArena).
class SceneArena : public std::enable_shared_from_this<SceneArena> {
public:
    // A fresh arena with a slot of its own; null when no slot is free or the platform has none.
    static std::shared_ptr<SceneArena> Create();
    ~SceneArena();
    SceneArena(const SceneArena&) = delete;
    SceneArena& operator=(const SceneArena&) = delete;

    // New memory on this thread comes from `arena` (null: from the heap) while the guard lives.
    class Scope {
    public:
        explicit Scope(SceneArena* arena);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SceneArena* previous_;
    };

    size_t bytesUsed() const { return static_cast<size_t>(cursor_ - begin_); }
    static size_t slotBytes();

    // For the global allocation functions: room from the arena open on this thread (null when
    // none is open or it is full), and whether a piece lies in some arena.
    static void* TryAllocate(size_t bytes, size_t align) noexcept;
    static bool Owns(const void* p) noexcept;
    // The live arena a piece lies in (null for heap memory).
    static SceneArena* OwnerOf(const void* p) noexcept;

    // Gives the pages of slots no arena uses back to the system (on a low-memory notice).
    static void ReleaseIdleMemory() noexcept;

private:
    SceneArena(size_t slot, std::byte* begin, std::byte* end);

    size_t slot_;
    std::byte* begin_;
    std::byte* cursor_;
    std::byte* end_;
};

// Counts, on the calling thread, the allocations that reach the heap (not an arena) through
// operator new (benchmarks and diagnostics).
namespace HeapCalls {
void Start();
long Stop();  // calls since Start
// Called with each counted call's size (a profiler's sampler); the hook's own allocations are not
// counted. Null: none.
void SetHook(void (*hook)(size_t bytes));
}  // namespace HeapCalls

}  // namespace eng
