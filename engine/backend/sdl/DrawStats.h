#pragma once
#include <string>
#include <vector>

namespace eng::backend {

// What one drawn frame spent its draw calls on, by pass. `labels`, when asked for, names each
// scene draw ("mesh | material x instances"): a tool for finding what to batch, off by default
// because it allocates.
struct DrawStats {
    int sky = 0;
    int opaque = 0;
    int shadows = 0;
    int transparent = 0;
    int particles = 0;
    int effect = 0;
    int ui = 0;
    int total() const { return sky + opaque + shadows + transparent + particles + effect + ui; }
    std::vector<std::string> labels;
};

}  // namespace eng::backend
