#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

// The level-complete panel: pays the level's reward into the coins when the screen first opens,
// shows it as "+N", and on the first levels fills the progress bar with its icons and confetti.
class CompletePanel : public eng::Component {
public:
    // The base reward of the level just completed; the multiplier pays a multiple of it.
    static int32_t PriceAmount;

    eng::Text* PriceTxt = nullptr;
    std::vector<eng::GameObject*> LevelShow;
    std::vector<eng::GameObject*> Break_Anims;
    std::vector<eng::GameObject*> MonsterAnims;
    eng::Image* FillBar = nullptr;
    eng::Image* MonsterFillBar = nullptr;
    std::vector<eng::GameObject*> LevelImgs;
    eng::GameObject* ConfettiPar = nullptr;
    eng::GameObject* LevelTxt2 = nullptr;
    eng::GameObject* NoThanksBtn = nullptr;

    static void Describe(eng::TypeBuilder<CompletePanel>& t);

    void Awake() override;
    void OnEnable() override;

    // Bound to the button that goes on without the video.
    void showAd_OnNoThanks();

    // "+" and the amount, as the panel and the multiplier show it.
    static std::string PlusText(int64_t amount);

private:
    eng::Routine ShowProgress();
    eng::Routine FillTo(eng::Image* bar, float target, float seconds);
    void Light(int upTo);
    bool paid_ = false;
};
