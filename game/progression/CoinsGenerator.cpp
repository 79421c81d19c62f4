/*
 * Spawns copies of `coin` one by one from a routine started on each enable. OnEnable records the
 * origin, and Generate waits, plays the sound, then gives each copy its target and a scattered
 * position around that origin. From there a copy's own MoveCoins flies and destroys it, so nothing
 * here tracks the coins after they spawn.
 */
#include "game/progression/CoinsGenerator.h"

#include "engine/core/content/TypeBuilder.h"
#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/math/Random.h"
#include "engine/core/object/World.h"
#include "engine/core/ui/RectTransform.h"
#include "game/presentation/Haptics.h"
#include "game/presentation/SoundManager.h"
#include "game/progression/MoveCoins.h"

void CoinsGenerator::Describe(eng::TypeBuilder<CoinsGenerator>& t) {
    t.Field("endingPosition", &CoinsGenerator::endingPosition)
        .Field("parent", &CoinsGenerator::parent)
        .Field("coin", &CoinsGenerator::coin)
        .Field("delay", &CoinsGenerator::delay)
        .Field("randomDifference", &CoinsGenerator::randomDifference)
        .Field("waitInGenerate", &CoinsGenerator::waitInGenerate)
        .Field("totalNumOfCoins", &CoinsGenerator::totalNumOfCoins)
        .Field("speed", &CoinsGenerator::speed);
}

void CoinsGenerator::OnEnable() {
    // On a UI element its local position is its anchored position.
    if (auto* rt = gameObject().GetComponent<eng::RectTransform>())
        startingPosition = glm::vec3(rt->anchoredPosition, 0.0f);
    else startingPosition = transform().localPosition();
    StartRoutine(Generate());
}

eng::Routine CoinsGenerator::Generate() {
    co_await eng::Seconds(delay);
    SoundManager::Play(SoundType::CoinAddition, 1.0f);
    // Each turn waits first, so with the defaults the first coin comes about 0.125 s after the
    // sound and the tenth after about 1.25 s.
    for (int i = 0; i < totalNumOfCoins; ++i) {
        co_await eng::Seconds(waitInGenerate);
        if (!coin) co_return;
        eng::GameObject* copy = world().Instantiate(*coin, parent);
        // Switched on explicitly, so a template that is kept inactive still gives visible coins.
        copy->SetActive(true);
        tempCoins = copy;
        // Without an `endingPosition` the copy keeps the target it was built with.
        if (MoveCoins* mover = copy->GetComponent<MoveCoins>(); mover && endingPosition) mover->target = endingPosition;
        eng::Random& r = world().random();
        const glm::vec3 at(startingPosition.x + r.Range(-randomDifference, randomDifference),
                           startingPosition.y + r.Range(-randomDifference, randomDifference), 0.0f);
        if (auto* rt = copy->GetComponent<eng::RectTransform>()) rt->anchoredPosition = glm::vec2(at);
        else copy->transform().SetLocalPosition(at);
        Haptics::Vibrate(20);
    }
}
