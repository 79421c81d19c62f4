// The browser build has no libpng: downloaded pictures go through our own decoder, with the same
// limits. The page has no threads, so "off the main loop" is done at once here.
#include "engine/core/platform/PngReader.h"

#include "engine/core/platform/PngDecoder.h"

namespace eng {

std::optional<DecodedImage> PngReader::Decode(std::string_view bytes, const Limits& limits, std::string& error) {
    return PngDecoder::Decode(bytes, limits, error);
}

bool PngReader::Probe(std::string_view bytes, const Limits& limits, int& width, int& height, std::string& error) {
    return PngDecoder::Probe(bytes, limits, width, height, error);
}

std::future<PngReader::Result> PngReader::DecodeAsync(std::string bytes, Limits limits) {
    std::promise<Result> promise;
    Result r;
    r.image = Decode(bytes, limits, r.error);
    promise.set_value(std::move(r));
    return promise.get_future();
}

}  // namespace eng
