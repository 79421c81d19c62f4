#pragma once
#include <cstddef>

namespace eng {

// What every content file is held to. A file beyond a limit is refused with a content error that
// names the file (and, inside scenes and templates, the object path and field), so no file can make
// a load take minutes, gigabytes or the whole stack. Our own content stays far below each of them.
struct ContentLimits {
    static constexpr size_t kMaxFileBytes = 8u << 20;         // one JSON file
    static constexpr int kMaxJsonDepth = 128;                 // arrays and objects inside one another, in one file
    static constexpr int kMaxObjectDepth = 32;                // objects inside objects ("children")
    static constexpr int kMaxTemplateDepth = 8;               // templates built from templates built from ...
    static constexpr size_t kMaxListEntries = 4096;           // entries of any one list (children, components, fields)
    static constexpr size_t kMaxObjectsPerFile = 4096;        // object entries in one scene or template file
    static constexpr size_t kMaxObjectsBuiltPerFile = 65536;  // objects it builds, template copies included
    static constexpr double kMaxMagnitude = 1e6;  // any number of a scene or template (positions, speeds, ...)
};

}  // namespace eng
