#include "game/presentation/PerformanceAdapter.h"

#include <cmath>

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/render/RenderSettings.h"
#include "engine/core/render/VirtualCamera.h"
#include "game/finale/GoingCamFarView.h"
#include "game/presentation/Effect.h"
#include "game/presentation/PerformanceSettings.h"

void PerformanceAdapter::Describe(eng::TypeBuilder<PerformanceAdapter>& t) {
    t.Field("OnAwake", &PerformanceAdapter::OnAwake)
        .Field("m_PerfromanceType", &PerformanceAdapter::m_PerfromanceType)
        .Field("DistanceScale", &PerformanceAdapter::DistanceScale)
        .Method("Optimize", &PerformanceAdapter::Optimize);
}

void PerformanceAdapter::Awake() {
    if (OnAwake) Optimize();
}

void PerformanceAdapter::Optimize() {
    const PerformanceData& profile = PerformanceSettings::CurrentProfile();
    // A scale that is not a positive number (a bad scene value) leaves the profile's own distances.
    const float scale = DistanceScale > 0.0f && std::isfinite(DistanceScale) ? DistanceScale : 1.0f;
    switch (m_PerfromanceType) {
        case PerfromanceType::PostProcess:
            // The game's screen effect is its post-processing; a weak device loses it for good.
            if (Effect* effect = gameObject().GetComponent<Effect>(); effect && !profile.PostProcessing)
                world().DestroyImmediate(effect);
            break;
        case PerfromanceType::VirtualCamera:
            // A camera that opens its view as it comes up opens it to the profile's distance.
            if (GoingCamFarView* widen = gameObject().GetComponent<GoingCamFarView>())
                widen->TargetFar = profile.CamFarClipPlane * scale;
            else if (eng::VirtualCamera* cam = gameObject().GetComponent<eng::VirtualCamera>())
                cam->farClipPlane = profile.CamFarClipPlane * scale;
            break;
        case PerfromanceType::FogSettings:
            if (eng::RenderSettings* fog = gameObject().GetComponent<eng::RenderSettings>()) {
                fog->fogStartDistance = profile.FogDistance.x * scale;
                fog->fogEndDistance = profile.FogDistance.y * scale;
            }
            break;
    }
}
