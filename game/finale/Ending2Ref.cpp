#include "game/finale/Ending2Ref.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/animation/Animator.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/object/World.h"
#include "engine/core/physics/Rigidbody.h"
#include "game/SceneRefs.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/monetisation/AnalyticsManager.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"
#include "game/runner/PlayerMovement.h"

namespace {
PlayerMovement* Runner() {
    const GameManager* gm = GameManager::Get();
    return gm ? gm->Player : nullptr;
}
}  // namespace

void Ending2Ref::objects::spawn(eng::World& world) {
    if (!Prefeb || !Obj) return;
    eng::GameObject* groom = world.Instantiate(*Prefeb, Obj->position(), Obj->rotation(), Obj);
    groom->SetActive(true);
    Obj = &groom->transform();
}

void Ending2Ref::objects::Describe(eng::TypeBuilder<objects>& t) {
    t.Field("Prefeb", &objects::Prefeb)
        .Field("Obj", &objects::Obj)
        .Field("House", &objects::House)
        .Field("status", &objects::status);
}

void Ending2Ref::Describe(eng::TypeBuilder<Ending2Ref>& t) {
    t.Field("G1", &Ending2Ref::G1)
        .Field("G2", &Ending2Ref::G2)
        .Field("G3", &Ending2Ref::G3)
        .Field("G4", &Ending2Ref::G4)
        .Field("Up_Floor", &Ending2Ref::Up_Floor)
        .Field("House", &Ending2Ref::House)
        .Field("Ending2ChoicePanel", &Ending2Ref::Ending2ChoicePanel)
        .Field("conffitiParticles", &Ending2Ref::conffitiParticles)
        .Method("Reset", &Ending2Ref::Reset)
        .Method("StairsMove", &Ending2Ref::StairsMove)
        .Method("EndingByChoice", &Ending2Ref::EndingByChoice);
}

void Ending2Ref::Reset() {
    if (const GameManager* gm = GameManager::Get()) Ending2ChoicePanel = gm->_Endings;
    Show(Ending2ChoicePanel, false);
    Show(conffitiParticles, false);
}

void Ending2Ref::Start() {
    if (const GameManager* gm = GameManager::Get()) G4.Obj = gm->Groom;
    G1.spawn(world());
    G2.spawn(world());
    G3.spawn(world());
}

void Ending2Ref::StairsMove() {
    PlayerMovement* runner = Runner();
    if (!runner) return;
    if (runner->rigidbody) runner->rigidbody->velocity = glm::vec3(0.0f);
    if (runner->anim) runner->anim->SetFloat("Confidence", 1.25f);
    ParticleManager::Spawn(ParticleType::FinishConfiti, glm::vec3(0.0f), glm::vec3(0.0f), nullptr);
    StartRoutine(Climb(runner->Confidence));
}

eng::Routine Ending2Ref::Climb(float percent) {
    PlayerMovement* runner = Runner();
    if (!runner) co_return;
    if (runner->rigidbody) {
        runner->rigidbody->isKinematic = true;
        runner->rigidbody->constraints = 0;
    }
    if (runner->anim) runner->anim->SetTrigger("Stairs");
    const glm::vec3 p0 = runner->transform().position();
    const float share = eng::Mathf::Clamp01(percent);
    const glm::vec3 top = p0 + glm::vec3(0.0f, kClimbHeight * share, 2.0f * share);
    float t = 0.0f;
    while (t < 1.0f) {
        t += world().time().deltaTime() / 1.5f;
        runner->transform().SetPosition(eng::Mathf::Lerp(p0, top, t));
        runner->Confidence = percent * (1.0f - t);
        co_await eng::NextFrame();
    }
    if (const GameManager* gm = GameManager::Get()) Show(gm->Bar, false);
    world().Log(std::to_string(percent));
    if (percent > 0.95f) {
        if (runner->anim) runner->anim->SetTrigger("HappyIdle");
        Show(Ending2ChoicePanel, true);
    } else if (percent >= 0.65f) {
        JoinGroom(G3, "Groom G3", 7.0f);
    } else if (percent >= 0.35f) {
        JoinGroom(G2, "Groom G2", 7.0f);
    } else {
        JoinGroom(G1, "Groom G1 New Scenerio", 7.0f);
    }
}

void Ending2Ref::HideOtherGrooms(const objects& keep) {
    for (const objects* g : {&G1, &G2, &G3, &G4}) {
        if (g == &keep) continue;
        if (g->Obj) g->Obj->gameObject().SetActive(false);
        Show(g->House, false);
        Show(g->status, false);
    }
}

void Ending2Ref::JoinGroom(const objects& g, const char* logLine, float completeAfter) {
    world().Log(logLine);
    Show(g.House, true);
    HideOtherGrooms(g);
    Show(conffitiParticles, true);
    PlayerMovement* runner = Runner();
    if (runner && runner->anim) runner->anim->SetTrigger("HappyIdle");
    if (eng::Animator* groom = AnimatorOf(g.Obj)) groom->SetTrigger("Walking");
    SoundManager::Play(SoundType::Complete, 1.0f);
    CompleteAfter(completeAfter);
}

void Ending2Ref::Celebrate() {
    PlayerMovement* runner = Runner();
    if (runner)
        ParticleManager::Spawn(ParticleType::Hearts, runner->transform().position() + glm::vec3(0.0f, 1.75f, 0.0f),
                               glm::vec3(0.0f), &runner->transform());
    Show(conffitiParticles, true);
    SoundManager::Play(SoundType::Complete, 1.0f);
}

void Ending2Ref::CompleteAfter(float seconds) {
    StartRoutine(GameManager::Delay(
        [] {
            if (GameManager* gm = GameManager::Get()) gm->Complete();
        },
        seconds));
}

void Ending2Ref::EndingByChoice(int EndingNo) {
    static constexpr const char* kNames[] = {"Choise_Kissing_Btn", "Choise_Walk_Btn", "Choise_Lift_Btn",
                                             "Choise_Dance_Btn"};
    PlayerMovement* runner = Runner();
    eng::Animator* her = runner ? runner->anim : nullptr;
    eng::Animator* groom = AnimatorOf(G4.Obj);
    switch (EndingNo) {
        case 0:
            HideOtherGrooms(G4);
            if (her) her->SetTrigger("Kissing");
            if (groom) groom->SetTrigger("Kissing");
            Celebrate();
            CompleteAfter(3.0f);
            break;
        case 1:
            JoinGroom(G4, "Groom G4", 7.0f);
            break;
        case 2:
            JoinGroom(G4, "Groom G4", 5.0f);
            if (her) her->SetTrigger("Pick&Walk");
            if (groom) groom->SetTrigger("Pick&Walk");
            break;
        case 3:
            HideOtherGrooms(G4);
            if (her) her->SetTrigger("Dance");
            if (G4.Obj) G4.Obj->SetPosition(G4.Obj->position() + glm::vec3(0.0f, 0.0f, 0.1f));
            if (groom) groom->SetTrigger("Dance");
            Celebrate();
            CompleteAfter(5.0f);
            break;
        default:
            break;
    }
    Show(Ending2ChoicePanel, false);
    if (EndingNo >= 0 && EndingNo <= 3)
        AnalyticsManager::SendAnalatics(std::to_string(eng::Mathf::AddSaturated(GameData::VisibleLevelId(), 1)), kNames[EndingNo]);
}
