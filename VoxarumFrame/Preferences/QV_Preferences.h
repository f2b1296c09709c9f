#pragma once
// The preference file of a product: "com.<manufacturer>.<sub>.Preferences.txt" in the maker's folder, one
// "V_PROPERTY" statement per line (the author, then "Preference" lines whose value is "group:key:value"). Both
// preference stores read it through QV_IPreferencesStorage; only the editor store writes it.
//
// One process-wide lock serialises loading against writing; while a load runs, the loading flag keeps the
// editor store from writing (it would otherwise wait on the lock the loader holds).

#include <cstddef>
#include <functional>
#include <string>

struct QV_PreferenceEntry;
struct QV_ProcessDescription;

// What the reader hands every property to; each store (or an adapter in front of it) implements it.
class QV_IPreferencesStorage {
public:
    // Overrides store one property; write false asks them not to rewrite the file.
    virtual void setPreference(const char* group, const char* key, const char* value, int typeId, int kind,
                               bool write) = 0;
    // Overrides return the stored value text, or null.
    virtual const char* getPreference(const char* group, const char* key, int typeId) = 0;
    // Overrides remember the author text.
    virtual void setAuthor(const char* text) = 0;

protected:
    ~QV_IPreferencesStorage() = default;
};

namespace QV_Preferences {

inline constexpr const char* kCurrentFileFormat = "com.%s.%s.Preferences.txt";
inline constexpr const char* kOlderFileFormat = "com.%s.%s.UIprefs.txt";
inline constexpr size_t kFileNameSize = 512;
inline constexpr int kMaxLineLength = 255;
inline constexpr int kAuthorSize = 128;  // at most 126 characters
// Larger files are refused unread: a real preference file stays far below this.
inline constexpr size_t kMaxFileSize = 1u << 20;

// Reads the current file into the storage, or the older file when the current one cannot be read.
void loadPreferences(const QV_ProcessDescription& description, QV_IPreferencesStorage& storage);
// True when the file was read whole.
bool readPreferenceFile(const char* fileName, const QV_ProcessDescription& description,
                        QV_IPreferencesStorage& storage);
// Parses the statement(s) of one line; length is the number of characters plus one.
void setPreferencesFromText(const char* line, int length, QV_IPreferencesStorage& storage);
// Splits "group:key:value" at the colons not preceded by a backslash (a leading colon never splits; backslashes
// stay) and stores the property with kind 3 for the group "AudioPrefs", else 0.
bool readProperty(int typeId, const char* valueText, QV_IPreferencesStorage& storage);
// Replaces the file with the author line and one line per entry of the list (first entry, then next); false when
// the file could not be written (the reason is logged, the old file stays).
bool writePreferenceFile(const char* fileName, const QV_PreferenceEntry* first,
                         const QV_ProcessDescription& description, const char* author);

// The current or older file name of a product, into a kFileNameSize buffer.
void formatFileName(char* target, const char* format, const QV_ProcessDescription& description);

// Tests only: called with the file's path once a read has opened it, before anything is read.
void setOpenedObserverForTesting(std::function<void(const std::string& path)> observer);

// True while loadPreferences runs (any thread may ask).
bool isLoading();

// Whether a text survives a write and a read of a quoted attribute unchanged: no quote, no "//" or "/*", no tab,
// "=" or line break.
bool isAttributeText(const char* text);
// Whether group, key and value, joined with colons, split back into the same three texts.
bool splitsBackAsWritten(const char* group, const char* key, const char* value);

}  // namespace QV_Preferences
