#pragma once
// The disk reading layer as a whole: the run state of the scan and of its dialog, reset in one
// call.

// The layer's run state as the program begins: no path volume, nothing unlisted, no last volume.
void ResetScanRunState();
