#pragma once
#include <string>

#include "engine/core/platform/DeviceInfo.h"

namespace eng {

// A device with set answers, filled in at start-up (the desktop from the machine, the driver
// from its command line); defaults match the headless driver's defaults.
class FixedDeviceInfo final : public DeviceInfo {
public:
    int SystemMemoryMb() const override { return memoryMb_; }
    std::string Model() const override { return model_; }
    int RefreshRate() const override { return refreshRate_; }
    glm::ivec2 ScreenSize() const override { return screen_; }

    void SetSystemMemoryMb(int mb) { memoryMb_ = mb; }
    void SetModel(std::string model) { model_ = std::move(model); }
    void SetRefreshRate(int hz) { refreshRate_ = hz; }
    void SetScreenSize(glm::ivec2 size) { screen_ = size; }

private:
    int memoryMb_ = 4096;
    std::string model_ = "Headless";
    int refreshRate_ = 60;
    glm::ivec2 screen_{1080, 1920};
};

}  // namespace eng
