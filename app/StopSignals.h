#pragma once

// SIGINT and SIGTERM as a request to stop: the run ends at the next frame boundary instead of
// mid-frame, so the trace, the saved data and the window close cleanly. SDL's own handlers are
// turned off (the platform asks for that), since they only queue a quit event that a headless
// run never reads.
void InstallStopSignals();
// A file size limit (ulimit -f) or a file grown past what the system allows would otherwise
// end the game with SIGXFSZ in the middle of a save; ignored, such a write fails with EFBIG
// and counts as a failed save like any other. Called first thing at start-up.
void IgnoreFileSizeSignal();
bool StopRequested();
// The signal that asked (0 if none).
int StopSignal();
// Ends the process the way the signal would have by default (status 128 + signal).
[[noreturn]] void EndByStopSignal();
