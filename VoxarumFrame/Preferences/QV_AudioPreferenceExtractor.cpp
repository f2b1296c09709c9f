/*
 * Selects engine preference values by name while a preference file is read: it walks the store's
 * slots, finds the one whose current value has the key and replaces its pointer.
 */
#include "VoxarumFrame/Preferences/QV_AudioPreferenceExtractor.h"

#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// Has to match the kind that QV_Preferences::readProperty passes for the group "AudioPrefs".
constexpr int kEngineKind = 3;
}

void AudioPreferenceExtractor::setPreference(const char* group, const char* key, const char* value, int typeId,
                                             int kind, bool write) {
    if (kind != kEngineKind || !key || !value) return;
    if (items_) {
        for (std::atomic<AudioPrefEnum*>& item : *items_) {
            AudioPrefEnum* current = item.load(std::memory_order_acquire);
            if (!current || current->getKey() != key) continue;
            if (AudioPrefEnum* chosen = current->findValue(value)) {
                // One pointer is swapped atomically, so a concurrent reader gets the old value
                // object or the new one, never a mixture.
                item.store(chosen, std::memory_order_release);
                return;
            }
            QV_STD::printMessage(
                "Warning! AudioPreferenceExtractor::setPreference didn't find matching preference value for \"%s\"",
                value);
        }
    }
    QV_STD::printMessage("Warning! AudioPreferenceExtractor::setPreference didn't find matching preference for \"%s\"",
                         key);
}
