#pragma once
#include <glm/vec2.hpp>

// One performance profile: what a device of a given memory size can afford.
class PerformanceData {
public:
    int QualityIndex = 0;
    int TargetFPS = -1;  // -1: keep the platform's frame rate
    float CamFarClipPlane = 15.0f;
    bool PostProcessing = false;
    glm::vec2 FogDistance{10.0f, 15.0f};
    bool HighResGame = false;
    bool UseMaxPackage = false;

    PerformanceData() = default;
    PerformanceData(int qualityIndex, int targetFps, float camFarClipPlane, bool postProcessing, glm::vec2 fogDistance,
                    bool highResGame, bool useMaxPackage)
        : QualityIndex(qualityIndex),
          TargetFPS(targetFps),
          CamFarClipPlane(camFarClipPlane),
          PostProcessing(postProcessing),
          FogDistance(fogDistance),
          HighResGame(highResGame),
          UseMaxPackage(useMaxPackage) {}
};
