#include "engine/core/render/Shader.h"

namespace eng {

namespace {
// Lit and unlit meshes share one program (a material's "unlit" switches the lighting off); the
// sky, particles, the UI and the colour-channel screen effect have their own.
constexpr Shader kShaders[] = {Shader("Lit"),       Shader("Unlit"), Shader("Sky"),
                               Shader("Particles"), Shader("UI"),    Shader("ChromaScreen")};
}  // namespace

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : kShaders)
        if (s.name() == name) return &s;
    return nullptr;
}

}  // namespace eng
