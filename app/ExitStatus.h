#pragma once

// The binary's exit statuses (the driver contract lists them).
constexpr int kExitOk = 0;
constexpr int kExitInternal = 1;  // an internal failure: no content, no window, a scene that would not load
constexpr int kExitUsage = 2;     // a bad command line or script, or a trace or dump not written in full
