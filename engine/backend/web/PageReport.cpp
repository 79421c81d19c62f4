/*
 * Adds up the cost of frames in a page-side object, made on the first report, keeping count, sum
 * and largest value.
 */
#include "engine/backend/web/PageReport.h"

#include <emscripten.h>

namespace eng::backend {

namespace {
EM_JS(void, aisle_report_frame, (double ms), {
    var f = Module.aisleFrames || (Module.aisleFrames = {count: 0, totalMs: 0, maxMs: 0});
    f.count += 1;
    f.totalMs += ms;
    if (ms > f.maxMs) f.maxMs = ms;
});
}  // namespace

void PageReport::FrameCost(double ms) { aisle_report_frame(ms); }

}  // namespace eng::backend
