/*
 * Switches off its own game object in Start, so this loading screen does not stay visible.
 */
#include "game/monetisation/LoadScreenWithNativeAd_CB.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/object/GameObject.h"

void LoadScreenWithNativeAd_CB::Describe(eng::TypeBuilder<LoadScreenWithNativeAd_CB>&) {}

void LoadScreenWithNativeAd_CB::Start() { gameObject().SetActive(false); }
