/*
 * Start loads the material, gives it the keywords and hands it to the camera; OnDestroy undoes the
 * last step.
 */
#include "game/presentation/Effect.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/content/ResourceStore.h"
#include "engine/core/object/World.h"
#include "engine/core/render/Camera.h"

void Effect::Describe(eng::TypeBuilder<Effect>& t) {
    t.Field("mat", &Effect::mat).Field("keywords", &Effect::keywords);
}

void Effect::Start() {
    mat = world().resources().Load<eng::Material>("materials/ChromaScreen");
    if (!mat) return;
    mat->keywords = keywords;
    if (eng::Camera* cam = gameObject().GetComponent<eng::Camera>()) cam->screenEffect = mat;
}

void Effect::OnDestroy() {
    // Cleared only while the camera still holds this material, so an effect set by other code
    // since then stays.
    if (eng::Camera* cam = gameObject().GetComponent<eng::Camera>(); cam && cam->screenEffect == mat)
        cam->screenEffect = nullptr;
}
