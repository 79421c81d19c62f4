#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// A one-button component: loads the gameplay scene (build index 1).
class LoadScene : public eng::Component {
public:
    static void Describe(eng::TypeBuilder<LoadScene>& t);
    void LoadMe();
};
