#pragma once
#include <string>

#include "engine/core/content/TypeBuilderFwd.h"
#include "engine/core/math/Color.h"
#include "engine/core/object/Component.h"

namespace eng {
class Image;
}

// One switch's picture: its image and the sprite it shows when on and when off, and the face
// behind it with its colour when on and when off (an off switch reads as off at a glance).
struct BttonsOnOff {
    eng::Image* btn = nullptr;
    std::string OnState;
    std::string OffState;
    eng::Image* face = nullptr;
    eng::Color OnColor{1.0f, 1.0f, 1.0f, 1.0f};
    eng::Color OffColor{1.0f, 1.0f, 1.0f, 1.0f};
    static void Describe(eng::TypeBuilder<BttonsOnOff>& t);
    void Show(bool on);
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
