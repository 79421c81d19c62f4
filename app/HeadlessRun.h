#pragma once
#include "app/CommandLine.h"

// The headless driver (`aisle-dash --headless`): plays a script on the real scenes, writes the
// trace, and can end with a screenshot, the saved preferences or the world's fingerprint.
// Returns the process's exit status.
int RunHeadless(const CommandLine& cl, const char* argv0);
