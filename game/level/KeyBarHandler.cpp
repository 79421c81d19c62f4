/*
 * Lights one slot object for each key saved in the preferences, once, when the component starts.
 */
#include "game/level/KeyBarHandler.h"

#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"

#include "engine/core/object/World.h"
#include "engine/core/prefs/PreferenceStore.h"
#include "game/flow/GameData.h"

void KeyBarHandler::Describe(eng::TypeBuilder<KeyBarHandler>& t) { t.Field("Keys", &KeyBarHandler::Keys); }

void KeyBarHandler::Start() {
    for (eng::GameObject* k : Keys)
        if (k) k->SetActive(false);
    // More saved keys than slots fill every slot.
    const int saved = world().prefs().GetInt(GameData::Keys::KeyVal, 0);
    // With 2 keys saved and 3 slots, slots 0 and 1 come on. An empty slot entry still uses up its
    // key.
    for (int i = 0; i < saved && i < static_cast<int>(Keys.size()); ++i)
        if (Keys[static_cast<size_t>(i)]) Keys[static_cast<size_t>(i)]->SetActive(true);
}
