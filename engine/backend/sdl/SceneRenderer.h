#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/backend/sdl/DrawStats.h"
#include "engine/backend/sdl/GlProgram.h"
#include "engine/backend/sdl/SpriteAtlas.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/Mesh.h"

namespace eng {
class World;
class GameObject;
class MeshRenderer;
class ParticleSystem;
class Light;
class RenderSettings;
class Camera;
}  // namespace eng

namespace eng::backend {

// Draws the 3D part of a frame from the main camera: the sky gradient, opaque meshes
// (instanced: renderers sharing mesh and material look go in one call), soft blob shadows
// under shadow casters, transparent meshes back to front, then billboard particles.
// One program family in GLSL ES 3.00: sun + ambient light, fog, morph target 0 on the GPU.
class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(SpriteAtlas& atlas, std::string& error);
    void Shutdown();
    // Programs are built when a frame first draws something of the scene (the boot screen is
    // all interface: it starts without them), or earlier through BuildPrograms. Drivers also
    // finish them per pipeline state on first use: the first frame of a level would stall on it. Prewarm makes one small draw of every kind a
    // scene makes (plain and textured opaque meshes, a blob shadow, glass, particles, the sky)
    // into the bound frame buffer of the given size; the frame's clear wipes it right after.
    void Prewarm(int width, int height);

    // Builds the programs now if they are not yet; false (and a line in pendingLog()) when the
    // driver refuses one, and the scene is then never drawn.
    bool BuildPrograms();
    // Builds one program that is not built yet (a frame's share of the work while the boot
    // screen shows); false once there is none left to build or one failed.
    bool BuildNextProgram();
    // Whether a frame of this world would draw nothing of the scene but its clear colour (no
    // camera, or nothing visible to draw): such a frame needs no depth and no multisampling.
    static bool DrawsOnlyClear(World& world);

    // Draws into the bound framebuffer of the given size. Returns the number of draw calls.
    int Draw(World& world, int width, int height);
    // The main camera's screen effect, or null when it has none (Camera::screenEffect).
    static const Material* ScreenEffect();
    // Draws `sceneColor` (the frame so far) through the effect into the bound target.
    void DrawScreenEffect(const Material& effect, GLuint sceneColor, int& calls);
    // Forget cached GPU meshes and textures (a new world may reuse addresses).
    void ForgetWorld();

    // The last Draw's calls by pass (the ui and effect fields are the platform's to fill).
    const DrawStats& stats() const { return stats_; }
    DrawStats& stats() { return stats_; }
    // Name every scene draw in stats().labels (allocates; for benchmarks and tools).
    void SetRecordLabels(bool on) { recordLabels_ = on; }
    // Small meshes of one look are merged into one draw (on by default); off draws each mesh on
    // its own, for comparing the two.
    void SetMergeSmallMeshes(bool on) { mergeSmall_ = on; }

    // Log lines for bad content met while drawing (each once), taken by the platform.
    std::vector<std::string>& pendingLog() { return log_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        uint32_t version = 0;
    };
    struct Item {
        const Mesh* mesh;
        const Material* material;
        glm::mat4 model;
        float morph;
        float depth;  // view distance, for sorting
    };
    struct Caster {
        const GameObject* root;
        glm::vec3 min, max;
        float groundY;
    };
    void Collect(GameObject& o, const glm::mat4& viewProj);
    GpuMesh& Upload(const Mesh& mesh);
    GLuint TextureFor(const std::string& name);
    // One draw of a frame: `count` instances of items[first]'s mesh, or, when merged, the
    // pre-transformed geometry of items that share a look at `firstIndex` in the merge buffer.
    struct Batch {
        size_t first;
        size_t count;
        bool merged;
        size_t firstIndex, indexCount;
    };
    void DrawItems(std::vector<Item>& items, bool transparent, int& calls);
    void PlanBatches(const std::vector<Item>& items, bool transparent);
    void AppendMerged(const Item& item);
    bool Mergeable(const Mesh& mesh) const;
    void DrawShadows(const glm::mat4& viewProj, int& calls);
    // Empties the per-frame lists and sets the viewport; EndLists leaves GL as drawing found it.
    void BeginLists(int width, int height);
    void EndLists();
    // Everything after collection but the sky: lit setup, opaque, shadows, transparent, particles.
    void DrawLists(const glm::mat4& proj, int& calls);
    void DrawParticles(const glm::mat4& view, const glm::mat4& proj, int& calls);
    void SubmitParticles(const glm::mat4& view, const glm::mat4& proj, int count, int& calls);
    void DrawSky(const glm::mat4& invViewProj, const glm::vec3& top, const glm::vec3& horizon, int& calls);
    void SetupInstanceAttributes(GLuint vao);
    void Note(const std::string& line);

    SpriteAtlas* atlas_ = nullptr;
    GlProgram lit_, sky_, particles_, screen_;
    enum class Programs { NotBuilt, Built, Failed } programs_ = Programs::NotBuilt;
    GLuint instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0, quadVbo_ = 0;
    size_t particleCapacity_ = 0;
    GLuint skyVao_ = 0;
    GpuMesh shadowQuad_;
    Mesh warmMesh_;
    Material warmPlain_, warmTextured_, warmGlass_;
    GLuint shadowTexture_ = 0;
    GLuint whiteTexture_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::string, GLuint> textures_;
    std::unordered_map<std::string, bool> noted_;
    std::vector<std::string> log_;

    // Per-frame lists, kept to avoid allocating every frame.
    std::vector<Item> opaque_, transparent_;
    std::vector<Caster> casters_;
    std::vector<const ParticleSystem*> systems_;
    std::vector<float> instanceData_;
    std::vector<Batch> batches_;
    std::vector<float> mergeVertices_;
    std::vector<uint32_t> mergeIndices_;
    GLuint mergeVao_ = 0, mergeVbo_ = 0, mergeIbo_ = 0;
    size_t mergeVboCapacity_ = 0, mergeIboCapacity_ = 0;
    bool mergeSmall_ = true;
    std::vector<float> particleData_;
    const Light* light_ = nullptr;
    const RenderSettings* settings_ = nullptr;
    glm::vec3 cameraPos_{0.0f};
    glm::mat4 view_{1.0f};
    glm::vec4 frustum_[6];
    float far_ = 1000.0f;
    DrawStats stats_;
    bool recordLabels_ = false;
};

}  // namespace eng::backend
