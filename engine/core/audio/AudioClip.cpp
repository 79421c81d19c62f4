#include "engine/core/audio/AudioClip.h"
#include "engine/core/audio/SynthQueue.h"
#include "engine/core/math/PortableMath.h"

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
    : name_(std::move(name)),
      channels_(channels == 2 ? 2 : 1),
      frames_(0),
      samples_(std::move(samples)),
      serial_(NextSerial()) {
    // A stereo clip always holds whole frames.
    if (channels_ == 2 && samples_.size() % 2 != 0) samples_.push_back(0);
    frames_ = samples_.size() / static_cast<size_t>(channels_);
}

AudioClip::AudioClip(std::string name, int channels, size_t frames, std::function<std::vector<int16_t>()> make)
    : name_(std::move(name)),
      channels_(channels == 2 ? 2 : 1),
      frames_(frames),
      pending_(SynthQueue::Submit(std::move(make))),
      serial_(NextSerial()) {}

// Samples not made yet are not made; a worker still making them is waited for (it must not
// outlive the clip's owner).
AudioClip::~AudioClip() {
    if (pending_) pending_->Drop();
}

bool AudioClip::ready() const { return !pending_ || pending_->done(); }

const std::vector<int16_t>& AudioClip::samples() const {
    if (pending_) {
        samples_ = pending_->Take();
        pending_.reset();
        // Whatever the worker made, the clip holds exactly the length it promised.
        samples_.resize(frames_ * static_cast<size_t>(channels_), 0);
    }
    return samples_;
}

std::unique_ptr<AudioClip> AudioClip::Placeholder() {
    // 15 ms of a quiet, quickly fading 1.2 kHz tone: audible enough to notice, never harsh.
    const size_t n = static_cast<size_t>(kFrequency) * 15 / 1000;
    std::vector<int16_t> s(n);
    const double pi2 = 6.283185307179586;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kFrequency;
        const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(n);
        s[i] = static_cast<int16_t>(std::lround(3000.0 * fade * fade * eng::portable::sin(pi2 * 1200.0 * t)));
    }
    return std::make_unique<AudioClip>("placeholder", 1, std::move(s));
}

}  // namespace eng
