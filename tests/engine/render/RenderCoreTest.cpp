// Headless parts of rendering that game code leans on: the camera rig's choice and blend,
// particle lifetimes, shared versus own materials, and stand-ins for bad meshes.
#include <gtest/gtest.h>

#include "engine/core/content/ResourceStore.h"
#include "engine/core/render/Camera.h"
#include "engine/core/render/CameraBrain.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/Mesh.h"
#include "engine/core/render/MeshRenderer.h"
#include "engine/core/render/ParticleSystem.h"
#include "engine/core/render/PoseAnimator.h"
#include "engine/core/render/VirtualCamera.h"
#include "tests/engine/CoreFixture.h"

namespace eng {
namespace {

class RenderCore : public test::CoreFixture {};

// The brain sits on the same object as the Camera and writes the chosen virtual camera's position
// and lens values onto it, so the checks read camObj and cam rather than the virtual cameras.
TEST_F(RenderCore, BrainFollowsHighestPriorityAndBlendsWithEaseOnSwitch) {
    World& w = world();
    GameObject* camObj = w.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    Camera* cam = camObj->AddComponent<Camera>();
    CameraBrain* brain = camObj->AddComponent<CameraBrain>();
    // At 60 frames to the second a one-second blend spans 60 frames: Frames(30) below stops at its
    // middle, and Frames(31) goes one frame past its end.
    brain->blendTime = 1.0f;
    GameObject* a = w.CreateObject("RunCam");
    a->transform().SetPosition({0, 5, -5});
    VirtualCamera* va = a->AddComponent<VirtualCamera>();
    va->priority = 10;
    va->fieldOfView = 50.0f;
    GameObject* b = w.CreateObject("FinaleCam");
    b->transform().SetPosition({10, 5, -5});
    VirtualCamera* vb = b->AddComponent<VirtualCamera>();
    vb->priority = 5;
    vb->fieldOfView = 70.0f;
    vb->farClipPlane = 50.0f;
    Frames(1);
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(brain->activeCamera(), va);  // the first live camera is taken as it is
    EXPECT_NEAR(camObj->transform().position().x, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 50.0f);

    vb->priority = 20;  // the finale takes over: a blend, half way after half the time (eased)
    Frames(30);
    // activeCamera() names the camera being blended to, so it is already vb while isBlending() is
    // still true and the pose lies between the two.
    EXPECT_EQ(brain->activeCamera(), vb);
    EXPECT_TRUE(brain->isBlending());
    // The cameras stand at x = 0 and x = 10, so half way is 5. The wide tolerance leaves room for
    // the blend starting a frame early or late.
    EXPECT_NEAR(camObj->transform().position().x, 5.0f, 0.6f);
    Frames(31);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(camObj->transform().position().x, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 70.0f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 50.0f);

    // FinaleCam still has priority 20 against 10, so only its being inactive can make the brain
    // pass it over.
    b->SetActive(false);  // back to the run camera when the finale camera goes away
    Frames(1);
    EXPECT_EQ(brain->activeCamera(), va);
}

TEST_F(RenderCore, VirtualCameraOffsetsFollowOrbitAndExtension) {
    World& w = world();
    GameObject* target = w.CreateObject("Runner");
    target->transform().SetPosition({1, 0, 10});
    VirtualCamera* v = w.CreateObject("Cam")->AddComponent<VirtualCamera>();
    v->follow = &target->transform();
    v->followOffset = {0, 3, -6};
    glm::vec3 p;
    glm::quat r;
    // The pose is asked for directly, with no Camera or CameraBrain in the scene, and comes back
    // through the two reference arguments.
    v->ComputePose(p, r);
    // Target (1, 0, 10) plus offset (0, 3, -6) gives (1, 3, 4).
    EXPECT_NEAR(glm::distance(p, glm::vec3(1, 3, 4)), 0.0f, 1e-4f);
    v->extensionOffset = {0, 0, -2};  // in the camera's own axes: back along its view
    v->lookAt = &target->transform();
    v->ComputePose(p, r);
    // The unextended camera is sqrt(9 + 36) = 6.71 from the target, so the limit is 8.61. Moving 2
    // back along the view gives 8.71 and passes; the same offset in world axes would give (1, 3,
    // 2), only 8.54 away, and fail.
    EXPECT_GT(glm::distance(p, target->transform().position()),
              glm::distance(glm::vec3(1, 3, 4), target->transform().position()) + 1.9f);
    // Cleared so that the radius checked below comes from followOffset alone.
    v->extensionOffset = {0, 0, 0};
    v->autoRotateSpeed = 90.0f;  // a quarter turn per second around the target
    Frames(60);
    v->ComputePose(p, r);
    // Seen from above, the offset's length is its z part, 6. Orbiting has to keep that radius
    // around the target's x and z, (1, 10).
    EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(1, 10)), 6.0f, 1e-3f);
    // 60 frames at 90 degrees per second make 90 degrees. One frame is 1.5 degrees, so the
    // tolerance allows one frame of difference, and abs leaves the direction of turn open.
    EXPECT_NEAR(std::abs(v->orbitAngle()), 90.0f, 2.0f);
}

TEST_F(RenderCore, ParticlesLiveTheirLifetimeAndLoopingKeepsPlaying) {
    struct Case {
        bool loop;
        float duration, lifetime;
        float after;
        bool playing;
    };
    // A system that does not loop ends once emission has stopped and the last particle has died,
    // at 1.0 + 0.5 = 1.5 s. The first two rows look before and after that moment; the third runs
    // through five durations.
    for (const Case c : {Case{false, 1.0f, 0.5f, 0.9f, true}, Case{false, 1.0f, 0.5f, 1.6f, false},
                         Case{true, 1.0f, 0.5f, 5.0f, true}}) {
        GameObject* o = world().CreateObject("Fx");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->loop = c.loop;
        ps->duration = c.duration;
        ps->startLifetime = c.lifetime;
        // Without random spread the lifetimes are exact, which the end times and the age check
        // below depend on.
        ps->startRandomness = 0.0f;
        // 20 particles a second living half a second would settle at 10, above the pool of 8, so
        // the limit really comes into play.
        ps->rateOverTime = 20.0f;
        ps->maxParticles = 8;
        ps->bursts = {ParticleBurst{0.0f, 5}};
        ps->Play();
        // The rate adds one particle every three frames, so after a single frame the count is
        // still the burst's 5.
        Frames(1);
        EXPECT_EQ(ps->particleCount(), 5) << "the burst at 0 fires at once";
        Frames(static_cast<int>(c.after * 60.0f));
        EXPECT_EQ(ps->isPlaying(), c.playing) << c.loop << " " << c.after;
        EXPECT_LE(ps->particleCount(), 8) << "the pool never grows";
        if (!c.playing) {
            EXPECT_EQ(ps->particleCount(), 0);
        }
        for (int i = 0; i < ps->particleCount(); ++i) EXPECT_LT(ps->particle(i).age, c.lifetime);
        ps->Stop();
        // 40 frames are 0.67 s, longer than the 0.5 s a particle emitted just before Stop() can
        // still live.
        Frames(40);
        EXPECT_FALSE(ps->isPlaying()) << "stopped systems end once their particles die";
        world().DestroyImmediate(o);
    }
}

TEST_F(RenderCore, OwnMaterialLeavesSharedOneAndItsOtherUsersAlone) {
    Write("materials/Ramp.json", R"({"color": "#FFC0CB", "mainTexture": "stripes:#FFFFFF:#FFC0CB"})");
    World& w = world();
    Material* shared = w.resources().Load<Material>("materials/Ramp");
    // Fatal, because a placeholder would make the colour and texture checks below say nothing
    // about the file.
    ASSERT_FALSE(shared->placeholder());
    auto* r1 = w.CreateObject("A")->AddComponent<MeshRenderer>();
    auto* r2 = w.CreateObject("B")->AddComponent<MeshRenderer>();
    r1->sharedMaterial = r2->sharedMaterial = shared;

    // Neither renderer is told of the change; both see it because they hold the same Material
    // object.
    shared->color = Color(0.0f, 0.0f, 1.0f, 1.0f);  // the level recolours the shared ramp: both follow
    EXPECT_EQ(r1->drawnMaterial()->color, shared->color);
    EXPECT_EQ(r2->drawnMaterial()->color, shared->color);

    Material* own = r1->material();  // first use makes a copy, later uses return it
    EXPECT_EQ(r1->material(), own);
    EXPECT_NE(own, shared);
    own->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
    Material dress;
    // The texture is copied into the renderer's own material, so the shared one must still name
    // the stripes further down.
    dress.mainTexture = "lace:#FFFFFF:#FFE3EE";
    own->CopyMainTextureFrom(dress);
    EXPECT_EQ(r1->drawnMaterial(), own);
    EXPECT_EQ(r2->drawnMaterial(), shared);
    EXPECT_EQ(shared->color, Color(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(shared->mainTexture, "stripes:#FFFFFF:#FFC0CB");

    Material other;  // assigning another shared material drops the copy
    // r1 was drawing its own copy until here. The new assignment has to win over that copy, or a
    // renderer once customised could not be given another shared material.
    r1->sharedMaterial = &other;
    EXPECT_EQ(r1->drawnMaterial(), &other);
}

TEST_F(RenderCore, BadMeshesAndMaterialsBecomeVisiblePlaceholders) {
    // Each file fails in its own way: a size that is text instead of three numbers, a shape that
    // does not exist, JSON that breaks off, and a colour without hex digits. meshes/Missing gets
    // no file at all.
    Write("meshes/Broken.json", R"({"parts": [{"shape": "box", "size": "big"}]})");
    Write("meshes/Unknown.json", R"({"parts": [{"shape": "teapot"}]})");
    Write("meshes/NotJson.json", "{parts: ");
    Write("materials/Bad.json", R"({"color": "pink"})");
    Write("meshes/Good.json", R"({"parts": [{"shape": "roundedBox", "size": [1, 2, 1], "radius": 0.1, "morph": 0.1},
                                             {"shape": "lathe", "profile": [[0.5, 1], [0.2, 0]]}]})");
    World& w = world();
    for (const char* name : {"meshes/Missing", "meshes/Broken", "meshes/Unknown", "meshes/NotJson"}) {
        Mesh* m = w.resources().Load<Mesh>(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_TRUE(m->placeholder()) << name;
        // A placeholder needs triangles as well as a colour, or the bad mesh would be invisible in
        // the scene.
        EXPECT_FALSE(m->indices.empty()) << name;
        EXPECT_EQ(m->vertices.front().color, glm::vec4(1, 0, 1, 1)) << "placeholders are magenta";
        // substr(7) cuts off "meshes/", so the log is searched for the bare name, such as
        // "Broken".
        EXPECT_TRUE(Logged({std::string(name).substr(7)})) << name;
    }
    EXPECT_TRUE(w.resources().Load<Material>("materials/Bad")->placeholder());
    Mesh* good = w.resources().Load<Mesh>("meshes/Good");
    EXPECT_FALSE(good->placeholder());
    // Only the rounded box asks for morphing. The lathe's vertices need entries too, so that one
    // index serves both arrays.
    EXPECT_EQ(good->morphDeltas.size(), good->vertices.size()) << "one morph delta per vertex once any part is morphed";
    // The box is 2 high, so its full height has to reach the bounds.
    EXPECT_GT(good->boundsMax().y - good->boundsMin().y, 1.9f);
    EXPECT_FALSE(w.resources().Load<Mesh>("meshes/Cube")->placeholder()) << "built-in shapes need no file";
}

TEST(RenderKit, EveryKitTemplateLoadsWithRealMeshesAndMaterials) {
    // The static initialiser registers the components once per process, even if the test is
    // repeated in the same run.
    static const bool registered = [] {
        RegisterEngineComponents(ComponentRegistry::Instance());
        return true;
    }();
    (void)registered;
    // services and prefs are declared before the World that points to them, so they are destroyed
    // after it.
    RecordingServices services;
    MemoryPreferenceStore prefs;
    WorldConfig c;
    c.contentDir = AISLE_SOURCE_CONTENT_DIR;
    c.services = &services.services;
    c.prefs = &prefs;
    World w(c);
    const auto files = w.resources().ListFiles("templates/Kit", ".json");
    // Without a minimum, an empty listing would skip the loop and let the test pass having loaded
    // nothing.
    ASSERT_GE(files.size(), 9u);  // the game's own pickups and dressed runner live outside the kit
    for (const std::string& f : files) {
        // Turns a file path into a template name by cutting the folder in front and the five
        // characters of ".json" behind: "templates/Kit/Runner.json" becomes "Kit/Runner".
        const std::string path =
            f.substr(std::string("templates/").size(), f.size() - std::string("templates/").size() - 5);
        GameObject* t = w.resources().LoadTemplate(path);
        ASSERT_NE(t, nullptr) << path;
        std::vector<MeshRenderer*> renderers;
        t->GetComponentsInChildren(renderers, true);
        EXPECT_FALSE(renderers.empty()) << path;
        for (const MeshRenderer* r : renderers) {
            // Fatal because the next line dereferences the mesh; the same goes for the material
            // below.
            ASSERT_NE(r->mesh, nullptr) << path;
            EXPECT_FALSE(r->mesh->placeholder()) << path << ": " << r->mesh->path();
            ASSERT_NE(r->sharedMaterial, nullptr) << path;
            EXPECT_FALSE(r->sharedMaterial->placeholder()) << path << ": " << r->sharedMaterial->path();
        }
    }
    GameObject* runner = w.resources().LoadTemplate("Kit/Runner");
    for (const char* slot : {"DressSlot", "HairSlot", "ShoesSlot", "BouquetSlot", "CrownSlot", "Head"}) {
        bool found = false;
        // A depth-first walk on an explicit stack, so a slot may sit at any depth under the
        // runner; it stops at the first match.
        std::vector<GameObject*> stack{runner};
        while (!stack.empty() && !found) {
            GameObject* o = stack.back();
            stack.pop_back();
            found = o->name() == slot;
            for (const auto& ch : o->children()) stack.push_back(ch.get());
        }
        EXPECT_TRUE(found) << slot;
    }
    // Whatever was logged while loading fails the test, one failure per entry with its text, so a
    // problem that left no placeholder still shows.
    for (const auto& e : services.log.Entries()) ADD_FAILURE() << e.text;
}

}  // namespace
}  // namespace eng
