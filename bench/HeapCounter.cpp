// Not the tests' AllocationCounter on purpose: a figure here is one thread's (the frame's), so the
// mixer's and loaders' workers never move it, and it counts operator new only; the tests count every
// thread and the C allocation functions too, through a link-time wrap this binary does not take.
#include "bench/HeapCounter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object/SceneArena.h"

// The engine's global allocation functions count the calls that reach the heap (memory a
// scene's arena hands out is not a heap call).
namespace bench {

namespace {

constexpr int kDepth = 14;
using Stack = std::array<void*, kDepth>;

struct Sites {
    int top = 0;  // stacks to print; 0: not sampling at all
    bool on = false;
    long sampled = 0;
    std::map<Stack, long> counts;

    Sites() {
        if (const char* n = std::getenv("AISLE_HEAP_SITES")) top = std::max(0, std::atoi(n));
    }
    ~Sites() { Print(); }

    void Print() {
        if (counts.empty()) return;
        std::vector<std::pair<long, Stack>> order;
        for (const auto& [stack, n] : counts) order.emplace_back(n, stack);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (order.size() > static_cast<size_t>(top)) order.resize(static_cast<size_t>(top));
        std::set<void*> addresses;
        for (const auto& entry : order)
            for (void* a : entry.second)
                if (a) addresses.insert(a);
        std::map<void*, std::string> names = Symbolise(addresses);
        std::fprintf(stderr, "heap calls sampled: %ld in %zu stacks; the %zu most frequent:\n", sampled, counts.size(),
                     order.size());
        for (const auto& [n, stack] : order) {
            std::fprintf(stderr, "%ld calls\n", n);
            for (void* a : stack)
                if (a) std::fprintf(stderr, "    %s\n", names[a].c_str());
        }
    }

    // Each address as "function at file:line", through addr2line on the object it lies in.
    static std::map<void*, std::string> Symbolise(const std::set<void*>& addresses) {
        std::map<void*, std::string> names;
        std::map<std::string, std::vector<std::pair<void*, uintptr_t>>> byObject;
        for (void* a : addresses) {
            Dl_info info{};
            if (!dladdr(a, &info) || !info.dli_fname) {
                names[a] = "?";
                continue;
            }
            // A return address points past its call: one byte back lands on the call's line.
            const uintptr_t offset = reinterpret_cast<uintptr_t>(a) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
            byObject[info.dli_fname].emplace_back(a, offset);
        }
        for (const auto& [object, list] : byObject) {
            std::string command = "addr2line -C -f -i -p -e '" + object + "'";
            for (const auto& entry : list) {
                char hex[32];
                std::snprintf(hex, sizeof hex, " 0x%lx", static_cast<unsigned long>(entry.second));
                command += hex;
            }
            FILE* pipe = popen(command.c_str(), "r");
            if (!pipe) continue;
            // One entry per address; inlined frames continue with " (inlined by)" lines.
            size_t at = 0;
            char line[4096];
            while (std::fgets(line, sizeof line, pipe)) {
                std::string text(line);
                if (!text.empty() && text.back() == '\n') text.pop_back();
                const bool inlined = text.rfind(" (inlined by)", 0) == 0;
                if (!inlined) ++at;
                if (at == 0 || at > list.size()) continue;
                std::string& name = names[list[at - 1].first];
                name += inlined ? "\n      " + text : text;
            }
            pclose(pipe);
        }
        return names;
    }
};

Sites& TheSites() {
    static Sites sites;
    return sites;
}

void Record(size_t) {
    Sites& s = TheSites();
    if (!s.on) return;
    Stack stack{};
    void* frames[kDepth + 1];
    const int n = backtrace(frames, kDepth + 1);
    for (int i = 1; i < n; ++i) stack[static_cast<size_t>(i - 1)] = frames[i];  // past this function
    ++s.counts[stack];
    ++s.sampled;
}

}  // namespace

void StartCountingHeapCalls() { eng::HeapCalls::Start(); }
long StopCountingHeapCalls() { return eng::HeapCalls::Stop(); }

void SampleHeapSites(bool on) {
    Sites& s = TheSites();
    if (s.top == 0) return;
    if (on) {
        void* warm[2];
        backtrace(warm, 2);  // its first call loads the unwinder
    }
    s.on = on;
    eng::HeapCalls::SetHook(on ? &Record : nullptr);
}

}  // namespace bench
