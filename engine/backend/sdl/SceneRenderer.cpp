/*
 * Draws a world's 3D content with OpenGL ES 3.0. A frame clears the target, walks the active and
 * persistent scenes into per-frame lists, then draws sky, opaque meshes, blob shadows, transparent
 * meshes and particles. The mesh lists are sorted and planned into batches, which go out as
 * instanced draws or as one pre-transformed stream. Init makes the buffers and fixed textures,
 * shader programs are built later in steps, and mesh and texture uploads stay cached until
 * ForgetWorld. The passes share GL state and scratch buffers, so their order matters, and GL work
 * needs the context to be current.
 */
#include "engine/backend/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/animation/Animator.h"
#include "engine/core/object/World.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/Light.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/Mesh.h"
#include "engine/core/render/MeshBuilder.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/render/ParticleSystem.h"
#include "engine/core/render/ProceduralImage.h"
#include "engine/core/render/RenderSettings.h"

namespace eng::backend {

namespace {

// Must match SetupVertexAttributes, locations 0 to 4 of the lit shader, and the order in which
// Upload and AppendMerged write. 15 floats make 60 bytes a vertex.
constexpr int kVertexFloats = 15;    // position 3, normal 3, colour 4, uv 2, morph 3
// Read at locations 5 to 9, advancing once per instance; 80 bytes each. Collect clamps the morph
// weight it stores to -1..2.
constexpr int kInstanceFloats = 20;  // model matrix 16, extra 4 (x: morph weight 0..1, yzw: colour tint)
// DrawParticles and Prewarm write this order, and the attribute offsets set in Init read it; the
// rotation is in radians.
constexpr int kParticleFloats = 13;  // position 3 + size, colour 4, uv rect 4, rotation 1
// Merging small meshes costs their vertices on the CPU every frame: a mesh up to this size is
// merged (a limb, a hat, a prop), and a frame merges this many vertices at most; past
// either, meshes keep their instanced draws.
constexpr size_t kMergeMeshVertices = 1024;
// 49152 vertices: 48 items of the largest mergeable size fill it. Repeated items count each time,
// since merging copies their vertices.
constexpr size_t kMergeFrameVertices = 48 * 1024;

// AppendMerged repeats this placement on the CPU, so a change here must be made there too, or
// merged and instanced meshes will look different. The inverse transpose keeps normals
// perpendicular under uneven scale: with x scaled by 2, a normal's x is halved, and the fragment
// shader normalises it.
const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec3 aMorph;
layout(location = 5) in vec4 iM0;
layout(location = 6) in vec4 iM1;
layout(location = 7) in vec4 iM2;
layout(location = 8) in vec4 iM3;
layout(location = 9) in vec4 iExtra;
uniform mat4 uViewProj;
out vec3 vPos;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 wp = m * vec4(aPos + aMorph * iExtra.x, 1.0);
    vPos = wp.xyz;
    vNormal = transpose(inverse(mat3(m))) * aNormal;
    vColor = aColor * vec4(iExtra.yzw, 1.0);
    vUv = aUv;
    gl_Position = uViewProj * wp;
}
)";

// Diffuse light wraps past the edge: a dot product of 1 gives 1.0, 0 gives 0.4, and it reaches
// zero near -0.67. Values above 1 are compressed, so 2.0 becomes 2.0 / 1.6 = 1.25. Back faces flip
// their normal, which matters for transparent meshes since they are drawn without culling. uFog
// holds start, end and an on flag; with 10 and 30, a point 20 away is half fog. Fog also applies
// to unlit surfaces.
const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vPos;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec2 uTiling;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uSmooth;
uniform float uUnlit;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 oColor;
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUv * uTiling);
    vec3 col = base.rgb;
    if (uUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 l = -uSunDir;
        float diff = clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0);
        vec3 v = normalize(uCamPos - vPos);
        vec3 h = normalize(l + v);
        float specular = pow(max(dot(n, h), 0.0), mix(8.0, 90.0, uSmooth)) * uSmooth * 0.45;
        float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.12;
        vec3 hemi = uAmbient * mix(0.8, 1.1, n.y * 0.5 + 0.5);
        col = base.rgb * (hemi + uSunColor * diff * 0.55) + uSunColor * specular + vec3(rim);
        col = col / (1.0 + max(col - 1.0, 0.0) * 0.6);
    }
    if (uFog.z > 0.5) {
        float d = length(uCamPos - vPos);
        float f = clamp((d - uFog.x) / max(0.001, uFog.y - uFog.x), 0.0, 1.0);
        col = mix(col, uFogColor, f);
    }
    oColor = vec4(col, base.a);
}
)";

// Makes one triangle from the vertex number alone, with no buffer: 0, 1 and 2 give (-1,-1), (3,-1)
// and (-1,3), which covers the whole screen. It winds counter-clockwise, so it disappears if
// culling is on with the clockwise front face that DrawLists sets.
const char* kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Unprojects each pixel at the near and far depth to get its view direction, then blends by
// height. A level view gives 0.08 to the power 0.75, about 0.15 of the top colour; the top colour
// is full from dir.y of about 0.66, and the horizon colour is full below about -0.06.
const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 oColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    float t = pow(clamp(dir.y * 1.4 + 0.08, 0.0, 1.0), 0.75);
    oColor = vec4(mix(uHorizon, uTop, t), 1.0);
}
)";

// The screen effect: the frame so far, its colour channels kept or dropped and tinted.
const char* kScreenFragment = R"(#version 300 es
precision mediump float;
in vec2 vNdc;
uniform sampler2D uScene;
uniform vec3 uKeep;
uniform vec4 uTint;
out vec4 oColor;
void main() {
    vec3 c = texture(uScene, vNdc * 0.5 + 0.5).rgb;
    oColor = vec4(c * uKeep * uTint.rgb, 1.0);
}
)";

// Turns the corner in view space, so the quad faces the camera whatever way the camera looks.
// Corners run from -0.5 to 0.5, so the size is the full width. The v coordinate is swapped: the
// lower corners take iUv.w and the upper ones iUv.y.
const char* kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iUv;
layout(location = 4) in float iRot;
uniform mat4 uView;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 vp = uView * vec4(iPosSize.xyz, 1.0);
    float c = cos(iRot), s = sin(iRot);
    vp.xy += vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * iPosSize.w;
    gl_Position = uProj * vp;
    vUv = vec2(mix(iUv.x, iUv.z, aCorner.x + 0.5), mix(iUv.w, iUv.y, aCorner.y + 0.5));
    vColor = iColor;
}
)";

// Multiplies the sprite by the particle's colour and drops fragments that are almost fully
// transparent, which saves blending them.
const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUv);
    oColor = vec4(t.rgb * vColor.rgb, t.a * vColor.a);
    if (oColor.a < 0.004) discard;
}
)";

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Materials that differ only in their colour's red, green and blue share a draw: the colour goes
// with each instance (a step of a stair, a crowd member's coat), the rest of the look is uniform.
bool SameLook(const Material* a, const Material* b) {
    // Equal pointers skip the field checks. Otherwise both are dereferenced, so neither may be
    // null; Collect leaves out renderers without a material.
    if (a == b) return true;
    // Alpha has to match although red, green and blue need not: it goes out as a uniform for the
    // whole draw, while the instance tint carries only three channels. A new per-material uniform
    // must be compared here and in LookLess, or one material's value would be used for others in
    // the batch.
    return a->color.a == b->color.a && a->mainTexture == b->mainTexture && a->tiling == b->tiling &&
           a->transparent == b->transparent && a->smoothness == b->smoothness && a->unlit == b->unlit;
}

// Order that puts equal looks next to each other.
bool LookLess(const Material* a, const Material* b) {
    // A strict ordering, as std::sort requires: equal looks return false both ways. The
    // transparent flag is not compared because the opaque and transparent lists are sorted apart.
    if (a == b) return false;
    if (a->mainTexture != b->mainTexture) return a->mainTexture < b->mainTexture;
    // Compared in turn, the first difference deciding. With equal textures and alpha, smoothness
    // 0.2 sorts before 0.5 whatever the tiling.
    const float ka[] = {a->color.a, a->smoothness, a->tiling.x, a->tiling.y, a->unlit ? 1.0f : 0.0f};
    const float kb[] = {b->color.a, b->smoothness, b->tiling.x, b->tiling.y, b->unlit ? 1.0f : 0.0f};
    for (size_t i = 0; i < 5; ++i)
        if (ka[i] != kb[i]) return ka[i] < kb[i];
    return false;
}

// Appends one instance in the kInstanceFloats layout. glm stores matrices by column, which is the
// order the shader rebuilds from iM0 to iM3. The tint's alpha is left out.
void PushMatrix(std::vector<float>& out, const glm::mat4& m, float extra, const Color& tint = Color::White()) {
    const float* p = glm::value_ptr(m);
    out.insert(out.end(), p, p + 16);
    out.insert(out.end(), {extra, tint.r, tint.g, tint.b});
}

// The mesh vertex layout (position, normal, colour, uv, morph) on the bound vertex array and
// buffer; mesh groups and the merged stream share it.
void SetupVertexAttributes() {
    // glVertexAttribPointer records the array buffer bound at that moment, so the caller must bind
    // both the vertex array and its vertex buffer first. The offsets come to 0, 3, 6, 10 and 12
    // floats.
    const GLsizei stride = kVertexFloats * sizeof(float);
    const int sizes[] = {3, 3, 4, 2, 3};
    size_t offset = 0;
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[i]);
    }
}

}  // namespace

// Deletes GL objects if Shutdown has not done so yet, so the context must still exist at this
// point.
SceneRenderer::~SceneRenderer() { Shutdown(); }

// Logs a given line only once. The drawing code calls this for the same problem frame after frame,
// and without the check the log would grow with each one.
void SceneRenderer::Note(const std::string& line) {
    if (noted_[line]) return;
    noted_[line] = true;
    log_.push_back(line);
}

// Makes what does not depend on a world. The atlas is kept by pointer, not copied, so it must
// outlive the drawing. No shader is compiled here; BuildNextProgram does that.
bool SceneRenderer::Init(SpriteAtlas& atlas, std::string& error) {
    atlas_ = &atlas;
    programs_ = Programs::NotBuilt;
    // Comes before the vertex arrays below because SetupInstanceAttributes binds this buffer.
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &skyVao_);

    // Merged draws: one stream of pre-transformed vertices in the mesh layout.
    glGenVertexArrays(1, &mergeVao_);
    glGenBuffers(1, &mergeVbo_);
    glGenBuffers(1, &mergeIbo_);
    // The element buffer binding belongs to the vertex array, so the array must be bound before
    // the index buffer is.
    glBindVertexArray(mergeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, mergeVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergeIbo_);
    SetupVertexAttributes();
    // Binds the instance buffer in place of the merge buffer. That does not disturb the five mesh
    // attributes, which already recorded theirs.
    SetupInstanceAttributes(mergeVao_);
    glBindVertexArray(0);

    // Particles: one quad, instanced.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const GLsizei stride = kParticleFloats * sizeof(float);
    const int sizes[] = {4, 4, 4, 1};
    size_t offset = 0;
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i + 1);
        glVertexAttribPointer(i + 1, sizes[i], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        // Advances these once per particle, while attribute 0 still steps through the quad's six
        // corners.
        glVertexAttribDivisor(i + 1, 1);
        offset += static_cast<size_t>(sizes[i]);
    }
    glBindVertexArray(0);

    // White 1x1 for untextured materials; the blob shadow texture.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    // White leaves the colour unchanged when the shader multiplies by the texture, so untextured
    // materials need no shader of their own.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const ProceduralImage shadow = ProceduralImage::Sprite("shadow", 64);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, shadow.width, shadow.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 shadow.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamped so that filtering at the blob's border does not pick up the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Mesh quad;
    MeshBuilder(quad).Plane(glm::vec2(1.0f));
    quad.MarkChanged();
    // Copies the GL names out of the cache. From here on Shutdown deletes them, not ForgetWorld,
    // so the shadow quad survives a change of world.
    shadowQuad_ = Upload(quad);
    MeshBuilder(warmMesh_).Plane(glm::vec2(1.0f));
    warmTextured_.mainTexture = "solid:#FFFFFF";
    warmGlass_.transparent = true;
    warmGlass_.color = Color(1.0f, 1.0f, 1.0f, 0.4f);
    // The cache is keyed by address and this mesh is a local. Left in, the entry would outlive it,
    // could match another mesh at the same address, and ForgetWorld would delete the shadow quad's
    // buffers.
    meshes_.erase(&quad);
    if (glGetError() != GL_NO_ERROR) {
        error = "GL error while setting up the scene renderer";
        return false;
    }
    return true;
}

// Builds at most one program per call, so a caller can spread the compiling over several frames.
// True means a step was done, false that nothing is left or a build failed. From fresh, four calls
// return true and the fifth returns false.
bool SceneRenderer::BuildNextProgram() {
    if (programs_ != Programs::NotBuilt) return false;
    struct Source {
        GlProgram& program;
        const char* vertex;
        const char* fragment;
    };
    // The sky and the screen effect share a vertex shader, as both cover the screen with one
    // triangle.
    const Source sources[] = {{lit_, kLitVertex, kLitFragment},
                              {sky_, kSkyVertex, kSkyFragment},
                              {particles_, kParticleVertex, kParticleFragment},
                              {screen_, kSkyVertex, kScreenFragment}};
    for (size_t i = 0; i < std::size(sources); ++i) {
        const Source& s = sources[i];
        // Programs built by earlier calls have an id, so each call goes on where the last one
        // stopped.
        if (s.program.id()) continue;
        std::string error;
        if (!s.program.Build(s.vertex, s.fragment, error)) {
            // The failure sticks until Shutdown resets the state, so a broken shader is not
            // compiled again each frame.
            programs_ = Programs::Failed;
            Note("render: the scene's shaders could not be built (" + error + "); only the interface is drawn");
            return false;
        }
        if (i + 1 == std::size(sources)) programs_ = Programs::Built;
        return true;
    }
    // Reached only when the programs all had an id already.
    programs_ = Programs::Built;
    return true;
}

// Finishes whatever steps remain. Once the state is Built or Failed it costs one check, so the
// draw paths can call it each frame.
bool SceneRenderer::BuildPrograms() {
    while (BuildNextProgram()) {
    }
    return programs_ == Programs::Built;
}

namespace {
// Anything below `o` that the scene pass would draw.
bool DrawsSomething(const GameObject& o) {
    // An inactive object hides its whole subtree, so its children are not visited.
    if (!o.activeInHierarchy()) return false;
    for (const auto& cptr : o.components()) {
        const Component* c = cptr.get();
        // These tests follow Collect, without the frustum check. A new kind of drawn component
        // must be added in both places, or DrawsOnlyClear would report an empty frame for a scene
        // that draws.
        if (!c->enabled() || !c->IsAlive()) continue;
        if (const auto* r = dynamic_cast<const MeshRenderer*>(c)) {
            if (r->mesh && r->drawnMaterial() && !r->mesh->indices.empty()) return true;
        } else if (const auto* p = dynamic_cast<const ParticleSystem*>(c)) {
            if (p->particleCount() > 0) return true;
        } else if (const auto* s = dynamic_cast<const RenderSettings*>(c)) {
            if (s->sky) return true;
        }
    }
    for (const auto& ch : o.children())
        if (DrawsSomething(*ch)) return true;
    return false;
}
}  // namespace

// Errs towards false: something outside the camera's view still counts as drawn, since no culling
// is done here. It touches no GL state and stops at the first object found.
bool SceneRenderer::DrawsOnlyClear(World& world) {
    if (!Camera::main()) return true;
    for (Scene* s : {&world.activeScene(), &world.persistentScene()})
        for (const auto& root : s->roots())
            if (DrawsSomething(*root)) return false;
    return true;
}

// Drops the uploads made for a world's meshes and textures. The mesh cache is keyed by address, so
// entries left from a destroyed world could be mistaken for a new mesh placed at the same address.
// Anything still in use is uploaded again at its next draw.
void SceneRenderer::ForgetWorld() {
    for (auto& [mesh, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    meshes_.clear();
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
    textures_.clear();
}

// The names are zeroed as they are deleted, so a second call finds nothing to delete in these
// lists.
void SceneRenderer::Shutdown() {
    ForgetWorld();
    if (shadowQuad_.vao) {
        glDeleteVertexArrays(1, &shadowQuad_.vao);
        glDeleteBuffers(1, &shadowQuad_.vbo);
        glDeleteBuffers(1, &shadowQuad_.ibo);
        shadowQuad_ = GpuMesh{};
    }
    for (GLuint* b : {&instanceVbo_, &particleVbo_, &quadVbo_, &mergeVbo_, &mergeIbo_})
        if (*b) glDeleteBuffers(1, b), *b = 0;
    for (GLuint* v : {&particleVao_, &skyVao_, &mergeVao_})
        if (*v) glDeleteVertexArrays(1, v), *v = 0;
    for (GLuint* t : {&shadowTexture_, &whiteTexture_})
        if (*t) glDeleteTextures(1, t), *t = 0;
    lit_.Destroy();
    sky_.Destroy();
    particles_.Destroy();
    screen_.Destroy();
    programs_ = Programs::NotBuilt;
}

// Draws one sample of most kinds of thing so that the driver does its first-use work now and not
// in the middle of play. It goes through the real list functions, so the state combinations match
// a frame's. It writes to whatever target is bound and replaces the stored camera, which Draw sets
// again.
void SceneRenderer::Prewarm(int width, int height) {
    if (!BuildPrograms()) return;
    BeginLists(width, height);
    // A camera a few metres back and up, looking at the origin, as the gameplay camera does.
    cameraPos_ = glm::vec3(0.0f, 3.0f, -4.0f);
    view_ = glm::lookAtLH(cameraPos_, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // The NO variant maps depth to -1..1, the OpenGL range. The height is kept at 1 or more to
    // avoid dividing by zero.
    const glm::mat4 proj = glm::perspectiveLH_NO(
        glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(std::max(1, height)), 0.1f, 100.0f);
    int calls = 0;
    DrawSky(glm::inverse(proj * view_), glm::vec3(0.5f, 0.7f, 1.0f), glm::vec3(1.0f), calls);
    const glm::mat4 at = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    opaque_.push_back(Item{&warmMesh_, &warmPlain_, at, 0.0f, 0.0f});
    // The weight of 0.5 sends a morphed instance through the shader; the slight lift keeps the
    // planes from lying in one another.
    opaque_.push_back(Item{&warmMesh_, &warmTextured_, glm::translate(at, glm::vec3(0.0f, 0.1f, 0.0f)), 0.5f, 0.0f});
    transparent_.push_back(Item{&warmMesh_, &warmGlass_, glm::translate(at, glm::vec3(0.0f, 0.2f, 0.0f)), 0.0f, 1.0f});
    // A caster without an object works because DrawShadows reads only the box and the ground
    // height. This box is 1 wide, which gives a blob of 1.45.
    casters_.push_back(Caster{nullptr, glm::vec3(-0.5f), glm::vec3(0.5f), 0.0f});
    DrawLists(proj, calls);
    // One particle in the 13-float layout: position and size, white, the full uv rectangle, no
    // rotation.
    particleData_.assign({0.0f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f});
    // DrawLists has already ended with EndLists, so this sets its own blending, and the EndLists
    // below restores the state again.
    SubmitParticles(view_, proj, 1, calls);
    EndLists();
}

// The lists hold pointers into the world, so they are valid for one frame only and are emptied
// before the next is gathered. The vectors keep their memory.
void SceneRenderer::BeginLists(int width, int height) {
    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    systems_.clear();
    light_ = nullptr;
    settings_ = nullptr;
    glViewport(0, 0, width, height);
}

// Turns depth writes back on, and blending and the depth test off, for whatever draws next.
// Unbinding the vertex array keeps later index buffer bindings from changing one of ours. Culling
// is not touched here.
void SceneRenderer::EndLists() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

// Only enables attributes 5 to 9 and makes them advance per instance. Their pointers are set
// before each draw, because each batch starts at a different place in the buffer.
void SceneRenderer::SetupInstanceAttributes(GLuint vao) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(5 + i);
        glVertexAttribDivisor(5 + i, 1);
    }
}

// Returns the cached copy while the mesh's version is unchanged, so an edited mesh must get a new
// version to show up. Leaves no vertex array bound and another array buffer bound, so callers bind
// theirs again after it.
SceneRenderer::GpuMesh& SceneRenderer::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[&mesh];
    if (g.vao && g.version == mesh.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    std::vector<float> v;
    v.reserve(mesh.vertices.size() * kVertexFloats);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const MeshVertex& m = mesh.vertices[i];
        // A mesh may have fewer morph deltas than vertices, or none; the rest stay in place.
        const glm::vec3 morph = i < mesh.morphDeltas.size() ? mesh.morphDeltas[i] : glm::vec3(0.0f);
        v.insert(v.end(), {m.position.x, m.position.y, m.position.z, m.normal.x, m.normal.y, m.normal.z, m.color.r,
                           m.color.g, m.color.b, m.color.a, m.uv.x, m.uv.y, morph.x, morph.y, morph.z});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    SetupVertexAttributes();
    SetupInstanceAttributes(g.vao);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    g.version = mesh.version();
    return g;
}

GLuint SceneRenderer::TextureFor(const std::string& name) {
    // An unnamed texture is the shared white one, which is kept out of the cache so that
    // ForgetWorld does not delete it.
    if (name.empty()) return whiteTexture_;
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    const ProceduralImage img = ProceduralImage::Texture(name, 128);
    // The checker is cached under the name like any other image, so it is made once and not every
    // frame.
    if (img.placeholder) Note("render: unknown texture \"" + name + "\"; showing a checker");
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeats because the shader multiplies uv by the tiling, which takes the coordinates past 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    textures_[name] = t;
    return t;
}

// Sorts an object and its children into the frame's lists. Mesh renderers are culled, while
// particle systems are taken whenever they have particles.
void SceneRenderer::Collect(GameObject& o, const glm::mat4& viewProj) {
    if (!o.activeInHierarchy()) return;
    for (const auto& cptr : o.components()) {
        Component* c = cptr.get();
        if (!c->enabled() || !c->IsAlive()) continue;
        if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
            const Material* mat = r->drawnMaterial();
            if (!r->mesh || !mat || r->mesh->indices.empty()) continue;
            const glm::mat4& model = o.transform().localToWorld();
            // World bounds from the mesh box, for culling and shadows.
            const glm::vec3 lo = r->mesh->boundsMin(), hi = r->mesh->boundsMax();
            glm::vec3 wmin(1e30f), wmax(-1e30f);
            // The bits of k choose the corner: 5 is binary 101, so high x, low y, high z.
            // Transforming all eight keeps the box right under rotation.
            for (int k = 0; k < 8; ++k) {
                const glm::vec3 corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
                const glm::vec3 w = glm::vec3(model * glm::vec4(corner, 1.0f));
                wmin = glm::min(wmin, w);
                wmax = glm::max(wmax, w);
            }
            const glm::vec3 centre = (wmin + wmax) * 0.5f;
            // Half the box's diagonal, so the sphere encloses the box: a 2x2x2 box has a radius of
            // about 1.73. The test may keep something just outside the view but does not drop a
            // box that reaches into it.
            const float radius = glm::length(wmax - wmin) * 0.5f;
            bool visible = true;
            for (const glm::vec4& pl : frustum_)
                if (glm::dot(glm::vec3(pl), centre) + pl.w < -radius) {
                    visible = false;
                    break;
                }
            // Comes before the visibility check, since an object just outside the view can still
            // have its shadow inside it.
            if (r->castShadows && !mat->transparent) {
                const Animator* anim = o.GetComponentInParent<Animator>();
                // Parts under one Animator share a single blob under the animated object; without
                // this each limb of a character would cast its own. The height of that object's
                // position is taken as the ground.
                const GameObject* root = anim ? &anim->gameObject() : &o;
                auto it =
                    std::find_if(casters_.begin(), casters_.end(), [&](const Caster& k) { return k.root == root; });
                if (it == casters_.end()) casters_.push_back(Caster{root, wmin, wmax, root->transform().position().y});
                else {
                    it->min = glm::min(it->min, wmin);
                    it->max = glm::max(it->max, wmax);
                }
            }
            if (!visible) continue;
            // The third row of the view matrix is the camera's forward axis, so this is the
            // distance ahead of the camera, by which transparent items are sorted.
            const float depth = glm::dot(centre - cameraPos_, glm::vec3(glm::transpose(view_)[2]));
            // Blend shape weights are percentages: 50 becomes 0.5, and 250 is held at 2.0. Only
            // shape 0 is used.
            Item item{r->mesh, mat, model, std::clamp(r->GetBlendShapeWeight(0), -100.0f, 200.0f) / 100.0f, depth};
            (mat->transparent ? transparent_ : opaque_).push_back(item);
        } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
            if (p->particleCount() > 0) systems_.push_back(p);
        } else if (auto* l = dynamic_cast<Light*>(c)) {
            // The first one found wins. Draw visits the active scene before the persistent one, so
            // the active scene's light and settings take precedence.
            if (!light_) light_ = l;
        } else if (auto* s = dynamic_cast<RenderSettings*>(c)) {
            if (!settings_) settings_ = s;
        }
    }
    (void)viewProj;
    for (const auto& ch : o.children()) Collect(*ch, viewProj);
}

// The limit is on the mesh alone; PlanBatches checks how many vertices its repeated items add up
// to.
bool SceneRenderer::Mergeable(const Mesh& mesh) const {
    return mergeSmall_ && mesh.vertices.size() <= kMergeMeshVertices;
}

// The item's mesh in world space, as the lit vertex shader would place it with the item as its
// instance: morph added, moved by its matrix, normals by the matrix's inverse transpose (left
// unnormalised, as the shader leaves them), the paint tinted by the material's colour.
void SceneRenderer::AppendMerged(const Item& item) {
    const Mesh& mesh = *item.mesh;
    const size_t first = mergeVertices_.size();
    // Mesh indices start at 0, so they are shifted by the vertices already in the stream: after 24
    // vertices, index 3 becomes 27.
    const uint32_t base = static_cast<uint32_t>(first / kVertexFloats);
    const glm::mat4& m = item.model;
    const glm::mat3 toNormal = glm::transpose(glm::inverse(glm::mat3(m)));
    const Color& tint = item.material->color;
    // A zero weight skips the deltas altogether, and vertices beyond the end of the deltas are
    // left unmorphed.
    const size_t morphs = (item.morph != 0.0f) ? std::min(mesh.morphDeltas.size(), mesh.vertices.size()) : 0;
    // Grows to the largest frame once; written in place, vertex by vertex.
    mergeVertices_.resize(first + mesh.vertices.size() * kVertexFloats);
    float* out = mergeVertices_.data() + first;
    for (size_t i = 0; i < mesh.vertices.size(); ++i, out += kVertexFloats) {
        const MeshVertex& v = mesh.vertices[i];
        const glm::vec3 p = i < morphs ? v.position + mesh.morphDeltas[i] * item.morph : v.position;
        const glm::vec3 w = glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y + glm::vec3(m[2]) * p.z + glm::vec3(m[3]);
        const glm::vec3 n = toNormal * v.normal;
        out[0] = w.x, out[1] = w.y, out[2] = w.z;
        out[3] = n.x, out[4] = n.y, out[5] = n.z;
        // Alpha is not multiplied by the material's, because DrawItems passes that as a uniform;
        // doing both would apply it twice.
        out[6] = v.color.r * tint.r, out[7] = v.color.g * tint.g, out[8] = v.color.b * tint.b, out[9] = v.color.a;
        out[10] = v.uv.x, out[11] = v.uv.y;
        // The morph is already in the position, so the delta is zero for the shader.
        out[12] = out[13] = out[14] = 0.0f;
    }
    const size_t firstIndex = mergeIndices_.size();
    mergeIndices_.resize(firstIndex + mesh.indices.size());
    uint32_t* idx = mergeIndices_.data() + firstIndex;
    for (const uint32_t k : mesh.indices) *idx++ = base + k;
}

// Splits the sorted items into draws. Items of one look whose meshes differ would each take a
// draw of their own: the small ones (a character's limbs, clothes, props) are merged into
// one pre-transformed draw instead, while a large mesh keeps its instanced draw. Opaque items
// come sorted by look, then mesh; transparent ones back to front, and only neighbours that share
// a look merge, so the order holds.
void SceneRenderer::PlanBatches(const std::vector<Item>& items, bool transparent) {
    // Works in two passes over each run of equal looks: the first counts what could merge, the
    // second writes batches. Take an opaque run with four 100-vertex limbs, one 200-vertex hat and
    // one 2000-vertex floor. Two of its three groups fit, 600 vertices in all, so the floor is one
    // draw and the five small items another: two draws instead of three.
    batches_.clear();
    // The inner min keeps the unsigned subtraction from wrapping below zero.
    size_t budget = kMergeFrameVertices - std::min(kMergeFrameVertices, mergeVertices_.size() / kVertexFloats);
    size_t i = 0;
    while (i < items.size()) {
        size_t k = i + 1;
        while (k < items.size() && SameLook(items[k].material, items[i].material)) ++k;
        // Mesh groups of the run [i, k): which would merge, within the frame's budget.
        size_t groups = 0, mergeGroups = 0, mergeVertices = 0;
        bool allMerge = true;
        for (size_t a = i, b; a < k; a = b) {
            b = a + 1;
            while (b < k && items[b].mesh == items[a].mesh) ++b;
            ++groups;
            const size_t v = items[a].mesh->vertices.size() * (b - a);
            // A group that does not fit is passed over, but a smaller one later in the run may
            // still be taken.
            if (Mergeable(*items[a].mesh) && mergeVertices + v <= budget) {
                ++mergeGroups;
                mergeVertices += v;
            } else {
                allMerge = false;
            }
        }
        // A transparent run merges whole or not at all: a draw between would break the order.
        const bool merge = mergeGroups >= 2 && (!transparent || allMerge);
        if (merge) {
            // Starts at the run's first item, which supplies the material for the draw, and
            // remembers where its indices begin.
            Batch mb{i, 0, true, mergeIndices_.size(), 0};
            size_t used = 0;
            for (size_t a = i, b; a < k; a = b) {
                b = a + 1;
                while (b < k && items[b].mesh == items[a].mesh) ++b;
                const size_t v = items[a].mesh->vertices.size() * (b - a);
                // Picks the same groups as the first pass. A group taken there fits within the
                // total, and one refused there went past the budget, which is at least the total.
                if (Mergeable(*items[a].mesh) && used + v <= mergeVertices) {
                    used += v;
                    for (size_t q = a; q < b; ++q) AppendMerged(items[q]);
                    mb.count += b - a;
                } else {
                    batches_.push_back(Batch{a, b - a, false, 0, 0});
                }
            }
            mb.indexCount = mergeIndices_.size() - mb.firstIndex;
            // Added after the run's separate draws. For opaque items the depth test makes that
            // order harmless, and a merging transparent run has no separate draws.
            batches_.push_back(mb);
            budget -= std::min(budget, used);
        } else {
            for (size_t a = i, b; a < k; a = b) {
                b = a + 1;
                while (b < k && items[b].mesh == items[a].mesh) ++b;
                batches_.push_back(Batch{a, b - a, false, 0, 0});
            }
        }
        i = k;
    }
}

// Draws one list with the lit program, which DrawLists must have made current together with its
// per-frame uniforms. The list is sorted in place, and the call count goes up by one per batch.
void SceneRenderer::DrawItems(std::vector<Item>& items, bool transparent, int& calls) {
    if (items.empty()) return;
    if (transparent) {
        // Farthest first, because blending is only right when nearer surfaces are drawn over
        // farther ones.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    } else {
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            // Puts equal looks side by side, and equal meshes within them, which is what
            // PlanBatches needs to find its runs.
            if (!SameLook(a.material, b.material)) return LookLess(a.material, b.material);
            return a.mesh < b.mesh;
        });
    }
    mergeVertices_.clear();
    mergeIndices_.clear();
    PlanBatches(items, transparent);

    instanceData_.clear();
    // Written in sorted order, so a batch's first index serves both the items and the instances.
    // Merged items keep their entry too, unused, so that the numbering holds.
    for (const Item& it : items) PushMatrix(instanceData_, it.model, it.morph, it.material->color);
    // The merged draws' one instance: placed as they are, untinted.
    const size_t identity = items.size();
    PushMatrix(instanceData_, glm::mat4(1.0f), 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = instanceData_.size() * sizeof(float);
    if (bytes > instanceCapacity_) {
        // Doubled so that a slowly growing scene does not reallocate every frame: 100 items and
        // the identity take 8080 bytes, and 16160 are reserved.
        instanceCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());

    if (!mergeIndices_.empty()) {
        // Orphaned each time: the previous contents may still be in use by earlier draws.
        const size_t vb = mergeVertices_.size() * sizeof(float), ib = mergeIndices_.size() * sizeof(uint32_t);
        mergeVboCapacity_ = std::max(mergeVboCapacity_, vb);
        mergeIboCapacity_ = std::max(mergeIboCapacity_, ib);
        // Bound first because the index buffer binding below is stored in whichever vertex array
        // is current.
        glBindVertexArray(mergeVao_);
        glBindBuffer(GL_ARRAY_BUFFER, mergeVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergeVboCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), mergeVertices_.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mergeIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mergeIboCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), mergeIndices_.data());
    }

    const GLint uColor = lit_.Uniform("uColor"), uTiling = lit_.Uniform("uTiling"), uSmooth = lit_.Uniform("uSmooth"),
                uUnlit = lit_.Uniform("uUnlit");
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (const Batch& b : batches_) {
        const Material& m = *items[b.first].material;
        const size_t instance = b.merged ? identity : b.first;
        // May upload the mesh, which changes both the vertex array and the array buffer, so the
        // two binds that follow must stay after it.
        const GpuMesh* g = b.merged ? nullptr : &Upload(*items[b.first].mesh);
        glBindVertexArray(g ? g->vao : mergeVao_);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint k = 0; k < 5; ++k)
            glVertexAttribPointer(5 + k, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>((instance * kInstanceFloats + k * 4) * sizeof(float)));
        // Red, green and blue stay white because the instance tint or the merged vertices already
        // carry the colour.
        glUniform4f(uColor, 1.0f, 1.0f, 1.0f, m.color.a);
        glUniform2f(uTiling, m.tiling.x, m.tiling.y);
        glUniform1f(uSmooth, m.smoothness);
        glUniform1f(uUnlit, m.unlit ? 1.0f : 0.0f);
        // Selected before TextureFor, which may create and bind a texture on the active unit.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture));
        if (b.merged) {
            // The indices already point into the whole merged stream, so only the index offset
            // differs between merged draws.
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(b.firstIndex * sizeof(uint32_t)), 1);
        } else {
            glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
        }
        ++calls;
        // Builds strings for each draw, so it runs only when asked for. A label reads like "merged
        // 5 items | material path", or the mesh path with its vertex and item counts.
        if (recordLabels_)
            stats_.labels.push_back((b.merged ? std::string("merged ") + std::to_string(b.count) + " items"
                                              : items[b.first].mesh->path() + " v" +
                                                    std::to_string(items[b.first].mesh->vertices.size()) + " x" +
                                                    std::to_string(b.count)) +
                                    " | " + m.path());
    }
}

// Draws the blobs as one instanced call with the lit program in its unlit mode. It replaces the
// instance buffer's contents, which is fine since the opaque draws have already been issued. Depth
// writes stay off and blending on afterwards, and DrawLists sets both again for the next pass.
void SceneRenderer::DrawShadows(const glm::mat4& viewProj, int& calls) {
    if (casters_.empty()) return;
    (void)viewProj;
    instanceData_.clear();
    int n = 0;
    for (const Caster& c : casters_) {
        const glm::vec3 ext = c.max - c.min;
        // Based on the wider ground side: a box 0.6 by 0.4 gives 0.87, and anything very thin is
        // held at 0.3.
        const float size = std::max(0.3f, std::max(ext.x, ext.z) * 1.45f);
        // Raised slightly above the ground so that the two surfaces do not flicker through each
        // other; the polygon offset below pulls it a little nearer as well.
        const glm::vec3 centre((c.min.x + c.max.x) * 0.5f, c.groundY + 0.025f, (c.min.z + c.max.z) * 0.5f);
        const glm::mat4 m = glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(size, 1.0f, size));
        PushMatrix(instanceData_, m, 0.0f);
        ++n;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = instanceData_.size() * sizeof(float);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
    glBindVertexArray(shadowQuad_.vao);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (GLuint k = 0; k < 5; ++k)
        glVertexAttribPointer(5 + k, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(k * 4 * sizeof(float)));
    // Every colour, tiling and unlit value is set again, because the uniforms still hold those of
    // the last opaque draw. Smoothness is not, as unlit drawing ignores it.
    glUniform4f(lit_.Uniform("uColor"), 0.35f, 0.16f, 0.32f, 0.5f);
    glUniform2f(lit_.Uniform("uTiling"), 1.0f, 1.0f);
    glUniform1f(lit_.Uniform("uUnlit"), 1.0f);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Without depth writes, overlapping blobs blend and do not cut pieces out of one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glDrawElementsInstanced(GL_TRIANGLES, shadowQuad_.indexCount, GL_UNSIGNED_INT, nullptr, n);
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++calls;
}

// Gathers the particles of all systems into one instanced draw, which works because their sprites
// share the atlas texture. They are blended in system order and not sorted by depth.
void SceneRenderer::DrawParticles(const glm::mat4& view, const glm::mat4& proj, int& calls) {
    if (systems_.empty()) return;
    particleData_.clear();
    // Room for every system at its full pool, so a burst growing in later frames allocates
    // nothing; the capacity only grows when a bigger set of systems shows up.
    size_t most = 0;
    // Two systems of 200 and 100 reserve 300 * 13 = 3900 floats. A negative maximum counts as
    // zero.
    for (const ParticleSystem* ps : systems_) most += static_cast<size_t>(std::max(0, ps->maxParticles));
    const size_t room = most * static_cast<size_t>(kParticleFloats);
    if (particleData_.capacity() < room) particleData_.reserve(room);
    int n = 0;
    for (const ParticleSystem* ps : systems_) {
        bool known = true;
        const AtlasRegion& r = atlas_->Sprite(ps->sprite, known);
        if (!known) Note("render: unknown particle sprite \"" + ps->sprite + "\"");
        const bool local = ps->simulationSpace == ParticleSystem::Space::Local;
        const glm::mat4& toWorld = ps->transform().localToWorld();
        const glm::vec3 s = ps->transform().lossyScale();
        // A billboard has a single size, so under uneven scale the largest axis is used: (1, 2, 1)
        // doubles it. World-space particles ignore the object's transform, for position and size
        // alike.
        const float scale = local ? std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}) : 1.0f;
        for (int i = 0; i < ps->particleCount(); ++i) {
            const Particle& p = ps->particle(i);
            const glm::vec3 w = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
            const Color c = ps->ColorOf(p);
            particleData_.insert(particleData_.end(), {w.x, w.y, w.z, ps->SizeOf(p) * scale, c.r, c.g, c.b, c.a, r.uv.x,
                                                       r.uv.y, r.uv.z, r.uv.w, glm::radians(p.rotation)});
            ++n;
        }
    }
    SubmitParticles(view, proj, n, calls);
}

// Sends the n particles already in particleData_, which must hold n * 13 floats. It makes its own
// program current, so lit meshes cannot be drawn after it without selecting theirs again. The
// depth test is left as the caller set it.
void SceneRenderer::SubmitParticles(const glm::mat4& view, const glm::mat4& proj, int n, int& calls) {
    if (n == 0) return;
    glUseProgram(particles_.id());
    glUniformMatrix4fv(particles_.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(view));
    glUniformMatrix4fv(particles_.Uniform("uProj"), 1, GL_FALSE, glm::value_ptr(proj));
    glUniform1i(particles_.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_->texture());
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const size_t bytes = particleData_.size() * sizeof(float);
    if (bytes > particleCapacity_) {
        particleCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleData_.data());
    // Particles do not write depth, so they do not hide each other, but in a normal frame solid
    // meshes still cover them.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, n);
    ++calls;
}

// Runs before the meshes and writes no depth, so anything drawn later covers it. It needs culling
// to be off already and leaves the depth test and depth writes off; DrawLists turns both on again.
void SceneRenderer::DrawSky(const glm::mat4& invViewProj, const glm::vec3& top, const glm::vec3& horizon, int& calls) {
    glUseProgram(sky_.id());
    glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(invViewProj));
    glUniform3f(sky_.Uniform("uTop"), top.x, top.y, top.z);
    glUniform3f(sky_.Uniform("uHorizon"), horizon.x, horizon.y, horizon.z);
    glBindVertexArray(skyVao_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++calls;
}

// Null when there is no main camera or it has no effect.
const Material* SceneRenderer::ScreenEffect() {
    const Camera* cam = Camera::main();
    return cam ? cam->screenEffect : nullptr;
}

// Copies the finished frame through the channel filter into the bound target. sceneColor must not
// be attached to that target, since GL leaves reading a texture while drawing into it undefined.
// If the shaders failed to build, nothing is drawn.
void SceneRenderer::DrawScreenEffect(const Material& effect, GLuint sceneColor, int& calls) {
    const auto has = [&effect](const char* k) {
        return std::find(effect.keywords.begin(), effect.keywords.end(), k) != effect.keywords.end();
    };
    if (!BuildPrograms()) return;
    glUseProgram(screen_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glUniform1i(screen_.Uniform("uScene"), 0);
    // A channel without its keyword becomes zero. With only red enabled and a white tint, (0.8,
    // 0.6, 0.4) comes out as (0.8, 0, 0); with no keywords the result is black.
    glUniform3f(screen_.Uniform("uKeep"), has("ENABLE_RED_CHANNEL") ? 1.0f : 0.0f,
                has("ENABLE_GREEN_CHANNEL") ? 1.0f : 0.0f, has("ENABLE_BLUE_CHANNEL") ? 1.0f : 0.0f);
    glUniform4f(screen_.Uniform("uTint"), effect.color.r, effect.color.g, effect.color.b, effect.color.a);
    glBindVertexArray(skyVao_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // DrawLists makes clockwise the front side, and the screen triangle winds the other way, so
    // culling would remove it.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Unbound so that the texture is not still bound for reading if it is drawn into next.
    glBindTexture(GL_TEXTURE_2D, 0);
    ++calls;
}

// Returns the number of draw calls made and leaves the split by pass in stats_. Without a camera
// the frame is only cleared, to a default colour.
int SceneRenderer::Draw(World& world, int width, int height) {
    int calls = 0;
    stats_.sky = stats_.opaque = stats_.shadows = stats_.transparent = stats_.particles = stats_.effect = stats_.ui = 0;
    stats_.labels.clear();
    BeginLists(width, height);
    Camera* cam = Camera::main();
    const Color bg = cam ? cam->backgroundColor : Color(0.98f, 0.86f, 0.92f, 1.0f);
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // glClear respects the depth mask, so with writes off the old depth would stay and hide the
    // new frame.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam) return calls;

    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    view_ = cam->ViewMatrix();
    const glm::mat4 proj = cam->ProjectionMatrix(aspect);
    const glm::mat4 viewProj = proj * view_;
    // Collect needs the view, the camera position and the frustum, so all three are set before the
    // scenes are walked.
    cameraPos_ = cam->transform().position();
    far_ = cam->farClipPlane;
    // Frustum planes (Gribb-Hartmann), normalised.
    const glm::mat4 t = glm::transpose(viewProj);
    // Left, right, bottom, top, near and far. Each plane faces inwards, so a negative distance is
    // outside.
    frustum_[0] = t[3] + t[0];
    frustum_[1] = t[3] - t[0];
    frustum_[2] = t[3] + t[1];
    frustum_[3] = t[3] - t[1];
    frustum_[4] = t[3] + t[2];
    frustum_[5] = t[3] - t[2];
    // With unit normals the plane distance is in world units and can be compared with a radius.
    // The floor avoids dividing by zero.
    for (glm::vec4& p : frustum_) p /= std::max(1e-6f, glm::length(glm::vec3(p)));

    for (Scene* s : {&world.activeScene(), &world.persistentScene()})
        for (const auto& root : s->roots()) Collect(*root, viewProj);
    const bool nothing = opaque_.empty() && transparent_.empty() && casters_.empty() && systems_.empty() &&
                         !(settings_ && settings_->sky);
    // An empty scene does not trigger the shader build, and a failed build leaves just the cleared
    // frame.
    if (nothing || !BuildPrograms()) return calls;

    if (settings_ && settings_->sky)
        DrawSky(glm::inverse(viewProj), Rgb(settings_->skyTopColor), Rgb(settings_->skyHorizonColor), calls);
    // Nothing else has been drawn so far, so the running total is the sky's own count.
    stats_.sky = calls;
    DrawLists(proj, calls);
    return calls;
}

// Draws the gathered lists and sets all the state it needs, so Prewarm can share it with Draw. It
// expects view_ and cameraPos_ to match the projection passed in.
void SceneRenderer::DrawLists(const glm::mat4& proj, int& calls) {
    const glm::mat4 viewProj = proj * view_;
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets a surface at exactly the same depth be drawn over an earlier one.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // our meshes wind counter-clockwise in right-handed terms; the view is left-handed
    glDisable(GL_BLEND);

    // DrawItems and DrawShadows set uniforms on the current program without selecting it.
    // Particles switch programs, which is one reason they come last.
    glUseProgram(lit_.id());
    glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1i(lit_.Uniform("uTex"), 0);
    // Used when the scene has no light. The vector is the way the light travels, and the shader
    // negates it to point at the sun.
    glm::vec3 sunDir = glm::normalize(glm::vec3(0.35f, -0.8f, 0.5f)), sunColor(1.0f, 0.97f, 0.92f);
    if (light_) {
        sunDir = light_->transform().forward();
        sunColor = Rgb(light_->color) * light_->intensity;
    }
    const glm::vec3 ambient = settings_ ? Rgb(settings_->ambientColor) : glm::vec3(0.62f, 0.6f, 0.68f);
    glUniform3f(lit_.Uniform("uSunDir"), sunDir.x, sunDir.y, sunDir.z);
    glUniform3f(lit_.Uniform("uSunColor"), sunColor.x, sunColor.y, sunColor.z);
    glUniform3f(lit_.Uniform("uAmbient"), ambient.x, ambient.y, ambient.z);
    glUniform3f(lit_.Uniform("uCamPos"), cameraPos_.x, cameraPos_.y, cameraPos_.z);
    if (settings_ && settings_->fog) {
        const glm::vec3 fc = Rgb(settings_->fogColor);
        glUniform3f(lit_.Uniform("uFogColor"), fc.x, fc.y, fc.z);
        glUniform3f(lit_.Uniform("uFog"), settings_->fogStartDistance, settings_->fogEndDistance, 1.0f);
    } else {
        // The zero in z switches fog off, so the fog colour need not be set.
        glUniform3f(lit_.Uniform("uFog"), 0.0f, 1.0f, 0.0f);
    }

    int before = calls;
    DrawItems(opaque_, false, calls);
    stats_.opaque += calls - before;
    before = calls;
    // After the opaque meshes, so the blobs are tested against the finished ground, and before the
    // transparent ones, so glass blends over them.
    DrawShadows(viewProj, calls);
    stats_.shadows += calls - before;
    // Transparent meshes show both sides. Culling then stays off past the end of the frame, which
    // the sky triangle of the next frame relies on.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are tested against the opaque depth but do not write their own, so one
    // does not block another behind it.
    glDepthMask(GL_FALSE);
    before = calls;
    DrawItems(transparent_, true, calls);
    stats_.transparent += calls - before;
    before = calls;
    DrawParticles(view_, proj, calls);
    stats_.particles += calls - before;
    EndLists();
}

}  // namespace eng::backend
