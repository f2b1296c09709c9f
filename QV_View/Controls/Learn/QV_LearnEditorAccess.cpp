/*
 * Leads from a control through its host to the editor's MIDI functions; without a host the calls
 * do nothing, and the assignment map is null.
 */
#include "QV_View/Controls/Learn/QV_LearnEditorAccess.h"

#include "QV_View/Controls/Base/QV_ControlHost.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"

namespace QV_ControlEditorAccess {

MidiAssignMap* midiAssignMap(const QV_ViewControl& control) {
    QV_ControlHost* editor = control.getHost();
    QV_PreferencesView* preferences = editor ? editor->getPreferencesView() : nullptr;
    return preferences ? preferences->getMidiAssignMap() : nullptr;
}

void reloadMidiAssignments(const QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->loadMidiAssignFile();
}

// The target is passed on by its ParamID, not by pointer, and a null parameter is ignored. Targets
// are added one by one, and nothing here drops earlier ones.
void addMidiLearn(const QV_ViewControl& control, QV_ParameterInfo* parameter) {
    if (QV_ControlHost* editor = control.getHost(); editor && parameter) editor->addMidiLearnTarget(parameter->ParamID);
}

void cancelMidiLearn(const QV_ViewControl& control) {
    if (QV_ControlHost* editor = control.getHost()) editor->resetMidiLearn();
}

}  // namespace QV_ControlEditorAccess
