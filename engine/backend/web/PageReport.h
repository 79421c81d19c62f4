#pragma once

namespace eng::backend {

// Figures the page can read (tools/web/bench.py): what each frame cost the game, its update and
// its drawing, in milliseconds: Module.aisleFrames = {count, totalMs, maxMs}.
class PageReport {
public:
    static void FrameCost(double ms);
};

}  // namespace eng::backend
