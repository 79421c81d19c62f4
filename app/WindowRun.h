#pragma once
#include "app/CommandLine.h"

// The game in its window: frames at the display's pace until the player closes it.
// Returns the process's exit status.
int RunWindow(const CommandLine& cl, const char* argv0);
