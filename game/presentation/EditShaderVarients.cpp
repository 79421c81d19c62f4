/*
 * Joins a shader name and its keywords into one variant string and adds it to the collection,
 * unless the shader is unknown or the collection already has that string.
 */
#include "game/presentation/EditShaderVarients.h"

#include "engine/core/content/TypeBuilder.h"

#include <sstream>
#include <vector>

#include "engine/core/object/World.h"
#include "engine/core/render/Shader.h"

void EditShaderVarients::Describe(eng::TypeBuilder<EditShaderVarients>& t) {
    t.Field("VarientCollection", &EditShaderVarients::VarientCollection)
        .Field("ShaderName", &EditShaderVarients::ShaderName)
        .Field("AllKeywords", &EditShaderVarients::AllKeywords)
        .Method("Add", &EditShaderVarients::Add);
}

void EditShaderVarients::Add() {
    // Our renderer has one shader family with a single forward pass, so a variant is the
    // shader's keyword set: "<shader> <keywords...>".
    if (!VarientCollection) return;
    if (!eng::Shader::Find(ShaderName)) {
        world().LogWarning("EditShaderVarients: there is no shader named \"" + ShaderName + "\"; nothing added");
        return;
    }
    std::istringstream in(AllKeywords);
    std::string variant = ShaderName;
    // Extraction skips any run of whitespace, so name "S" with keywords "A  B" gives "S A B", and
    // no keywords give the bare name.
    for (std::string k; in >> k;) variant += " " + k;
    // Running Add again with the same fields leaves the collection as it is.
    if (VarientCollection->Contains(variant)) return;
    VarientCollection->Add(variant);
    world().Log("Variant Added with Pass : Normal, Index : 0");
}
