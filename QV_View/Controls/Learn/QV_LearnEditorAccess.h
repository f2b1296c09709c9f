#pragma once
// The control base's doors for the MIDI-assignment and MIDI-learn views: the editor-side MIDI assignments (null
// without an editor), reading them again from the assignment file, adding a parameter to the armed MIDI-learn
// targets, and ending MIDI learn.
class MidiAssignMap;
class QV_ViewControl;
struct QV_ParameterInfo;

namespace QV_ControlEditorAccess {

MidiAssignMap* midiAssignMap(const QV_ViewControl& control);
void reloadMidiAssignments(const QV_ViewControl& control);
void addMidiLearn(const QV_ViewControl& control, QV_ParameterInfo* parameter);
void cancelMidiLearn(const QV_ViewControl& control);

}  // namespace QV_ControlEditorAccess

namespace QV_ControlEditorAccess {

// Arms MIDI learn for the one parameter, dropping any other armed target.
void selectMidiLearn(const QV_ViewControl& control, QV_ParameterInfo* parameter);

}  // namespace QV_ControlEditorAccess
