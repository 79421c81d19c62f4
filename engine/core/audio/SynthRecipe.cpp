/*
 * Turns a JSON document into a checked SynthRecipe. Parse reads the top-level fields and passes
 * each entry of "layers" to ReadLayer, which gives nested objects to the smaller readers and
 * sequence text to ReadNotes. The path of the current object travels down as `where`, so that Fail
 * can name the exact field. A failed check throws through these helpers up to Parse, so a
 * half-read recipe never reaches the caller. Channels are read before the layers because panning
 * depends on them.
 */
#include "engine/core/audio/SynthRecipe.h"

#include <cmath>
#include <initializer_list>
#include <stdexcept>

namespace eng {

namespace {

using nlohmann::json;

// Thrown inside the reader only; Parse turns it into the error text.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw RecipeError(where + ": " + what); }

// An empty `where` stands for the top level, so "peak" is reported without a leading dot.
std::string Join(const std::string& where, const std::string& key) { return where.empty() ? key : where + "." + key; }

// Every key of an object must be one the reader knows: a misspelt field is an error, not a
// silently ignored setting.
void CheckKeys(const json& j, const std::string& where, std::initializer_list<const char*> known) {
    // This comes before any field is read: looking up a key in a JSON value that is not an object
    // finds nothing, so `"echo": 5` would otherwise pass as an echo made of defaults.
    if (!j.is_object()) Fail(where.empty() ? "recipe" : where, "must be a JSON object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) Fail(Join(where, it.key()), "unknown field");
    }
}

// The default is returned without a range check, which lets callers pass a marker outside the
// range. With -1 as the default and 0.001 as the lower limit, an absent "length" gives -1, while a
// written -1 is refused.
float Number(const json& j, const std::string& where, const char* key, float def, float lo, float hi) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    const std::string at = Join(where, key);
    if (!it->is_number()) Fail(at, "must be a number");
    // The check runs on the double, before narrowing, so a huge number such as 1e300 is refused
    // instead of being converted to a float that cannot hold it.
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        Fail(at, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return static_cast<float>(v);
}

// An absent field comes back as an empty string; ReadWave and ReadFilter use that to tell a
// missing name from an unknown one.
std::string Text(const json& j, const std::string& where, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (!it->is_string()) Fail(Join(where, key), "must be a text");
    return it->get<std::string>();
}

SynthRecipe::Echo ReadEcho(const json& j, const std::string& where) {
    CheckKeys(j, where, {"delay", "feedback", "mix"});
    SynthRecipe::Echo e;
    // The struct's own default of 0 means no echo. An "echo" object that leaves out its delay gets
    // 0.1 s instead, so that writing the object turns the effect on.
    e.delay = Number(j, where, "delay", 0.1f, 0.001f, 2.0f);
    e.feedback = Number(j, where, "feedback", e.feedback, 0.0f, 0.95f);
    e.mix = Number(j, where, "mix", e.mix, 0.0f, 1.0f);
    return e;
}

SynthRecipe::Envelope ReadEnvelope(const json& j, const std::string& where) {
    CheckKeys(j, where, {"attack", "decay", "sustain", "release", "curve"});
    SynthRecipe::Envelope e;
    e.attack = Number(j, where, "attack", e.attack, 0.0f, 30.0f);
    e.decay = Number(j, where, "decay", e.decay, 0.0f, 30.0f);
    e.sustain = Number(j, where, "sustain", e.sustain, 0.0f, 1.0f);
    e.release = Number(j, where, "release", e.release, 0.0f, 30.0f);
    e.curve = Number(j, where, "curve", e.curve, 0.25f, 8.0f);
    return e;
}

SynthRecipe::Filter ReadFilter(const json& j, const std::string& where) {
    CheckKeys(j, where, {"type", "cutoff", "cutoffEnd", "q"});
    SynthRecipe::Filter f;
    // The type is required once a "filter" object exists; FilterType::None remains only for layers
    // without that object.
    const std::string type = Text(j, where, "type");
    if (type == "lowpass") f.type = SynthRecipe::FilterType::Lowpass;
    else if (type == "highpass") f.type = SynthRecipe::FilterType::Highpass;
    else if (type == "bandpass") f.type = SynthRecipe::FilterType::Bandpass;
    else if (type.empty()) Fail(Join(where, "type"), "missing (lowpass, highpass or bandpass)");
    else Fail(Join(where, "type"), "unknown filter \"" + type + "\" (lowpass, highpass or bandpass)");
    f.cutoff = Number(j, where, "cutoff", f.cutoff, 20.0f, 20000.0f);
    // An absent end cutoff stays at -1, outside the accepted range, and so keeps its meaning of no
    // glide.
    f.cutoffEnd = Number(j, where, "cutoffEnd", -1.0f, 20.0f, 20000.0f);
    f.q = Number(j, where, "q", f.q, 0.1f, 30.0f);
    return f;
}

SynthRecipe::Repeat ReadRepeat(const json& j, const std::string& where) {
    CheckKeys(j, where, {"count", "every", "jitter", "pitchJitter", "volumeJitter"});
    SynthRecipe::Repeat r;
    // The fraction is dropped, so 3.7 gives 3. The lower limit of 1 keeps the count from becoming
    // 0.
    r.count = static_cast<int>(Number(j, where, "count", 1.0f, 1.0f, 2000.0f));
    r.every = Number(j, where, "every", 0.0f, 0.0f, 120.0f);
    r.jitter = Number(j, where, "jitter", 0.0f, 0.0f, 30.0f);
    r.pitchJitter = Number(j, where, "pitchJitter", 0.0f, 0.0f, 48.0f);
    r.volumeJitter = Number(j, where, "volumeJitter", 0.0f, 0.0f, 1.0f);
    return r;
}

SynthRecipe::Wave ReadWave(const json& j, const std::string& where) {
    const std::string w = Text(j, where, "wave");
    if (w == "sine") return SynthRecipe::Wave::Sine;
    if (w == "square") return SynthRecipe::Wave::Square;
    if (w == "triangle") return SynthRecipe::Wave::Triangle;
    if (w == "saw") return SynthRecipe::Wave::Saw;
    if (w == "noise") return SynthRecipe::Wave::Noise;
    const char* kinds = " (sine, square, triangle, saw or noise)";
    if (w.empty()) Fail(Join(where, "wave"), std::string("missing") + kinds);
    // Fail never returns, which is why no return statement has to follow here.
    Fail(Join(where, "wave"), "unknown wave \"" + w + "\"" + kinds);
}

// "C5+E5:2" -> a chord of two notes held two steps; "-:4" -> a rest of four steps.
void ReadNotes(const std::string& text, const std::string& where, std::optional<float> ownPitch, bool noise,
               float transpose, std::vector<SynthRecipe::Note>& out) {
    // Position in steps, not seconds. In "C5:2 - E5" C5 sits at 0 with length 2, the rest moves
    // the position from 2 to 3, and E5 lands at 3.
    float at = 0.0f;
    size_t i = 0;
    // Semitones become a frequency factor: 12 gives 2, -12 gives 0.5 and 0 gives 1.
    const float shift = std::exp2(transpose / 12.0f);
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '|')) ++i;
        // Trailing spaces or bar lines end here; without this the empty remainder would be taken
        // for a token and refused as no note.
        if (i >= text.size()) break;
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '|')
            ++end;
        const std::string token = text.substr(i, end - i);
        i = end;
        std::string pitches = token;
        float steps = 1.0f;
        // "C5+E5:2" splits into the pitches "C5+E5" and the count "2"; without a colon the token
        // lasts one step.
        if (const size_t colon = token.find(':'); colon != std::string::npos) {
            pitches = token.substr(0, colon);
            const std::string count = token.substr(colon + 1);
            char* stop = nullptr;
            const double v = std::strtod(count.c_str(), &stop);
            // The whole count must be used up, so "2x" fails, while a fraction such as "0.5"
            // passes. `!(v > 0.0)` refuses NaN along with zero and negative counts, and the upper
            // limit catches infinity.
            if (count.empty() || *stop != '\0' || !(v > 0.0) || v > 256.0)
                Fail(where, "bad step count in \"" + token + "\"");
            steps = static_cast<float>(v);
        }
        // A rest only moves the position and stores nothing, so a text made of rests alone ends in
        // the "holds no notes" error.
        if (pitches == "-") {
            at += steps;
            continue;
        }
        SynthRecipe::Note note;
        note.at = at;
        note.length = steps;
        size_t p = 0;
        // `<=` lets the loop see the empty name after a trailing plus: for "C5+" p reaches 3, the
        // size of the text, and the empty name is refused. With `<` it would pass as a plain C5.
        while (p <= pitches.size()) {
            const size_t plus = pitches.find('+', p);
            const std::string name = pitches.substr(p, plus == std::string::npos ? std::string::npos : plus - p);
            if (name == "x") {
                if (!ownPitch && !noise) Fail(where, "\"x\" needs the layer's \"freq\" or \"note\"");
                // The layer's pitch arrives untransposed, so the shift is applied here just as for
                // named notes. Noise may use "x" without a pitch; 440 then fills the entry so that
                // the note still holds one frequency.
                note.freqs.push_back(ownPitch.value_or(440.0f) * shift);
            } else if (auto f = SynthRecipe::NoteFrequency(name)) {
                note.freqs.push_back(*f * shift);
            } else {
                Fail(where, "\"" + name + "\" in \"" + token + "\" is no note (like C4, F#5, Bb3, x or -)");
            }
            if (plus == std::string::npos) break;
            p = plus + 1;
        }
        out.push_back(std::move(note));
        at += steps;
    }
    if (out.empty()) Fail(where, "holds no notes");
}

// The order matters: the wave comes first because noise may go without a pitch, and the layer's
// own pitch is settled before the notes because "x" refers to it.
SynthRecipe::Layer ReadLayer(const json& j, const std::string& where, int channels) {
    CheckKeys(j, where, {"wave",    "start",    "volume",  "pan",      "freq",      "note",  "duration",
                         "freqEnd", "notes",    "step",    "gate",     "transpose", "slide", "slideTime",
                         "duty",    "partials", "vibrato", "envelope", "filter",    "echo",  "repeat"});
    SynthRecipe::Layer l;
    l.wave = ReadWave(j, where);
    const bool noise = l.wave == SynthRecipe::Wave::Noise;
    l.start = Number(j, where, "start", 0.0f, 0.0f, 120.0f);
    l.volume = Number(j, where, "volume", 1.0f, 0.0f, 4.0f);
    l.pan = Number(j, where, "pan", 0.0f, -1.0f, 1.0f);
    // A pan of 0 is accepted in mono, since it asks for nothing that one channel cannot give.
    if (l.pan != 0.0f && channels != 2) Fail(Join(where, "pan"), "needs \"channels\": 2");
    l.slide = Number(j, where, "slide", 0.0f, -96.0f, 96.0f);
    // Stays negative when absent, which the "freqEnd" branch below tests before filling in the
    // duration.
    l.slideTime = Number(j, where, "slideTime", -1.0f, 0.001f, 60.0f);
    l.duty = Number(j, where, "duty", 0.5f, 0.05f, 0.95f);
    const float transpose = Number(j, where, "transpose", 0.0f, -48.0f, 48.0f);

    std::optional<float> ownPitch;
    if (j.contains("freq") && j.contains("note")) Fail(Join(where, "note"), "give either \"freq\" or \"note\"");
    // The key is known to exist here, so the default of 440 is not used.
    if (j.contains("freq")) ownPitch = Number(j, where, "freq", 440.0f, 10.0f, 20000.0f);
    if (j.contains("note")) {
        const std::string n = Text(j, where, "note");
        ownPitch = SynthRecipe::NoteFrequency(n);
        if (!ownPitch) Fail(Join(where, "note"), "\"" + n + "\" is no note (like C4, F#5, Bb3)");
    }

    const bool hasNotes = j.contains("notes"), hasDuration = j.contains("duration");
    // Equal flags mean both or neither was given, and either case is refused. Below this line
    // exactly one of them is true.
    if (hasNotes == hasDuration) Fail(where, "needs either \"notes\" (a sequence) or \"duration\" (a single tone)");
    if (hasDuration) {
        if (!ownPitch && !noise) Fail(where, "a single tone needs \"freq\" or \"note\"");
        const float duration = Number(j, where, "duration", 0.1f, 0.001f, 120.0f);
        // With a step of one second, the note's length in steps equals its duration in seconds,
        // and a gate of 1 holds it for the full length.
        l.step = 1.0f;
        l.gate = 1.0f;
        l.notes.push_back({0.0f, duration, {ownPitch.value_or(440.0f) * std::exp2(transpose / 12.0f)}});
        if (j.contains("freqEnd")) {
            if (!ownPitch) Fail(Join(where, "freqEnd"), "needs \"freq\" or \"note\" to glide from");
            const float to = Number(j, where, "freqEnd", 440.0f, 10.0f, 20000.0f);
            // The target becomes a slide in semitones and replaces a "slide" read above: 440 to
            // 220 gives -12. The ratio uses the pitch before transposing, so "transpose" moves
            // both ends: with 12 the same tone glides from 880 to 440.
            l.slide = 12.0f * std::log2(to / *ownPitch);
            // A "slideTime" written in the recipe wins; otherwise the glide takes the whole tone.
            if (l.slideTime < 0.0f) l.slideTime = duration;
        }
    } else {
        if (j.contains("freqEnd")) Fail(Join(where, "freqEnd"), "only for a single tone; use \"slide\" with notes");
        // operator[] on a const JSON object requires the key to exist; hasNotes must be true in
        // this branch, so it does.
        if (!j["notes"].is_string()) Fail(Join(where, "notes"), "must be a text like \"C5 E5:2 - G5\"");
        l.step = Number(j, where, "step", 0.25f, 0.001f, 30.0f);
        l.gate = Number(j, where, "gate", 0.9f, 0.01f, 4.0f);
        ReadNotes(j["notes"].get<std::string>(), Join(where, "notes"), ownPitch, noise, transpose, l.notes);
    }

    if (auto it = j.find("partials"); it != j.end()) {
        const std::string at = Join(where, "partials");
        if (l.wave != SynthRecipe::Wave::Sine) Fail(at, "only a sine layer has partials");
        if (!it->is_array() || it->empty() || it->size() > 16)
            Fail(at, "must be a list of 1 to 16 [ratio, amplitude] pairs");
        for (size_t k = 0; k < it->size(); ++k) {
            const json& p = (*it)[k];
            const std::string pa = at + "[" + std::to_string(k) + "]";
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                Fail(pa, "must be [ratio, amplitude]");
            const double ratio = p[0].get<double>(), amp = p[1].get<double>();
            // Stating the accepted range and negating it also refuses NaN, for which each
            // comparison is false.
            if (!(ratio > 0.0 && ratio <= 32.0)) Fail(pa, "ratio must be above 0 and at most 32");
            if (!(amp >= 0.0 && amp <= 4.0)) Fail(pa, "amplitude must be between 0 and 4");
            l.partials.push_back({static_cast<float>(ratio), static_cast<float>(amp)});
        }
    }
    if (auto it = j.find("vibrato"); it != j.end()) {
        const std::string at = Join(where, "vibrato");
        CheckKeys(*it, at, {"rate", "depth"});
        // An empty "vibrato" object gets 5 Hz and 0.2 semitones, while a layer without the object
        // keeps 0 for both.
        l.vibratoRate = Number(*it, at, "rate", 5.0f, 0.0f, 100.0f);
        l.vibratoDepth = Number(*it, at, "depth", 0.2f, 0.0f, 24.0f);
    }
    if (auto it = j.find("envelope"); it != j.end()) l.envelope = ReadEnvelope(*it, Join(where, "envelope"));
    if (auto it = j.find("filter"); it != j.end()) l.filter = ReadFilter(*it, Join(where, "filter"));
    if (auto it = j.find("echo"); it != j.end()) l.echo = ReadEcho(*it, Join(where, "echo"));
    if (auto it = j.find("repeat"); it != j.end()) l.repeat = ReadRepeat(*it, Join(where, "repeat"));
    return l;
}

}  // namespace

// Accepts a capital letter A to G, an optional # or b, an optional minus and exactly one octave
// digit. ReadLayer and ReadNotes turn nullopt into an error that names the field.
std::optional<float> SynthRecipe::NoteFrequency(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    static const int kBase[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G, semitones above C
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    // May leave the range 0 to 11 after an accidental, which the sum below absorbs: Cb4 gives 59,
    // the same as B3, and B#4 gives 72, the same as C5.
    int semis = kBase[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') ++semis, ++i;
    else if (name[i] == 'b') --semis, ++i;
    bool negative = false;
    // After an accidental the index can already be at the end, as in "C#", so the size is tested
    // before the character.
    if (i < name.size() && name[i] == '-') negative = true, ++i;
    // The length test comes first and guards the reads after it. One character must remain, so
    // "C#" and "C10" are both refused.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
    const int octave = (name[i] - '0') * (negative ? -1 : 1);
    // A4 gives (4 + 1) * 12 + 9 = 69, the reference for 440 Hz; C4 gives 60, nine semitones lower,
    // about 261.6 Hz.
    const int midi = (octave + 1) * 12 + semis;
    return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

// `error` is written only on failure. Only RecipeError is caught, so other exceptions, such as
// running out of memory, pass through to the caller.
std::optional<SynthRecipe> SynthRecipe::Parse(const nlohmann::json& doc, std::string& error) {
    try {
        CheckKeys(doc, "", {"channels", "length", "loop", "peak", "seed", "echo", "layers"});
        SynthRecipe r;
        const float ch = Number(doc, "", "channels", 1.0f, 1.0f, 2.0f);
        // The range check alone would let 1.5 through, and the cast would then quietly make it 1.
        if (ch != 1.0f && ch != 2.0f) Fail("channels", "must be 1 or 2");
        r.channels = static_cast<int>(ch);
        r.length = Number(doc, "", "length", -1.0f, 0.001f, 120.0f);
        if (auto it = doc.find("loop"); it != doc.end()) {
            if (!it->is_boolean()) Fail("loop", "must be true or false");
            r.loop = it->get<bool>();
        }
        // A negative length can only mean that the field was absent, because Number refuses a
        // written one.
        if (r.loop && r.length < 0.0f) Fail("length", "a loop needs its length");
        r.peak = Number(doc, "", "peak", r.peak, 0.01f, 1.0f);
        r.seed = static_cast<unsigned>(Number(doc, "", "seed", 1.0f, 0.0f, 1e9f));
        if (auto it = doc.find("echo"); it != doc.end()) r.echo = ReadEcho(*it, "echo");
        auto layers = doc.find("layers");
        if (layers == doc.end() || !layers->is_array() || layers->empty())
            Fail("layers", "a recipe needs a list of at least one layer");
        // Every layer is synthesised for the whole sound: a long list would take minutes to render.
        if (layers->size() > 32) Fail("layers", "at most 32 layers");
        // The index becomes part of the path, so a bad filter type in the third layer is reported
        // under "layers[2].filter.type".
        for (size_t i = 0; i < layers->size(); ++i)
            r.layers.push_back(ReadLayer((*layers)[i], "layers[" + std::to_string(i) + "]", r.channels));
        return r;
    } catch (const RecipeError& e) {
        error = e.what();
        return std::nullopt;
    }
}

}  // namespace eng
