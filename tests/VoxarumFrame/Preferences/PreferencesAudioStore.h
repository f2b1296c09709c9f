/*
 * makeDescription() builds a product description in which only the sub name and the two flags
 * vary. ScopedStore passes such a description to QV_PreferencesAudio::create(), lends the pointer
 * out through -> and get(), and gives it back to destroy() in its destructor.
 */
#pragma once
// An engine preference store for one test: a product of its own (so no other test shares the store), destroyed
// at the end.
#include <cstring>
#include <string>

#include "VoxarumFrame/Preferences/QV_PreferencesAudio.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

inline QV_ProcessDescription makeDescription(const char* sub, bool hasModSources = true, bool isSynth = true) {
    QV_ProcessDescription description;
    std::strncpy(description.name, "Pindra3", sizeof description.name - 1);
    std::strncpy(description.manufacturer, "Quill", sizeof description.manufacturer - 1);
    std::strncpy(description.main, "Talvin", sizeof description.main - 1);
    std::strncpy(description.sub, sub, sizeof description.sub - 1);
    description.hasModSources = hasModSources;
    description.isSynth = isSynth;
    return description;
}

class ScopedStore {
public:
    // create() returns null once the table of stores is full, so get() can be null here.
    explicit ScopedStore(const QV_ProcessDescription& description)
        : store_(QV_PreferencesAudio::create(description)) {}
    ~ScopedStore() { QV_PreferencesAudio::destroy(store_); }
    // A copy would hand the same pointer to destroy() a second time.
    ScopedStore(const ScopedStore&) = delete;
    ScopedStore& operator=(const ScopedStore&) = delete;
    QV_PreferencesAudio* operator->() const { return store_; }
    QV_PreferencesAudio* get() const { return store_; }

private:
    QV_PreferencesAudio* store_;
};
