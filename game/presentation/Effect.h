#pragma once
#include <string>
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/render/Material.h"

// The colour-channel screen effect: the camera image is drawn through the "ChromaScreen"
// material with these channel keywords. The renderer reads `mat` from the camera's object.
class Effect : public eng::Component {
public:
    eng::Material* mat = nullptr;
    std::vector<std::string> keywords{"ENABLE_RED_CHANNEL", "ENABLE_GREEN_CHANNEL", "ENABLE_BLUE_CHANNEL"};

    static void Describe(eng::TypeBuilder<Effect>& t);

    void Start() override;
};
