#pragma once
// The AudioUnit editor's set-up of its native view: for this interface the view creates and owns its view
// interface and view manager itself (the other interfaces hand it a view manager they keep).
#include <memory>

#include "Platform/ausdk/AUTypes.h"

namespace Platform::AppKit {
class NativeWindow;
}
class QV_LinuxView;

// The editor of the unit over the window: a view that owns the window, the unit's view interface and its view
// manager, sized to the editor's frame and told the host's current preset name.
std::unique_ptr<QV_LinuxView> QV_CocoaView_create(std::unique_ptr<Platform::AppKit::NativeWindow> window,
                                                  AudioUnit unit);
