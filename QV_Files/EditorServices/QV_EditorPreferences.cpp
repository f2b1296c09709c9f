/*
 * Fetches the MIDI assignments from the preference store afresh on each call, keeping no pointer.
 */
#include "QV_Files/EditorServices/QV_EditorPreferences.h"

#include "VoxarumFrame/Preferences/QV_PreferencesView.h"

MidiAssignMap* QV_EditorPreferences::midiAssignMap() {
    QV_PreferencesView* store = getPreferencesView();
    return store ? store->getMidiAssignMap() : nullptr;
}
