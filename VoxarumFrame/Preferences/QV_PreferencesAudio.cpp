/*
 * Keeps one preference store per product sub name in a fixed process-wide table, and lets callers
 * read or switch the current value of each preference. create finds or makes a store under the
 * table's lock, and the constructor fills items_ with the default value objects that suit the
 * product. A lookup walks items_ for a key; a change swaps the pointer in that slot for a sibling
 * of the current value, so a reader needs no lock. destroy takes the store out of the registry,
 * deletes it and frees its slot.
 */
#include "VoxarumFrame/Preferences/QV_PreferencesAudio.h"

#include <cstring>
#include <mutex>

#include "VoxarumFrame/Preferences/QV_AudioPrefItems.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_Trace.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {

// The process's stores. Engage and destruction run on the host's main thread, but hosts that build instances on
// several threads exist, so the table has a lock of its own.
struct StoreTable {
    // Guards both members below. It is not recursive, so code that runs inside create or destroy
    // must not lock it again.
    std::mutex lock;
    // Null marks a free slot. Slots are reused after destroy, so a store's position says nothing
    // about its age.
    QV_PreferencesAudio* slots[QV_PreferencesAudio::kMaxStores] = {};
    int instanceCount = 0;
};

// A function-local static is built on first use, so the table is ready even for a caller that runs
// during static initialisation.
StoreTable& stores() {
    static StoreTable table;
    return table;
}

// A 32-byte name field of the description may lack its terminator: take at most 31 characters.
void copyDescriptionName(char (&target)[QV_PreferencesAudio::kNameSize], const char (&source)[32]) {
    size_t length = strnlen(source, sizeof target - 1);
    memcpy(target, source, length);
    target[length] = 0;
}

// Compares no more than 31 characters, because the stored name was cut to that length. A full
// 32-character field without terminator therefore still matches the store made from it.
bool sameName(const char* storeName, const char (&descriptionName)[32]) {
    return strncmp(storeName, descriptionName, QV_PreferencesAudio::kNameSize - 1) == 0;
}

// Splits by offsets: "KEY:YES" gives colon 3, so the name is 3 characters and the value starts at
// offset 4. Only the first colon counts, so "a:b:c" yields "a" and "b:c". A null payload is
// treated like one without a colon.
bool decode(const char* payload, char* name, size_t nameCapacity, char* value, size_t valueCapacity,
            const char* operation) {
    int colon = payload ? QV_STD::findString(":", payload) : -1;
    if (colon < 0) {
        QV_STD::printMessage("error: QV_PreferencesAudio::%s no delimiter ':' found", operation);
        return false;
    }
    size_t nameLength = static_cast<size_t>(colon);
    size_t valueLength = strlen(payload + colon + 1);
    // Uses >= because each part needs one more byte for its terminator: a 3-character name needs a
    // capacity of at least 4.
    if (nameLength >= nameCapacity || valueLength >= valueCapacity) {
        QV_STD::printMessage("error: QV_PreferencesAudio::%s payload too long", operation);
        return false;
    }
    memcpy(name, payload, nameLength);
    name[nameLength] = 0;
    memcpy(value, payload + colon + 1, valueLength + 1);
    return true;
}

}  // namespace

QV_PreferencesAudio* QV_PreferencesAudio::create(const QV_ProcessDescription& description) {
    StoreTable& table = stores();
    std::lock_guard<std::mutex> guard(table.lock);
    // The whole table is searched before a slot is taken, since a free slot can come before the
    // product's existing store.
    for (QV_PreferencesAudio* store : table.slots)
        if (store && sameName(store->sub_, description.sub)) return store;
    for (QV_PreferencesAudio*& slot : table.slots) {
        if (slot) continue;
        slot = new QV_PreferencesAudio(description);
        return slot;
    }
    // The raw field may be unterminated, so a terminated copy is made before it goes to %s.
    char sub[kNameSize];
    copyDescriptionName(sub, description.sub);
    QV_STD::printMessage("ERROR more than %d %s QV_PreferencesAudio instances!", kMaxStores, sub);
    return nullptr;
}

// Users are not counted: the store goes at once for every instance that shares it, so call this
// after the last of them has let go of the pointer. A pointer that is not in the table is ignored
// and not deleted.
void QV_PreferencesAudio::destroy(QV_PreferencesAudio* store) {
    if (!store) return;
    StoreTable& table = stores();
    std::lock_guard<std::mutex> guard(table.lock);
    for (QV_PreferencesAudio*& slot : table.slots) {
        if (slot != store) continue;
        QV_STD::printMessage("QV_PreferencesAudio::destroy instance destroyed");
        // Must come before the delete, or the registry would keep a pointer to a dead object.
        if (store->registry) store->registry->unregisterObject(store);
        delete store;
        slot = nullptr;
        return;
    }
}

// Runs under the table's lock (create).
QV_PreferencesAudio::QV_PreferencesAudio(const QV_ProcessDescription& description) : QV_Object(nullptr) {
    instanceNumber_ = ++stores().instanceCount;
    copyDescriptionName(main_, description.main);
    copyDescriptionName(manufacturer_, description.manufacturer);
    copyDescriptionName(sub_, description.sub);
    QV_STD::printMessage("new instance of  QV_PreferencesAudio created for %s # %d", sub_, instanceNumber_);

    ControlADefaultCC::buildValueList();
    ControlBDefaultCC::buildValueList();
    ControlCDefaultCC::buildValueList();
    ControlDDefaultCC::buildValueList();

    // The order here fixes each value's index in items_, and the optional entries shift the later
    // ones. With hasModSources and no isSynth there are 3 + 4 + 1 + 3 = 11 entries; a synth
    // without modulation sources has 6. Find entries by key, not by a fixed index.
    std::vector<AudioPrefEnum*> defaults = {
        MidiControlSmoothing::value("LIGHT"),
        MidiControlReset::value("YES"),
        BaseLatency::value("YES"),
    };
    if (description.hasModSources) {
        defaults.push_back(&ControlADefaultCC::controller(2));
        defaults.push_back(&ControlBDefaultCC::controller(11));
        defaults.push_back(&ControlCDefaultCC::controller(75));
        defaults.push_back(&ControlDDefaultCC::controller(76));
    }
    if (!description.isSynth) defaults.push_back(RT_LatencyCompensation::value("NO"));
    defaults.push_back(PrefixParameterWithModuleName::value("NO"));
    defaults.push_back(ShortModuleName::value("YES"));
    defaults.push_back(ShowAlternativeParameterValueStrings::value("off"));

    // Atomics can be neither copied nor moved, so the vector is made at its final size and cannot
    // grow by push_back later.
    items_ = CurrentValues(defaults.size());
    for (size_t i = 0; i < defaults.size(); ++i) items_[i].store(defaults[i], std::memory_order_release);
}

// Deletes none of the value objects in items_, which the store only points to.
QV_PreferencesAudio::~QV_PreferencesAudio() {
    // Destruction runs under the table's lock (destroy).
    int remaining = --stores().instanceCount;
    QV_STD::printTrace("QV_PreferencesAudio::~QV_PreferencesAudio(), instanceCount after destruction: %d",
                       remaining);
}

void QV_PreferencesAudio::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == kMapChangedMessage)
        QV_STD::printMessage("got the message! Host= %s", registry ? registry->getName() : "");
    QV_Object::receiveMessage(sender, type, argument, data);
}

// A slot has no key of its own; the key is asked of the value in it. A slot must therefore only
// receive values of the same key, or later lookups would miss it. index is written only on a hit.
AudioPrefEnum* QV_PreferencesAudio::currentValueOf(const char* key, size_t* index) const {
    if (!key) return nullptr;
    for (size_t i = 0; i < items_.size(); ++i) {
        AudioPrefEnum* value = items_[i].load(std::memory_order_acquire);
        if (value && value->getKey() == key) {
            if (index) *index = i;
            return value;
        }
    }
    return nullptr;
}

AudioPrefEnum* QV_PreferencesAudio::findItem(const char* key) const { return currentValueOf(key, nullptr); }

AudioPrefEnum* QV_PreferencesAudio::setPreferenceValue(const char* key, const char* value) {
    size_t index = 0;
    AudioPrefEnum* current = currentValueOf(key, &index);
    if (!current) return nullptr;
    if (!value) value = "";
    AudioPrefEnum* chosen = current->findValue(value);
    if (!chosen) {
        QV_STD::printMessage("QV_AudioMan::setPreference called but didn't find matching preference value for \"%s\"",
                             value);
        return nullptr;
    }
    // Release pairs with the acquire in currentValueOf: a reader gets either the old or the new
    // value object, complete in both cases.
    items_[index].store(chosen, std::memory_order_release);
    return chosen;
}

// For an unknown or null key the buffer is left untouched, so look at the result before using the
// text.
bool QV_PreferencesAudio::getPreferenceState(char* buffer, size_t capacity, const char* key) const {
    AudioPrefEnum* current = findItem(key);
    if (!current) return false;
    QV_STD::snprintf(buffer, capacity, "%s:%s", key, current->getName().c_str());
    return true;
}

bool QV_PreferencesAudio::decodeIntercomMessage(const char* payload, char* name, size_t nameCapacity, char* value,
                                                size_t valueCapacity) {
    return decode(payload, name, nameCapacity, value, valueCapacity, "decodeIntercomMessage");
}

bool QV_PreferencesAudio::decodeAudioPreferenceStateIntercomMessage(const char* payload, char* name,
                                                                    size_t nameCapacity, char* value,
                                                                    size_t valueCapacity) {
    return decode(payload, name, nameCapacity, value, valueCapacity, "decodeAudioPreferenceStateIntercomMessage");
}
