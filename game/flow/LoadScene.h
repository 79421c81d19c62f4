#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// A one-button component: loads the gameplay scene (build index 1), through the loading screen
// `loadingScreen` when one is set (showing it starts the load).
class LoadScene : public eng::Component {
public:
    eng::GameObject* loadingScreen = nullptr;

    static void Describe(eng::TypeBuilder<LoadScene>& t);
    void LoadMe();
};
