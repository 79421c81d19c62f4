/*
 * Colours the steps of a staircase, writes their signs and folds the steps above a given height
 * down to it. Fold starts the FoldStairs routine, which records the start heights once through
 * BeginFold and then calls PlaceFolding each frame with the time gone so far. The recorded
 * InitHeight, not the current position, decides which steps move, so a step stays chosen while it
 * sinks.
 */
#include "game/level/Stairs.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"

#include <cstdio>

#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/ui/Text.h"
#include "game/runner/ExtraPath.h"

void Stairs::Describe(eng::TypeBuilder<Stairs>& t) {
    t.Field("Data", &Stairs::Data)
        .Field("col", &Stairs::col)
        .Field("StairsPath", &Stairs::StairsPath)
        .Method("Apply", &Stairs::Apply)
        .Method("Fold", &Stairs::Fold)
        .Method("multiplaytxt", &Stairs::multiplaytxt)
        .Method("Copy", &Stairs::Copy);
}

void Stairs::Apply() {
    // Written as i + 1 < size because size - 1 would wrap round for an empty Data.
    for (size_t i = 0; i + 1 < Data.size(); ++i) {
        const stairsData& step = Data[i];
        eng::MeshRenderer* renderer = step.obj ? step.obj->GetComponent<eng::MeshRenderer>() : nullptr;
        // The first step that cannot be coloured ends the whole pass, so the steps above it keep
        // the colour they had.
        if (!renderer || !renderer->sharedMaterial) {
            world().LogError("Error step " + std::to_string(i) +
                             (step.obj ? " of " + step.obj->name() : std::string()) +
                             " has no renderer with a material to colour");
            return;
        }
        renderer->material()->color = step._color;
    }
}

eng::Routine Stairs::FoldStairs(float height) {
    const float target = height - 0.15f;
    BeginFold(target);
    // t starts at this frame's delta, so the first placement already moves the steps. Seconds
    // serve directly as the fraction of the way: 0.25 s is a quarter of the fold.
    float t = world().time().deltaTime();
    PlaceFolding(height, target, t);
    while (t < 1.0f) {
        co_await eng::NextFrame();
        t += world().time().deltaTime();
        PlaceFolding(height, target, t);
    }
}

void Stairs::BeginFold(float target) {
    // Taken once, before anything moves: reading the height anew each frame would interpolate from
    // an already lowered step.
    for (stairsData& step : Data) step.InitHeight = step.obj ? step.obj->transform().position().y : 0.0f;
    // A folded step is no longer a rung of the ladder: its sign goes.
    for (stairsData& step : Data)
        if (step.obj && step.txt && step.InitHeight > target) step.txt->SetEnabled(false);
}

void Stairs::PlaceFolding(float height, float target, float t) {
    const size_t top = Data.empty() ? 0 : Data.size() - 1;
    for (size_t i = 0; i < Data.size(); ++i) {
        stairsData& step = Data[i];
        if (!step.obj || step.InitHeight <= target) continue;
        // For height 2 the target is 1.85: a step from 2.85 stands at 2.35 when t is 0.5 and ends
        // at 1.85, while the top step ends at 2.
        const float to = i == top ? height : target;
        eng::Transform& tr = step.obj->transform();
        const glm::vec3 p = tr.position();
        tr.SetPosition(glm::vec3(p.x, eng::Mathf::Lerp(step.InitHeight, to, t), p.z));
    }
}

void Stairs::ShowLabels(bool on) {
    for (stairsData& step : Data)
        if (step.txt) step.txt->SetEnabled(on);
}

void Stairs::Fold(float height) { StartRoutine(FoldStairs(height)); }

std::string Stairs::MultiplierText(float m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "X %.7g", static_cast<double>(m));
    return buf;
}

void Stairs::multiplaytxt() {
    float m = 1.0f;
    for (stairsData& step : Data) {
        if (step.txt) step.txt->text = MultiplierText(m);
        // m advances for a step without a sign too, so the third step reads "X 1.2" even when the
        // second has no text.
        m = m + 0.1f;
    }
}

void Stairs::Copy() {
    if (Data.empty() || !Data[0].txt) return;
    // The first sign is the pattern, so without it nothing is copied. Rotation is not carried
    // over.
    const eng::Transform& first = Data[0].txt->transform();
    for (size_t i = 1; i < Data.size(); ++i) {
        if (!Data[i].txt) continue;
        eng::Transform& tr = Data[i].txt->transform();
        tr.SetLocalPosition(first.localPosition());
        tr.SetLocalScale(first.localScale());
    }
}

void stairsData::Describe(eng::TypeBuilder<stairsData>& t) {
    t.Field("obj", &stairsData::obj).Field("_color", &stairsData::_color).Field("txt", &stairsData::txt);
}
