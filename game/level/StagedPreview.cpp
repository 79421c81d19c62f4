/*
 * Waits each frame until a game manager exists and reports CanMove, then switches off the object's
 * other components and itself last.
 */
#include "game/level/StagedPreview.h"

#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/GameObject.h"
#include "game/flow/GameManager.h"

void StagedPreview::Describe(eng::TypeBuilder<StagedPreview>&) {}

void StagedPreview::Update() {
    const GameManager* gm = GameManager::Get();
    if (!gm || !gm->CanMove) return;
    for (const auto& c : gameObject().components())
        if (c.get() != this) c->SetEnabled(false);
    SetEnabled(false);
}
