/*
 * Slides an image between two anchored heights: OnEnable records the resting y, On_Down tweens to
 * `val`, and On_Up tweens back to the recorded y.
 */
#include "game/presentation/BtnClickAnim.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/World.h"
#include "engine/core/tween/TweenSystem.h"
#include "engine/core/ui/RectTransform.h"

void BtnClickAnim::Describe(eng::TypeBuilder<BtnClickAnim>& t) {
    t.Field("BtnImg", &BtnClickAnim::BtnImg)
        .Field("val", &BtnClickAnim::val)
        .Field("StrtVal", &BtnClickAnim::StrtVal)
        .Field("Anim", &BtnClickAnim::Anim)
        .Method("On_Down", &BtnClickAnim::On_Down)
        .Method("On_Up", &BtnClickAnim::On_Up);
}

void BtnClickAnim::OnEnable() {
    // Taken again on every enable, so with an image set, a StrtVal from the scene data is
    // overwritten.
    if (BtnImg) StrtVal = BtnImg->anchoredPosition.y;
}

void BtnClickAnim::On_Down() {
    if (BtnImg) world().tweens().AnchorPosY(*BtnImg, val, 0.13f);
}

void BtnClickAnim::On_Up() {
    if (BtnImg) world().tweens().AnchorPosY(*BtnImg, StrtVal, 0.1f);
}
