#pragma once
// The editor-side preference store of one product, shared by all its editors in the process: every line of the
// preference file, the editor's own choices, the engine preferences the engine reports back ("AudioPrefs") and the
// defaults that editor scripts declare. Stores are found by name in a process-wide table of 32; the editor's view
// manager creates, feeds, writes and destroys them. Main thread only; nothing here locks except the file writer.

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "VoxarumFrame/Preferences/QV_PreferenceEntry.h"
#include "VoxarumFrame/Objects/QV_Object.h"

class MidiAssignMap;
class QV_IParameterProvider;
class QV_View_IPreferenceListener;
struct QV_ProcessDescription;

// A preference's user-interface description, made by the view manager: its name and menu texts.
struct QV_PreferenceUIDescription {
    const char* name = nullptr;
    const char (*texts)[QV_PreferenceEntry::kTextSize] = nullptr;
    int32_t count = 0;
};

class QV_PreferencesView : public QV_Object {
public:
    static constexpr int kMaxInstances = 32;
    static constexpr int kNameSize = 32;
    static constexpr int kReceivedMessage = 192;

    // The store of that name, created when there is none yet; null when all 32 slots are taken.
    static QV_PreferencesView* getInstance(const char* name);
    static void destroy(QV_PreferencesView* store);
    static int getInstanceCount();

    // The process-wide author text written as the file's first line (at most 126 characters); cleared whenever a
    // store is created. A text the file could not read back is refused with a log line.
    static void setAuthor(const char* text);
    static const char* getAuthor();

    // Stores a value, creating the entry when (typeId, group, key) is new. With write, and unless a load is
    // running, the main list is written to the preference file; with notify, the entry's listeners are told.
    // Texts longer than 31 characters are cut with a log line; texts the file could not read back are refused.
    void setPreference(const char* group, const char* key, const char* value, int typeId, int kind,
                       const QV_ProcessDescription* description, bool write, bool notify);
    // The entry's value text, or null.
    const char* findPreference(const char* group, const char* key, int typeId);
    // definition: any record whose first member is a 32-byte group text.
    QV_PreferenceEntry* findPreferenceOf(const void* definition, const char* key, int typeId);
    int getNumberOfPreferences() const;
    // The entry at that position of the main list, or null outside it.
    QV_PreferenceEntry* getPreferenceAt(int index);

    void setPreferenceUIInf(QV_PreferenceEntry* entry, const QV_PreferenceUIDescription* description);
    void registerListenerToPreference(QV_PreferenceEntry* entry, QV_View_IPreferenceListener* listener);
    void unregisterListenerToPreference(QV_PreferenceEntry* entry, QV_View_IPreferenceListener* listener);

    // Writes the main list to the product's preference file, whether or not a load is running.
    void writePreferences(const QV_ProcessDescription& description, const char* author);
    // Appends the "DEFAULT" block of the second list to an editor script being written.
    void writeDefaultProperties(std::FILE* file);

    // The editor side's assignment map, created empty on first call.
    MidiAssignMap* getMidiAssignMap();
    bool loadMidiAssignMap(const boost::filesystem::path& path, QV_IParameterProvider* provider);

    const char* name() const { return name_; }

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    const char* getName() const override;

private:
    explicit QV_PreferencesView(const char* name);
    ~QV_PreferencesView() override;

    QV_PreferenceEntry* findEntry(const char* group, const char* key, int typeId);
    void writeFile(const QV_ProcessDescription& description, const char* author);

    char name_[kNameSize] = {};
    std::unique_ptr<MidiAssignMap> midiAssignMap_;
    QV_PreferenceEntry* mainList_ = nullptr;
    QV_PreferenceEntry* secondList_ = nullptr;
};
