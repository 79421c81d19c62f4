#pragma once
#include <cstdint>

#include "engine/core/content/EnumInfo.h"
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// Applies the performance profile to its own object: a virtual camera's view distance, whether
// the screen effect stays, or the fog distances of the render settings. The profile's distances
// are in its own units; `DistanceScale` (set by the scene) says how many metres of this world one
// unit is, so every tier keeps its share of the view while the road stays readable.
class PerformanceAdapter : public eng::Component {
public:
    AISLE_NESTED_ENUM(PerfromanceType, int32_t, VirtualCamera = 0, PostProcess = 1, FogSettings = 2)

    bool OnAwake = true;
    PerfromanceType m_PerfromanceType = PerfromanceType::VirtualCamera;
    float DistanceScale = 1.0f;

    static void Describe(eng::TypeBuilder<PerformanceAdapter>& t);

    void Awake() override;
    void Optimize();
};
