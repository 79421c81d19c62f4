#include "game/runner/FitFaitLvlBar.h"

#include "engine/core/content/TypeBuilder.h"

#include <algorithm>

#include "game/SceneRefs.h"
#include "game/flow/GameData.h"

void FitFaitLvlBar::Describe(eng::TypeBuilder<FitFaitLvlBar>& t) { t.Field("OnImgs", &FitFaitLvlBar::OnImgs); }

void FitFaitLvlBar::OnEnable() {
    const int level = GameData::LevelNo();
    if (level > 4) {
        gameObject().SetActive(false);
        return;
    }
    StartRoutine(LightUp(level));
}

eng::Routine FitFaitLvlBar::LightUp(int last) {
    // A stored level below 0 lights the first pip; a row with fewer pips lights what it has.
    const int end = std::min(std::max(last, 0), static_cast<int>(OnImgs.size()) - 1);
    for (int i = 0; i <= end; ++i) {
        Show(OnImgs[static_cast<size_t>(i)], true);
        co_await eng::Seconds(0.03);
    }
}
