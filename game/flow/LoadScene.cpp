#include "game/flow/LoadScene.h"

#include "engine/core/content/SceneManager.h"
#include "engine/core/object/World.h"

void LoadScene::LoadMe() { world().scenes().LoadScene(1); }
