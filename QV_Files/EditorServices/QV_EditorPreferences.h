#pragma once
// The editor's preferences, one door for everything the editor holds: the preset library's lists and the
// editor's controls read and write a preference, listen to its changes and give the preferences table its menu
// texts here (reached as preferences() from the preset library's door or a control's host). The view manager
// answers it over its preference store; an editor without a store (the detached host) reads nothing and writes
// nowhere. The one table of the editor's preference keys is QV_View/Objects/QV_PreferenceKeys.h. Main thread only.
#include <cstdint>

class MidiAssignMap;
class QV_PreferencesView;
class QV_View_IPreferenceListener;

class QV_EditorPreferences {
public:
    // The stored text of a preference; null when none is stored or there is no store.
    virtual const char* getPreferenceValue(const char* section, const char* key, int number) = 0;
    // Stores a preference and tells its listeners; with write, the preference file is written too.
    virtual void setPreferenceValue(const char* section, const char* key, const char* value, int number, int kind,
                                    bool write) = 0;
    // The same store without telling the listeners: for a value the listener reported itself, or one whose
    // listener would rebuild the asking control.
    virtual void setPreferenceValueWithoutListeners(const char* group, const char* key, const char* value, int type,
                                                    int kind, bool write) = 0;
    virtual void registerPreferenceListener(const char* domain, const char* name, int kind,
                                            QV_View_IPreferenceListener* listener) = 0;
    virtual void unregisterPreferenceListener(const char* domain, const char* name, int kind,
                                              QV_View_IPreferenceListener* listener) = 0;
    // The value texts the preferences table offers for a preference: from a control's descriptor, or a list.
    virtual void setPreferenceGUIInfo(const char* domain, const char* name, int kind, const void* descriptor) = 0;
    virtual void setPreferenceGUIInfo(const char* group, const char* key, int type, const char (*texts)[32],
                                      int32_t count) = 0;
    // How value hints convert units, as the user chose ("Convert Units").
    virtual int32_t getConvertUnitsMode() = 0;
    // The editor's preference store; null when the editor has none.
    virtual QV_PreferencesView* getPreferencesView() = 0;

    // --- Built on the calls above.
    // The editor-side MIDI assignments; null without a preference store.
    MidiAssignMap* midiAssignMap();

protected:
    ~QV_EditorPreferences() = default;
};
