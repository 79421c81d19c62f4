/*
 * Starts a fight when an object tagged Player enters the trigger, passing the fight point and the
 * monster to the GameManager. A missing one is warned about and passed on as null.
 */
#include "game/level/MonsterFightObj.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/physics/Collider.h"
#include "game/flow/GameManager.h"

void MonsterFightObj::Describe(eng::TypeBuilder<MonsterFightObj>& t) {
    t.Field("Monster", &MonsterFightObj::Monster).Field("FightPoint", &MonsterFightObj::FightPoint);
}

void MonsterFightObj::OnTriggerEnter(eng::Collider& other) {
    if (other.gameObject().tag() != "Player") return;
    // One fight per monster: walking back into the volume after a won fight starts no second one.
    if (fought_) return;
    // Set before the fight is asked for, and not cleared here, so touches during the fight are
    // ignored as well.
    fought_ = true;
    if (!FightPoint)
        world().LogWarning("Monster trigger \"" + gameObject().name() +
                           "\" has no FightPoint; she fights where she stands");
    if (!Monster)
        world().LogWarning("Monster trigger \"" + gameObject().name() + "\" has no Monster; she fights the air");
    if (GameManager* gm = GameManager::Get()) gm->StartFight(FightPoint, Monster);
}
