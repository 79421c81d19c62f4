#include "engine/core/audio/AudioClip.h"

#include <atomic>
#include <cmath>

namespace eng {

namespace {
uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}
}  // namespace

AudioClip::AudioClip(std::string name, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), samples_(std::move(samples)), serial_(NextSerial()) {
    // A stereo clip always holds whole frames.
    if (channels_ == 2 && samples_.size() % 2 != 0) samples_.push_back(0);
}

std::unique_ptr<AudioClip> AudioClip::Placeholder() {
    // 15 ms of a quiet, quickly fading 1.2 kHz tone: audible enough to notice, never harsh.
    const size_t n = static_cast<size_t>(kFrequency) * 15 / 1000;
    std::vector<int16_t> s(n);
    const double pi2 = 6.283185307179586;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kFrequency;
        const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(n);
        s[i] = static_cast<int16_t>(std::lround(3000.0 * fade * fade * std::sin(pi2 * 1200.0 * t)));
    }
    return std::make_unique<AudioClip>("placeholder", 1, std::move(s));
}

}  // namespace eng
