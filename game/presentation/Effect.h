#pragma once
#include <string>
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/render/Material.h"

// The colour-channel screen effect: the image of the camera on its object is drawn through the
// "ChromaScreen" material with these channel keywords (Camera::screenEffect). Going away (a weak
// device's profile removes it) takes the effect off the camera.
class Effect : public eng::Component {
public:
    eng::Material* mat = nullptr;
    std::vector<std::string> keywords{"ENABLE_RED_CHANNEL", "ENABLE_GREEN_CHANNEL", "ENABLE_BLUE_CHANNEL"};

    static void Describe(eng::TypeBuilder<Effect>& t);

    void Start() override;
    void OnDestroy() override;
};
