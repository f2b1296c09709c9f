#pragma once
// Controls that cover the editor for a while (a drag across it, a pane shown over it) hide the editor script's
// overlay panes for that time and show again exactly the ones they hid. Main thread only.
#include <cstdint>

class QV_ControlHost;

// The caller's three state bytes, all 0 at first: [0] "GeneralLinkOVL", [1] "PresetBrowserOVL", [2] "TagPane";
// a byte is 1 while this caller keeps its pane hidden. Suspending hides a visible pane and sets its byte;
// releasing shows a hidden pane whose byte is set and clears the byte. Missing panes are skipped, and a pane that
// someone else showed or hid meanwhile is left alone.
void suspendOverlayPanes(uint8_t state[3], bool suspend, QV_ControlHost* host);
