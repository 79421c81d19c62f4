#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Text;
}
class GifSound;

// The chest popup: nine boxes, each hiding 5 to 29 coins drawn when the popup opens. Each key
// the player banked opens one box; when the keys (or the boxes) run out the popup shows the
// total, and a rewarded video claims it.
class ChestBoxController : public eng::Component {
public:
    static constexpr int kBoxes = 9;

    std::vector<int32_t> DiamondPrice;
    std::vector<eng::Text*> PriceTxt;
    std::vector<eng::GameObject*> AllBoxes;
    std::vector<eng::GameObject*> AllKeys;
    int32_t TotalDIamonds = 0;
    eng::Text* TotalDiamondText = nullptr;
    eng::Transform* ClaimBtn = nullptr;
    eng::Text* DiamondTxt = nullptr;
    eng::GameObject* CoinGen = nullptr;
    eng::GameObject* CloseBtn = nullptr;
    GifSound* _GifSound = nullptr;

    static void Describe(eng::TypeBuilder<ChestBoxController>& t);

    void Awake() override;
    void OnEnable() override;

    void ChestClick(int i);
    void Claim_RewardSuccess();
    void CloseClick();

    bool usable() const { return usable_; }
    bool roundOver() const { return roundOver_; }

private:
    bool BoxOpen(int i) const;
    void EndRound();
    eng::Routine ShowClaim();
    eng::Routine CloseLater();
    void HidePopup();
    void ShowBalance();

    bool usable_ = true;
    bool roundOver_ = false;
    std::vector<bool> opened_;
};
