#pragma once

// Short vibrations of the phone, silent while the player has switched vibration off.
class Haptics {
public:
    static void Vibrate(long milliseconds);
    static void Cancel();
};
