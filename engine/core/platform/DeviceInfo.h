#pragma once
#include <string>

#include <glm/vec2.hpp>

namespace eng {

// What the game may know about the device it runs on.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual int SystemMemoryMb() const = 0;
    virtual std::string Model() const = 0;
    // Display refresh rate in Hz.
    virtual int RefreshRate() const = 0;
    // Screen size in pixels (width, height).
    virtual glm::ivec2 ScreenSize() const = 0;
};

}  // namespace eng
