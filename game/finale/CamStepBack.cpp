/*
 * Places the run camera in two independent parts: the transform follows the target, while the
 * virtual camera's extension offset eases toward Offset plus DesirePos. Awake fixes the follow
 * distance, Start finds the camera and sets Offset, and SetpBack changes DesirePos. LateUpdate
 * applies both parts.
 */
#include "game/finale/CamStepBack.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"

#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/render/VirtualCamera.h"
#include "engine/core/ui/Input.h"
#include "game/flow/GameManager.h"
#include "game/runner/PlayerMovement.h"

void CamStepBack::Describe(eng::TypeBuilder<CamStepBack>& t) {
    t.Field("PosBehavior", &CamStepBack::PosBehavior)
        .Field("Offset", &CamStepBack::Offset)
        .Field("followOffset", &CamStepBack::followOffset)
        .Field("Target", &CamStepBack::Target)
        .Field("CanFollow", &CamStepBack::CanFollow)
        .Field("CamParent", &CamStepBack::CamParent)
        .Method("SetpBack", &CamStepBack::SetpBack)
        .Method("adjustHeight", &CamStepBack::adjustHeight);
}

void CamStepBack::Awake() {
    if (!CanFollow) return;
    const GameManager* gm = GameManager::Get();
    if (gm) Target = &gm->Player->transform();
    // Measured from the placed positions, so it replaces a followOffset loaded from content.
    if (Target) followOffset = transform().position() - Target->position();
    if (CamParent) transform().SetParent(CamParent, true);
}

void CamStepBack::Start() {
    cam = gameObject().GetComponent<eng::VirtualCamera>();
    adjustHeight();
}

void CamStepBack::adjustHeight() {
    const glm::ivec2 screen = world().input().screenSize();
    // A screen not yet sized reads as the usual 9:16 portrait.
    const float aspect = screen.y > 0 ? static_cast<float>(screen.x) / static_cast<float>(screen.y) : 0.5625f;
    // An aspect of 0.5625 gives -1.25; 0.3 or narrower stops at -3, and 0.75 or wider gives 0.
    Offset = glm::vec3(0.0f, 0.0f, eng::Mathf::Clamp(aspect * 6.6666665f - 5.0f, -3.0f, 0.0f));
}

void CamStepBack::SetpBack(float steps) {
    const float s = eng::Mathf::Clamp(steps, 0.0f, 5.0f);
    const float d = PosBehavior.Evaluate(s / 5.0f) * 5.0f;
    // Forward is read at the moment of the call, so turning the camera later leaves DesirePos
    // unchanged until the next call.
    const glm::vec3 v = -transform().forward() * d;
    DesirePos = glm::vec3(v.x, v.y / 3.0f, v.z);
}

void CamStepBack::LateUpdate() {
    if (cam)
        cam->extensionOffset =
            eng::Mathf::Lerp(cam->extensionOffset, Offset + DesirePos, 2.0f * world().time().deltaTime());
    if (CanFollow && Target) transform().SetPosition(Target->position() + followOffset);
}
