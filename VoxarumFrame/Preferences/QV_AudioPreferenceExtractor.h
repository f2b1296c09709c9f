#pragma once
// Feeds the engine preferences of the preference file ("AudioPrefs" lines) into an engine store's current
// values; every other line is left to the editor store.

#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "VoxarumFrame/Preferences/QV_PreferencesAudio.h"

class AudioPreferenceExtractor : public QV_IPreferencesStorage {
public:
    explicit AudioPreferenceExtractor(QV_PreferencesAudio::CurrentValues* items) : items_(items) {}

    // Only engine preferences (kind 3): a known key with a known value name replaces the current value; anything
    // else is logged and changes nothing.
    void setPreference(const char* group, const char* key, const char* value, int typeId, int kind,
                       bool write) override;
    const char* getPreference(const char* group, const char* key, int typeId) override { return nullptr; }
    void setAuthor(const char* text) override {}

private:
    QV_PreferencesAudio::CurrentValues* items_;
};
