// The browser build has no libpng: downloaded pictures are refused with a reason, and the game
// shows what it shows when a download fails (the pictures are extras: cross-promotion icons).
#include "engine/core/platform/PngReader.h"

namespace eng {

std::optional<DecodedImage> PngReader::Decode(std::string_view, const Limits&, std::string& error) {
    error = "the browser build decodes no downloaded PNG pictures";
    return std::nullopt;
}

bool PngReader::Probe(std::string_view, const Limits&, int&, int&, std::string& error) {
    error = "the browser build decodes no downloaded PNG pictures";
    return false;
}

std::future<PngReader::Result> PngReader::DecodeAsync(std::string bytes, Limits limits) {
    std::promise<Result> promise;
    Result r;
    r.image = Decode(bytes, limits, r.error);
    promise.set_value(std::move(r));
    return promise.get_future();
}

}  // namespace eng
