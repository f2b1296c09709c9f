#pragma once
// The window a plug-in interface's editor opens in: a child of the host's X11 window, or, for a host that gives
// no parent (offline hosts and tests), an offscreen surface. When the X server cannot make the child the editor
// still opens offscreen, with the reason logged, rather than failing the host's call.
#include <cstdint>
#include <memory>

namespace Platform::AppKit {
class NativeWindow;
}

std::unique_ptr<Platform::AppKit::NativeWindow> QV_makePluginEditorWindow(uint64_t parent, float width, float height);
