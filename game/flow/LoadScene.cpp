/*
 * Turns one button call into a scene change, made either by showing an object or by loading
 * directly.
 */
#include "game/flow/LoadScene.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/content/SceneManager.h"
#include "engine/core/object/GameObject.h"
#include "engine/core/object/World.h"

void LoadScene::Describe(eng::TypeBuilder<LoadScene>& t) {
    t.Field("loadingScreen", &LoadScene::loadingScreen).Method("LoadMe", &LoadScene::LoadMe);
}

void LoadScene::LoadMe() {
    if (loadingScreen) {
        loadingScreen->SetActive(true);
        // Returning here keeps the scene from being requested a second time, since the shown
        // screen does the load.
        return;
    }
    world().scenes().LoadScene(1);
}
