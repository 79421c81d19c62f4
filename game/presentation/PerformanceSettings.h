#pragma once
#include <array>
#include <optional>

#include "game/presentation/PerformanceData.h"

// Picks the performance profile from the device's memory the first time anyone asks, and keeps
// it for the run.
class PerformanceSettings {
public:
    static constexpr int kProfileCount = 7;

    // The profile of this device; chosen on the first read, fixed afterwards.
    static const PerformanceData& CurrentProfile();
    // 0..6 from the device's memory.
    static int GetRamIndex();
    // The device's memory in whole gigabytes, rounded up (2049 MB gives 3).
    static int Ram();

    // The rules behind them, for a given memory size in MB.
    static int RamIndexFor(int memoryMb);
    static int RamFor(int memoryMb);
    // The profile table; rows 5 and 6 ask for the given refresh rate.
    static std::array<PerformanceData, kProfileCount> BuildTable(int refreshRate);

private:
    static int MemoryMb();
    static std::optional<std::array<PerformanceData, kProfileCount>> SelectivePerformance;
    static std::optional<PerformanceData> m_Performance;
};
