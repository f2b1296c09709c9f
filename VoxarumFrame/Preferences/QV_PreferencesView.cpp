/*
 * Holds the editor side's preferences in named stores, each with two linked lists of entries and a
 * MIDI assignment map. setPreference is the way in: it cuts and checks the texts, updates or adds
 * an entry, and then, if asked, writes the main list to the preference file and tells the
 * listeners of an existing entry. The main list is saved through writeFile, the second through
 * writeDefaultProperties. The author text and the table of stores are shared by the whole process,
 * and both are used without a lock, so calls must not overlap.
 */
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "VoxarumFrame/Preferences/QV_View_IPreferenceListener.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_Trace.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {

QV_PreferencesView* instances[QV_PreferencesView::kMaxInstances] = {};
int instanceCount = 0;
// One text for all stores. setPreference writes it into the file; writePreferences uses the author
// its caller passes instead.
char author[QV_Preferences::kAuthorSize] = {};

constexpr size_t kMaxText = QV_PreferenceEntry::kTextSize - 1;

// A 31-character copy of a text, and whether the text had to be cut.
struct FieldText {
    char text[QV_PreferenceEntry::kTextSize] = {};
    bool cut = false;

    // Looks one character past the limit to detect a cut: 31 characters give length 31 and no cut,
    // while 40 give length 32, so cut is set and 31 are copied. The zeroed array supplies the
    // terminator. source must not be null.
    explicit FieldText(const char* source) {
        const size_t length = strnlen(source, kMaxText + 1);
        cut = length > kMaxText;
        std::memcpy(text, source, std::min(length, kMaxText));
    }
};

void logCut(const char* source) {
    QV_STD::printMessage("QV_PreferencesView::setPreference: '%s' cut to 31 characters", source);
}

// next is read first because the entry is gone after the delete. Entries do not delete their
// successors, so a list has to be freed through this function.
void deleteEntryList(QV_PreferenceEntry* entry) {
    while (entry) {
        QV_PreferenceEntry* next = entry->next;
        delete entry;
        entry = next;
    }
}

// All three parts must match, so the same group and key can exist once per typeId.
QV_PreferenceEntry* searchList(QV_PreferenceEntry* entry, const char* group, const char* key, int typeId) {
    for (; entry; entry = entry->next) {
        if (entry->typeId == typeId && std::strcmp(entry->group, group) == 0 && std::strcmp(entry->key, key) == 0)
            return entry;
    }
    return nullptr;
}

void writePiece(std::FILE* file, const std::string& text) { std::fwrite(text.data(), 1, text.size(), file); }

}  // namespace

QV_PreferenceEntry::~QV_PreferenceEntry() {
    // The block came from QV_ALLOCATE and has to go back through QV_FREE, not delete.
    if (uiTexts) QV_FREE(uiTexts);
}

// Returns the store of that name, making it on first use; null counts as the empty name. The
// result is null when all slots are taken.
QV_PreferencesView* QV_PreferencesView::getInstance(const char* name) {
    if (!name) name = "";
    // Stores keep the first 31 characters of their name, so a longer name finds the store it created.
    const FieldText wanted(name);
    for (QV_PreferencesView* store : instances) {
        if (store && std::strcmp(store->name_, wanted.text) == 0) {
            QV_STD::printMessage("found existing QV_PreferencesView");
            return store;
        }
    }
    QV_PreferencesView** slot = std::find(std::begin(instances), std::end(instances), nullptr);
    if (slot == std::end(instances)) {
        QV_STD::printMessage("ERROR more than %d %s QV_PreferencesView instances!", kMaxInstances, name);
        return nullptr;
    }
    QV_PreferencesView* store = new QV_PreferencesView(name);
    QV_STD::printMessage("new instance of QV_PreferencesView created for %s # %d, %d", store->name_, instanceCount,
                         static_cast<int>(reinterpret_cast<uintptr_t>(store)));
    // Making a store empties the author shared by all stores, so call setAuthor after the
    // getInstance call that creates one. Finding an existing store leaves the author alone.
    author[0] = 0;
    *slot = store;
    return store;
}

void QV_PreferencesView::destroy(QV_PreferencesView* store) {
    for (QV_PreferencesView*& slot : instances) {
        // The null test is needed because a null store would otherwise match the first free slot.
        if (!store || slot != store) continue;
        QV_STD::printMessage("QV_PreferencesView::destroy instance destroyed");
        if (store->registry) store->registry->unregisterObject(store);
        delete store;
        slot = nullptr;
        return;
    }
}

int QV_PreferencesView::getInstanceCount() { return instanceCount; }

void QV_PreferencesView::setAuthor(const char* text) {
    if (!text) text = "";
    // The full text is checked before it is cut, and a refused text leaves the previous author in
    // place.
    if (!QV_Preferences::isAttributeText(text)) {
        QV_STD::printMessage("QV_PreferencesView::setAuthor: refused '%s', the preference file can't hold it", text);
        return;
    }
    const size_t length = strnlen(text, QV_Preferences::kAuthorSize - 2);
    std::memcpy(author, text, length);
    author[length] = 0;
}

const char* QV_PreferencesView::getAuthor() { return author; }

QV_PreferencesView::QV_PreferencesView(const char* name) : QV_Object(nullptr) {
    QV_STD::strcpy32(name_, name);
    ++instanceCount;
}

QV_PreferencesView::~QV_PreferencesView() {
    --instanceCount;
    QV_STD::printTrace("QV_PreferencesView::~QV_PreferencesView(), instanceCount after destruction: %d",
                       instanceCount);
    midiAssignMap_.reset();
    // Entry pointers and value texts handed out by the find methods and getPreferenceAt end here,
    // so views must have dropped them.
    deleteEntryList(mainList_);
    deleteEntryList(secondList_);
    mainList_ = secondList_ = nullptr;
    QV_STD::printTrace("QV_PreferencesView::~QV_PreferencesView(), all preference entries in this instance deleted");
}

// The main list comes first and hides an equal entry in the second. Group and key are compared as
// given, so they must have the stored form of at most 31 characters; setPreference passes its cut
// copies for this reason. An empty main list is logged, but the second is still searched.
QV_PreferenceEntry* QV_PreferencesView::findEntry(const char* group, const char* key, int typeId) {
    if (!mainList_) QV_STD::printMessage("QV_PreferencesView::getSetupPreferences: NO PREFS LOADED");
    if (QV_PreferenceEntry* entry = searchList(mainList_, group, key, typeId)) return entry;
    return searchList(secondList_, group, key, typeId);
}

// Sets the value of an existing entry or adds a new one. A null text ends the call silently, an
// overlong one is cut with a log line, and a text the file format cannot hold is refused before
// anything changes.
void QV_PreferencesView::setPreference(const char* group, const char* key, const char* value, int typeId, int kind,
                                       const QV_ProcessDescription* description, bool write, bool notify) {
    if (!group || !key || !value) return;
    const FieldText groupText(group), keyText(key), valueText(value);
    if (groupText.cut) logCut(group);
    if (keyText.cut) logCut(key);
    if (valueText.cut) logCut(value);
    // Script defaults are written as separate attributes, preference-file entries joined by colons.
    const bool storable = QV_PreferenceEntry::isMainListKind(kind)
                              ? QV_Preferences::splitsBackAsWritten(groupText.text, keyText.text, valueText.text)
                              : QV_Preferences::isAttributeText(groupText.text) &&
                                    QV_Preferences::isAttributeText(keyText.text) &&
                                    QV_Preferences::isAttributeText(valueText.text);
    if (!storable) {
        QV_STD::printMessage("QV_PreferencesView::setPreference: refused '%s:%s:%s', the preference file can't hold it",
                             groupText.text, keyText.text, valueText.text);
        return;
    }

    // While a preference file is being loaded, a write could replace it with a list that is only
    // partly filled. Without a description there is no file name to write to.
    const bool mayWrite = write && !QV_Preferences::isLoading() && description;
    if (QV_PreferenceEntry* entry = findEntry(groupText.text, keyText.text, typeId)) {
        // Overwrites the text in place, so pointers from findPreference stay valid and show the
        // new value. The entry keeps its kind and its list, whatever kind was passed.
        std::memcpy(entry->value, valueText.text, sizeof entry->value);
        // Written before the listeners are told, so one that reads the file finds the new value.
        if (mayWrite) writeFile(*description, author);
        if (notify) {
            // A listener may register or unregister listeners while it is told.
            const std::vector<QV_View_IPreferenceListener*> listeners = entry->listeners;
            for (QV_View_IPreferenceListener* listener : listeners)
                listener->notifyPreferenceChanged(entry->key, entry->value);
        }
        return;
    }

    auto* entry = new QV_PreferenceEntry;
    std::memcpy(entry->group, groupText.text, sizeof entry->group);
    std::memcpy(entry->key, keyText.text, sizeof entry->key);
    std::memcpy(entry->value, valueText.text, sizeof entry->value);
    entry->typeId = typeId;
    entry->kind = kind;
    // A reference to the list head, so the assignment below changes the member itself. New entries
    // go to the front: adding A and then B gives B, A.
    QV_PreferenceEntry*& list = QV_PreferenceEntry::isMainListKind(kind) ? mainList_ : secondList_;
    entry->next = list;
    list = entry;
    // Nobody is notified here, since a new entry has no listeners yet.
    if (mayWrite) writeFile(*description, author);
}

// The returned text belongs to the entry and changes with the next setPreference, so copy it to
// keep an old value.
const char* QV_PreferencesView::findPreference(const char* group, const char* key, int typeId) {
    QV_PreferenceEntry* entry = findEntry(group, key, typeId);
    return entry ? entry->value : nullptr;
}

QV_PreferenceEntry* QV_PreferencesView::findPreferenceOf(const void* definition, const char* key, int typeId) {
    if (!definition) return nullptr;
    char group[QV_PreferenceEntry::kTextSize] = {};
    // Takes the group name from the first 31 bytes of the definition. That many bytes must be
    // readable even when the name is shorter; the zeroed last byte ends a name that fills them.
    std::memcpy(group, definition, kMaxText);
    return findEntry(group, key, typeId);
}

int QV_PreferencesView::getNumberOfPreferences() const {
    int count = 0;
    for (const QV_PreferenceEntry* entry = mainList_; entry; entry = entry->next) ++count;
    return count;
}

// Counts from the newest entry of the main list, so index 0 is the one added last and every
// addition moves the others up by one. An index past the end gives null, as the walk stops with
// the list.
QV_PreferenceEntry* QV_PreferencesView::getPreferenceAt(int index) {
    if (index < 0) return nullptr;
    QV_PreferenceEntry* entry = mainList_;
    for (; entry && index > 0; --index) entry = entry->next;
    return entry;
}

// Replaces the entry's display texts with copies, so the description need not outlive the call. A
// null description leaves the entry unchanged.
void QV_PreferencesView::setPreferenceUIInf(QV_PreferenceEntry* entry, const QV_PreferenceUIDescription* description) {
    if (!entry) {
        if (description)
            QV_STD::printMessage(
                "QV_PreferencesView::setPreferenceUIInf: can't set description because preference is null: %s",
                description->name ? description->name : "");
        else
            QV_STD::printMessage(
                "QV_PreferencesView::setPreferenceUIInf: can't set description because preference is null");
        return;
    }
    if (!description) return;
    // Missing texts or a negative count become 0, which keeps the size below from wrapping and
    // leaves the entry without texts.
    const int32_t count = description->texts ? std::max<int32_t>(description->count, 0) : 0;
    if (entry->uiTexts) QV_FREE(entry->uiTexts);
    entry->uiTexts = nullptr;
    entry->uiCount = count;
    if (count > 0) {
        // One block of fixed 32-byte rows: 3 texts take 96 bytes, and row i starts at i * 32.
        entry->uiTexts = static_cast<char(*)[QV_PreferenceEntry::kTextSize]>(
            QV_ALLOCATE(size_t(count) * QV_PreferenceEntry::kTextSize));
        for (int32_t i = 0; i < count && entry->uiTexts; ++i)
            QV_STD::strcpy32(entry->uiTexts[i], description->texts[i]);
        // After a failed allocation the count returns to 0, so uiCount never promises rows that do
        // not exist.
        if (!entry->uiTexts) entry->uiCount = 0;
    }
    entry->uiKind = 2;
}

// Listeners are told in the order they registered, and a second registration is ignored so that
// none is told twice. The entry does not own them: a listener must unregister before it is
// destroyed.
void QV_PreferencesView::registerListenerToPreference(QV_PreferenceEntry* entry,
                                                      QV_View_IPreferenceListener* listener) {
    if (!entry || !listener) {
        QV_STD::printMessage("QV_PreferencesView::registerListenerToPreference: why are you passing NULLs?");
        return;
    }
    if (std::find(entry->listeners.begin(), entry->listeners.end(), listener) != entry->listeners.end()) return;
    entry->listeners.push_back(listener);
}

void QV_PreferencesView::unregisterListenerToPreference(QV_PreferenceEntry* entry,
                                                        QV_View_IPreferenceListener* listener) {
    if (!entry || !listener) {
        QV_STD::printMessage("QV_PreferencesView::unregisterListenerToPreference: why are you passing NULLs?");
        return;
    }
    auto found = std::find(entry->listeners.begin(), entry->listeners.end(), listener);
    if (found != entry->listeners.end()) entry->listeners.erase(found);
}

void QV_PreferencesView::writePreferences(const QV_ProcessDescription& description, const char* authorText) {
    writeFile(description, authorText);
}

// Saves only the main list, under the file name of the current format.
void QV_PreferencesView::writeFile(const QV_ProcessDescription& description, const char* authorText) {
    char fileName[QV_Preferences::kFileNameSize];
    QV_Preferences::formatFileName(fileName, QV_Preferences::kCurrentFileFormat, description);
    QV_Preferences::writePreferenceFile(fileName, mainList_, description, authorText);
}

// Writes the second list as script text behind a comment banner; an empty list writes nothing, not
// even the banner.
void QV_PreferencesView::writeDefaultProperties(std::FILE* file) {
    if (!secondList_ || !file) return;
    // Every border line is 57 characters wide: a star, 55 spaces and a star here, a slash and 56
    // stars at the top, the reverse at the bottom.
    const std::string border = "\n*" + std::string(55, ' ') + "*";
    writePiece(file, "\n\n/" + std::string(56, '*'));
    writePiece(file, border);
    writePiece(file, "\n*\t\t\t\t\t   Default/Pref Properties" + std::string(11, ' ') + "*");
    writePiece(file, border);
    writePiece(file, "\n" + std::string(56, '*') + "/");
    int count = 0;
    // Large enough for every entry: 44 fixed characters, three texts of up to 31 and an id of up
    // to 11 make 148. The returned length is therefore what the buffer really holds, and fwrite
    // can rely on it.
    char line[256];
    for (const QV_PreferenceEntry* entry = secondList_; entry; entry = entry->next, ++count) {
        const int length = QV_STD::snprintf(line, sizeof line, "\n\nDEFAULT type='%s' property='%s' id='%d' value='%s'",
                                            entry->group, entry->key, entry->typeId, entry->value);
        std::fwrite(line, 1, size_t(length), file);
    }
    QV_STD::printMessage("%d preferences written", count);
}

// This map is separate from the engine store's; the two sides share assignments through the file,
// so reload this one after the engine announces a change.
MidiAssignMap* QV_PreferencesView::getMidiAssignMap() {
    if (!midiAssignMap_) midiAssignMap_ = std::make_unique<MidiAssignMap>();
    return midiAssignMap_.get();
}

bool QV_PreferencesView::loadMidiAssignMap(const boost::filesystem::path& path, QV_IParameterProvider* provider) {
    return getMidiAssignMap()->readFile(path, provider);
}

void QV_PreferencesView::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == kReceivedMessage) {
        QV_STD::printMessage("got the message! Host= %s", registry ? registry->getName() : "");
        // This message ends here, whereas the engine store also hands its map-changed message to
        // the base class.
        return;
    }
    QV_Object::receiveMessage(sender, type, argument, data);
}

const char* QV_PreferencesView::getName() const { return "Preferences"; }
