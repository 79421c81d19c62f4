/*
 * Mixes 16-bit clips into the float buffer of the page's audio callback. Play puts a voice into a
 * slot of a fixed pool and hands back its id; the other calls look the voice up by that id, so an
 * id whose voice has ended or been replaced has no effect. The page's processor node calls
 * aisle_audio_mix, which passes the buffer to the instance in g_output, and Mix sums the voices at
 * the page's sample rate. Voices hold shared copies of the samples, so mixing does not touch the
 * clip itself.
 */
#include "engine/backend/web/WebAudioOutput.h"

#include <algorithm>

#include <emscripten.h>

#include "engine/core/audio/AudioClip.h"

namespace eng {

namespace {

WebAudioOutput* g_output = nullptr;  // the one the page's callback mixes

// The page's side: an AudioContext made on the first touch, click or key (the browsers' rule),
// whose processor asks the game for samples. Suspended while the tab is hidden.
EM_JS(void, aisle_audio_open, (), {
    if (Module.aisleAudio) return;
    var state = {context: null, node: null, buffer: 0, frames: 2048};
    Module.aisleAudio = state;
    var start = function() {
        // The listeners stay after the first input, so a later one wakes a context that is
        // suspended.
        if (state.context) { if (state.context.state === "suspended") state.context.resume(); return; }
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        state.context = new Context();
        // Two floats of 4 bytes per frame, 16384 bytes in all, on the module's heap so that the
        // C++ mixer can write there.
        state.buffer = _malloc(state.frames * 2 * 4);
        state.node = state.context.createScriptProcessor(state.frames, 0, 2);
        state.node.onaudioprocess = function(event) {
            var out = event.outputBuffer;
            var n = out.length;
            Module._aisle_audio_mix(state.buffer, n, state.context.sampleRate);
            // The view is taken anew after the mix: if the heap grows, older views of it go dead.
            // The shift turns a byte address into a float index.
            var mixed = HEAPF32.subarray(state.buffer >> 2, (state.buffer >> 2) + n * 2);
            var left = out.getChannelData(0), right = out.getChannelData(1);
            for (var i = 0; i < n; ++i) { left[i] = mixed[2 * i]; right[i] = mixed[2 * i + 1]; }
        };
        state.node.connect(state.context.destination);
        state.context.resume();
    };
    ["pointerdown", "touchend", "keydown"].forEach(function(name) {
        window.addEventListener(name, start, {capture: true});
    });
});

// Without a context there is nothing to hold yet; outputPaused_ keeps one made later silent.
EM_JS(void, aisle_audio_hold, (int held), {
    var state = Module.aisleAudio;
    if (!state || !state.context) return;
    if (held) state.context.suspend(); else state.context.resume();
});

}  // namespace

WebAudioOutput::WebAudioOutput() : voices_(kOneShotVoices + kLoopVoices) {
    g_output = this;
    aisle_audio_open();
}

WebAudioOutput::~WebAudioOutput() {
    // A newer output may have taken the callback over; it must keep it.
    if (g_output == this) g_output = nullptr;
}

WebAudioOutput::Voice* WebAudioOutput::Find(VoiceId id) {
    // kNoVoice marks a free slot, so a search for it would return an idle voice.
    if (id == kNoVoice) return nullptr;
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const WebAudioOutput::Voice* WebAudioOutput::Find(VoiceId id) const { return const_cast<WebAudioOutput*>(this)->Find(id); }

AudioOutput::VoiceId WebAudioOutput::Play(const AudioClip& clip, const PlayParams& params) {
    // Made here on the main loop if not yet (never in the audio callback).
    const std::vector<int16_t>& samples = clip.samples();
    if (samples.empty() || clip.channels() < 1) return kNoVoice;
    // One-shots use slots 0 to 15 and loops 16 and 17, so neither kind can push out the other.
    const size_t from = params.loop ? kOneShotVoices : 0;
    const size_t to = params.loop ? voices_.size() : kOneShotVoices;
    Voice* slot = nullptr;
    for (size_t i = from; i < to && !slot; ++i)
        if (voices_[i].id == kNoVoice) slot = &voices_[i];
    if (!slot) {
        // With no free slot the voice with the smallest start number is replaced, and its id is no
        // longer found.
        slot = &voices_[from];
        for (size_t i = from; i < to; ++i)
            if (voices_[i].started < slot->started) slot = &voices_[i];
    }
    // A use count of 1 is the map's own reference.
    if (copies_.size() > 64)  // copies no voice plays go (clips of scenes long gone)
        for (auto it = copies_.begin(); it != copies_.end();) it = it->second.use_count() == 1 ? copies_.erase(it) : std::next(it);
    // Plays of the same serial share one copy, so samples must not change under a serial.
    auto& copy = copies_[clip.serial()];
    if (!copy) copy = std::make_shared<const std::vector<int16_t>>(samples);
    Voice v;
    v.id = next_++;
    v.clip = copy;
    v.samples = copy->data();
    v.channels = clip.channels();
    v.frames = samples.size() / static_cast<size_t>(v.channels);
    // The lower bound keeps the step above zero; at zero a one-shot would never reach its end.
    v.pitch = std::clamp(params.pitch, 0.01f, 4.0f);
    v.volume = std::clamp(params.volume, 0.0f, 1.0f);
    v.loop = params.loop;
    v.started = ++starts_;
    *slot = v;
    return v.id;
}

void WebAudioOutput::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) *v = Voice{};
}

void WebAudioOutput::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void WebAudioOutput::SetPaused(VoiceId voice, bool paused) {
    if (Voice* v = Find(voice)) v->paused = paused;
}

bool WebAudioOutput::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

void WebAudioOutput::StopAll() {
    for (Voice& v : voices_) v = Voice{};
}

void WebAudioOutput::SetOutputPaused(bool paused) {
    outputPaused_ = paused;
    aisle_audio_hold(paused ? 1 : 0);
}

void WebAudioOutput::Mix(float* out, int frames, int rate) {
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    // The flag silences the mix even if an input on the page has resumed the context meanwhile.
    if (outputPaused_ || rate <= 0) return;
    // Clip frames per output frame. At pitch 1, a page running at twice the clip's rate gives 0.5,
    // and each clip frame is used twice; there is no interpolation.
    const double base = static_cast<double>(AudioClip::kFrequency) / rate;
    for (Voice& v : voices_) {
        if (v.id == kNoVoice || v.paused) continue;
        const double step = base * v.pitch;
        const float gain = v.volume / 32768.0f;
        for (int i = 0; i < frames; ++i) {
            size_t at = static_cast<size_t>(v.position);
            if (at >= v.frames) {
                if (!v.loop) break;
                // Taking off the length keeps the fraction, so loops do not drift: in a clip of
                // 100 frames, position 100.4 becomes 0.4.
                v.position -= static_cast<double>(v.frames);
                at = static_cast<size_t>(v.position);
                // A step can be longer than the whole clip: with 2 frames, position 5 becomes 3,
                // still past the end, so the loop restarts at 0 rather than read beyond the
                // samples.
                if (at >= v.frames) at = 0, v.position = 0.0;
            }
            const int16_t* s = v.samples + at * static_cast<size_t>(v.channels);
            const float l = static_cast<float>(s[0]) * gain;
            const float r = v.channels > 1 ? static_cast<float>(s[1]) * gain : l;
            out[2 * i] += l;
            out[2 * i + 1] += r;
            v.position += step;
        }
        // Frees the slot of a finished one-shot and drops its hold on the samples; from here
        // IsPlaying is false.
        if (!v.loop && static_cast<size_t>(v.position) >= v.frames) v = Voice{};
    }
    // Clamped after the sum, since several voices together can pass full scale.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace eng

// Exported with a C name so the page can call it as Module._aisle_audio_mix. With no output alive
// it must still write silence: the page reuses its buffer and would repeat the last block.
extern "C" EMSCRIPTEN_KEEPALIVE void aisle_audio_mix(float* out, int frames, int rate) {
    if (eng::g_output) eng::g_output->Mix(out, frames, rate);
    else std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
}
