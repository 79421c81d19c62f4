/*
 * Turns the device's memory into a row of the profile table. The first CurrentProfile call builds
 * the table and copies out the row that GetRamIndex names; later calls return that copy, while
 * GetRamIndex and Ram read the memory anew each time.
 */
#include "game/presentation/PerformanceSettings.h"

#include "engine/core/object/StaticState.h"
#include "engine/core/object/World.h"
#include "engine/core/platform/DeviceInfo.h"
#include "engine/core/platform/Services.h"

AISLE_STATIC(PerformanceSettings::SelectivePerformance);
AISLE_STATIC(PerformanceSettings::m_Performance);

namespace {
const eng::DeviceInfo* Device() {
    if (!eng::World::HasCurrent()) return nullptr;
    return eng::World::Current().services().device;
}
}  // namespace

// Row i answers index i of RamIndexFor, so the rows must keep the order of its bounds, and there
// must be one row more than there are bounds.
std::array<PerformanceData, PerformanceSettings::kProfileCount> PerformanceSettings::BuildTable(int refreshRate) {
    return {{
        {0, -1, 15.0f, false, {10.0f, 15.0f}, false, false},
        {0, -1, 15.0f, false, {10.0f, 15.0f}, false, false},
        {1, -1, 20.0f, false, {10.0f, 15.0f}, true, false},
        {1, -1, 30.0f, false, {15.0f, 30.0f}, true, true},
        {2, 60, 50.0f, true, {15.0f, 50.0f}, true, true},
        {3, refreshRate, 50.0f, true, {15.0f, 50.0f}, true, true},
        {3, refreshRate, 50.0f, true, {15.0f, 50.0f}, true, true},
    }};
}

int PerformanceSettings::RamIndexFor(int memoryMb) {
    static constexpr int kUpperBounds[] = {1024, 2048, 3072, 4096, 6144, 8192};
    int index = 0;
    for (const int bound : kUpperBounds) {
        // Bounds are inclusive: 2048 gives 1, 2049 gives 2, and anything above 8192 falls out of
        // the loop with 6.
        if (memoryMb <= bound) return index;
        ++index;
    }
    return index;
}

int PerformanceSettings::RamFor(int memoryMb) {
    if (memoryMb <= 0) return 0;
    return (memoryMb + 1023) / 1024;
}

int PerformanceSettings::MemoryMb() {
    const eng::DeviceInfo* d = Device();
    return d ? d->SystemMemoryMb() : 0;
}

const PerformanceData& PerformanceSettings::CurrentProfile() {
    if (!m_Performance) {
        if (!SelectivePerformance) {
            const eng::DeviceInfo* d = Device();
            // Without a device the 60 only fills rows 5 and 6; the memory then reads 0, so row 0
            // is chosen.
            SelectivePerformance = BuildTable(d ? d->RefreshRate() : 60);
        }
        m_Performance = (*SelectivePerformance)[static_cast<size_t>(GetRamIndex())];
    }
    return *m_Performance;
}

int PerformanceSettings::GetRamIndex() { return RamIndexFor(MemoryMb()); }
int PerformanceSettings::Ram() { return RamFor(MemoryMb()); }
