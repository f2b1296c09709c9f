#pragma once
// The walks of MIDI-learn mode over the control tree: which controls the learn overlay serves, and which of a
// control's parameters a MIDI controller can be learned for.
#include <cstdint>
#include <vector>

class QV_ViewControl;
struct QV_ParameterInfo;

namespace QV_LearnControlWalks {

// Appends every visible control of the tree below `root` (root included) whose Z layer is at most `maxZLayer`
// and that is the topmost control at its own centre, as `root` finds it. Depth first, in tree order.
void collectMidiLearnControls(QV_ViewControl* root, int32_t maxZLayer, std::vector<QV_ViewControl*>& out);
// The control's editable parameters that can take a MIDI controller (a control link: both partners').
void collectLearnableParameters(QV_ViewControl& control, std::vector<QV_ParameterInfo*>& out);

}  // namespace QV_LearnControlWalks
