#pragma once
#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

// The adoption popup at the end of the third level: a rewarded video adopts a pet, "no thanks"
// goes on without one. Either way the kiss finale runs once.
class AdoptPetPopUp : public eng::Component {
public:
    eng::GameObject* NoThanks = nullptr;
    eng::GameObject* ClaimBtn = nullptr;

    static constexpr float kNoThanksAfter = 3.0f;

    static void Describe(eng::TypeBuilder<AdoptPetPopUp>& t);

    void OnEnable() override;
    void ClaimResult();
    void NoThanksClick();
    void Afeer();

    bool finishStarted() const { return finishStarted_; }

private:
    eng::Routine ShowNoThanksLater();
    void RunFinish(bool adopted);
    bool finishStarted_ = false;
};
