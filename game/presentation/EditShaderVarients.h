#pragma once
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"
#include "engine/core/render/ShaderVariantCollection.h"

// Build tool: fills a shader variant collection with one shader's keyword set, so the splash
// screen can warm it up. Not used while playing.
class EditShaderVarients : public eng::Component {
public:
    eng::ShaderVariantCollection* VarientCollection = nullptr;
    std::string ShaderName;
    std::string AllKeywords;  // separated by single spaces

    static void Describe(eng::TypeBuilder<EditShaderVarients>& t);

    void Add();
};
