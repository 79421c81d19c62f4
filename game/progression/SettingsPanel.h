#pragma once
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/object/Component.h"

namespace eng {
class Image;
}

// One switch's picture: its image and the sprite it shows when on and when off.
struct BttonsOnOff {
    eng::Image* btn = nullptr;
    std::string OnState;
    std::string OffState;
    static void Describe(eng::TypeBuilder<BttonsOnOff>& t);
};

// The settings popup: the vibration and sound switches (saved at once, in effect at once) and
// the privacy policy link.
class SettingsPanel : public eng::Component {
public:
    BttonsOnOff Vibration;
    BttonsOnOff Music;

    static void Describe(eng::TypeBuilder<SettingsPanel>& t);

    void Awake() override { Redraw(); }

    void VibBtn();
    void SoundBtn();
    void close();
    void PrivacyPolicyLink();

private:
    void Redraw();
};
