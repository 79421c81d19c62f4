// The performance profile reaches the shipped gameplay scene: how far the virtual cameras see,
// where the fog ends, and whether the screen effect stays on the main camera; and the shader
// variant tool adds only shaders that exist.
#include "engine/core/render/Camera.h"
#include "engine/core/render/Material.h"
#include "engine/core/render/RenderSettings.h"
#include "engine/core/render/ShaderVariantCollection.h"
#include "engine/core/render/VirtualCamera.h"
#include "engine/core/ui/Input.h"
#include "game/finale/GoingCamFarView.h"
#include "game/presentation/EditShaderVarients.h"
#include "game/presentation/Effect.h"
#include "tests/game/GameFixture.h"

namespace game::test {
namespace {

class PerformanceTierTest : public GameFixture {
protected:
    void LaunchWithMemory(int memoryMb) {
        world_.reset();
        ResetGameStatics();
        services_.device.SetSystemMemoryMb(memoryMb);
        BootShippedGame();
        if (HasFatalFailure()) return;
        world_->Frame(1.0f / 60.0f);
    }
};

TEST_F(PerformanceTierTest, TheProfileSetsViewDistanceFogAndTheScreenEffect) {
    struct Row {
        int memoryMb;
        float far, fogStart, fogEnd;
        bool effect;
    };
    // Rows 1 (up to 2 GB), 3 (up to 4 GB) and 6 (more than 8 GB) of the profile table, at the
    // scene's five metres per profile unit. Even the weakest tier's fog starts past the next two
    // pair spots (at most 40 m ahead of her, the camera 6 m behind), and from 4 GB the finish arch
    // (96 m from the camera at the start line) shows through the fog.
    const Row rows[] = {
        {2048, 75.0f, 50.0f, 75.0f, false}, {4096, 150.0f, 75.0f, 150.0f, false}, {16384, 250.0f, 75.0f, 250.0f, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.memoryMb);
        LaunchWithMemory(r.memoryMb);
        std::vector<eng::VirtualCamera*> cams;
        world().FindObjectsOfType(cams, true);
        ASSERT_GE(cams.size(), 4u) << "the run, fall, step-back and finale cameras";
        for (eng::VirtualCamera* c : cams) {
            // A camera that waits switched off (the fall and finale cameras) takes the profile when
            // it first comes on.
            for (eng::Transform* t = &c->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
            // A level's wide view opens to the profile's distance as it comes up.
            if (const GoingCamFarView* widen = c->gameObject().GetComponent<GoingCamFarView>())
                EXPECT_FLOAT_EQ(widen->TargetFar, r.far) << c->gameObject().name();
            else EXPECT_FLOAT_EQ(c->farClipPlane, r.far) << c->gameObject().name();
        }
        const eng::RenderSettings* fog = world().FindObjectOfType<eng::RenderSettings>(true);
        ASSERT_NE(fog, nullptr);
        EXPECT_FLOAT_EQ(fog->fogStartDistance, r.fogStart);
        EXPECT_FLOAT_EQ(fog->fogEndDistance, r.fogEnd);
        eng::GameObject* main = Obj("Main Camera");
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->GetComponent<Effect>() != nullptr, r.effect);
        const eng::Material* effect = main->GetComponent<eng::Camera>()->screenEffect;
        EXPECT_EQ(effect != nullptr, r.effect) << "the renderer draws the effect only when the profile keeps it";
        if (effect) {
            EXPECT_EQ(effect->keywords.size(), 3u);
        }
    }
}

TEST_F(PerformanceTierTest, ShaderVariantsAreAddedOnlyForShadersThatExist) {
    eng::ShaderVariantCollection collection;
    EditShaderVarients* tool = world().CreateObject("Tool")->AddComponent<EditShaderVarients>();
    tool->VarientCollection = &collection;
    tool->AllKeywords = "FOG SHADOW";
    struct Row {
        const char* shader;
        size_t variants;
        bool warned;
    };
    for (const Row r : {Row{"Lit", 1, false}, Row{"Lit", 1, false}, Row{"Nonexistent/Toon", 1, true}, Row{"", 1, true},
                        Row{"Particles", 2, false}}) {
        SCOPED_TRACE(r.shader);
        services_.log.Clear();
        tool->ShaderName = r.shader;
        tool->Add();
        EXPECT_EQ(collection.variants.size(), r.variants);
        EXPECT_EQ(Logged({"no shader named"}), r.warned) << AllLog();
    }
    EXPECT_EQ(collection.variants[0], "Lit FOG SHADOW");
}

}  // namespace
}  // namespace game::test
