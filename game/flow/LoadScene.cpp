#include "game/flow/LoadScene.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/content/SceneManager.h"
#include "engine/core/object/World.h"

void LoadScene::Describe(eng::TypeBuilder<LoadScene>& t) {
    t.Method("LoadMe", &LoadScene::LoadMe);
}

void LoadScene::LoadMe() { world().scenes().LoadScene(1); }
