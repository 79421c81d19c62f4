// The browser build reads no PNG files of its own (no libpng there): every picture is refused
// with the reason, and whatever shows it goes on without it.
#ifdef __EMSCRIPTEN__
#include "engine/core/platform/PngReader.h"

namespace eng {

namespace {
constexpr const char* kNoReader = "this build reads no PNG pictures";
}

bool PngReader::Probe(std::string_view, const Limits&, int&, int&, std::string& error) {
    error = kNoReader;
    return false;
}

std::optional<DecodedImage> PngReader::Decode(std::string_view, const Limits&, std::string& error) {
    error = kNoReader;
    return std::nullopt;
}

std::future<PngReader::Result> PngReader::DecodeAsync(std::string, Limits) {
    return std::async(std::launch::deferred, [] {
        Result r;
        r.error = kNoReader;
        return r;
    });
}

}  // namespace eng
#endif
