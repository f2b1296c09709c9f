#pragma once
// The doors the preset views use to reach the editor beside the control base's own: the wheel's direction
// settings, the clipboard of one copy or paste operation (and the copy and paste keys both views share), and
// arming a drag. Each does nothing (or answers null or false) for a control without an editor.
#include <memory>

#include "VoxarumFrame/Geometry/vecT.h"

class ModulePresetList;
class QV_ViewControl;
namespace QV::Copy {
class Session;
}
namespace QV::Paste {
class Session;
}

namespace QV_PresetViewsEditorAccess {

// Whether the device reports wheel deltas inverted (the editor's normalising step negates both).
bool isWheelInverted(const QV_ViewControl& control);
// Whether vertical wheel steps scroll sideways inverted ("Scroll Horizontal").
bool isScrollHorizontalInverted(const QV_ViewControl& control);
// A copy session writes the system clipboard when released; a paste session reads it when made.
std::shared_ptr<QV::Copy::Session> copySession(const QV_ViewControl& control);
std::shared_ptr<QV::Paste::Session> pasteSession(const QV_ViewControl& control);
// The control becomes the source of a drag that starts when the pointer moves on from the point; nothing with an
// editor that starts no drags.
void armDrag(QV_ViewControl& control, vecT<float> point);
// The copy key: the list's selected preset files onto the system clipboard; false (not handled) when none is
// selected or the library is not ready.
bool copySelectedPresets(const QV_ViewControl& control, ModulePresetList& list);
// The paste key: the system clipboard into the list's selected folder; false while the library is not ready.
bool pasteIntoSelectedFolder(const QV_ViewControl& control, ModulePresetList& list);
// A point of the editor in window coordinates; unchanged without an editor.
vecT<float> localToGlobal(const QV_ViewControl& control, vecT<float> point);

}  // namespace QV_PresetViewsEditorAccess
