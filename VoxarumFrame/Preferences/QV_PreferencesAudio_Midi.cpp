// The engine store's MIDI assignment map and the editor's messages that change it. Every handled change rewrites
// the product's assignment file and tells the editor side, whose views re-read the file.
#include <cstring>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Preferences/QV_PreferenceMessages.h"
#include "VoxarumFrame/Preferences/QV_PreferencesAudio.h"
#include "VoxarumFrame/Events/QV_IInterComPort.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {

// Copies at most capacity - 1 characters of text; messages are untrusted and need not fit.
void copyBounded(char* target, size_t capacity, const char* text) {
    // capacity must be at least 1, as 0 would wrap round in the subtraction, and text must not be
    // null.
    size_t length = strnlen(text, capacity - 1);
    memcpy(target, text, length);
    target[length] = 0;
}

// A decimal record index at the start of text; -1 when it holds none.
int readIndex(const char* text) {
    // The preset -1 survives when nothing converts. "12" gives 12 and "abc" gives -1, but "-5"
    // gives -5, so callers test for index < 0 and not just for -1.
    int index = -1;
    QV_STD::SScanf(text, "%d", &index);
    return index;
}

void logMissingProvider() {
    QV_STD::printMessage(
        "ERROR: QV_PreferencesAudio::receiveCom -> no parameter provider set, can't update midi assign");
}

}  // namespace

// Creation takes no lock, so the first call must not race with another. The store keeps ownership
// of the returned map.
MidiAssignMap* QV_PreferencesAudio::getMidiAssignMap() {
    if (!map_) map_ = std::make_unique<MidiAssignMap>();
    return map_.get();
}

bool QV_PreferencesAudio::loadMidiAssignMap(const boost::filesystem::path& path, QV_IParameterProvider* provider) {
    return getMidiAssignMap()->readFile(path, provider);
}

void QV_PreferencesAudio::receiveCom(const char* subject, const char* payload, QV_IInterComPort* interCom,
                                     QV_IParameterProvider* provider) {
    // Null texts become empty before they reach %s and strcmp. A subject that matches none of the
    // three messages is logged and otherwise ignored.
    if (!subject) subject = "";
    if (!payload) payload = "";
    QV_STD::printMessage("QV_PreferencesAudio::receiveCom %d, %s %s", instanceNumber_, subject, payload);
    if (strcmp(subject, QV_PreferenceMessages::kSingleMidiAssignChanged) == 0)
        changeAssignment(payload, interCom, provider);
    else if (strcmp(subject, QV_PreferenceMessages::kAddMidiAssign) == 0)
        addAssignment(payload, interCom, provider);
    else if (strcmp(subject, QV_PreferenceMessages::kSingleMidiAssignDeleted) == 0)
        deleteAssignment(payload, interCom, provider);
}

// Expects "index->assignment line" and replaces the record at that index. For "3->abc" the arrow
// is at 1, the text before it reads as index 3, and the line is taken from offset 3.
void QV_PreferencesAudio::changeAssignment(const char* payload, QV_IInterComPort* interCom,
                                           QV_IParameterProvider* provider) {
    char text[kPayloadSize];
    copyBounded(text, sizeof text, payload);
    int arrow = QV_STD::findString("->", text);
    if (arrow < 0) {
        QV_STD::printMessage("ERROR: QV_PreferencesAudio::receiveCom no delimiter '->' found");
        return;
    }
    // Ends the index part in place; the line behind the arrow stays intact in the same buffer.
    text[arrow] = 0;
    int index = readIndex(text);
    // Shorter than the payload: after "3->" a full payload could still hold 508 characters, of
    // which 499 are used.
    char line[kMaxAssignLine + 1];
    copyBounded(line, sizeof line, text + arrow + 2);
    if (!provider) {
        logMissingProvider();
        return;
    }
    MidiAssignRecord record{};
    bool parsed = parseAssign(line, record, provider);
    MidiAssignMap* map = getMidiAssignMap();
    // The index comes from a message, so it is checked against the current record count before it
    // addresses the array.
    if (index < 0 || index >= map->getNumberOfMIDIassigns()) {
        QV_STD::printMessage("ERROR: QV_PreferencesAudio::receiveCom -> wtf are you sending me?");
        return;
    }
    // A line that does not parse leaves the record as it was, yet the file is still rewritten and
    // announced below, so the views read the unchanged assignment again.
    if (parsed) {
        // The edit object lives for this one assignment and is gone before the file is written.
        MidiAssignMap::Edit edit(*map);
        map->getAssigns()[index] = record;
    }
    rewriteAndAnnounce("ERROR: Can't write MIDI Assign file. (1)", interCom, provider);
}

// The payload is the assignment line alone, without index or arrow. As with a change, a line that
// fails to parse adds nothing but still leads to a rewrite and an announcement.
void QV_PreferencesAudio::addAssignment(const char* payload, QV_IInterComPort* interCom,
                                        QV_IParameterProvider* provider) {
    if (!provider) {
        logMissingProvider();
        return;
    }
    char line[kMaxAssignLine + 1];
    copyBounded(line, sizeof line, payload);
    MidiAssignRecord record{};
    MidiAssignMap* map = getMidiAssignMap();
    if (parseAssign(line, record, provider)) {
        MidiAssignMap::Edit edit(*map);
        map->addAssign(record);
    }
    rewriteAndAnnounce("ERROR: Can't write MIDI Assign file. (2)", interCom, provider);
}

void QV_PreferencesAudio::deleteAssignment(const char* payload, QV_IInterComPort* interCom,
                                           QV_IParameterProvider* provider) {
    // Leaves without the log line that the other two handlers write.
    if (!provider) return;
    char text[kPayloadSize];
    copyBounded(text, sizeof text, payload);
    int index = readIndex(text);
    MidiAssignMap* map = getMidiAssignMap();
    // Only indexes of counted records: any other number names no record.
    if (index < 0 || index >= map->getNumberOfMIDIassigns()) return;
    // Removal takes a pointer to the record inside the map's own array, hence the range check on
    // index before it is formed.
    map->removeAssignAt(map->getAssigns() + index);
    rewriteAndAnnounce("ERROR: Can't write MIDI Assign file. (3)", interCom, provider);
}

// The file is written before the announcement, because the receivers re-read it and the message
// carries the write count as it stands afterwards. Without a path nothing is written, but the
// message still goes out.
void QV_PreferencesAudio::rewriteAndAnnounce(const char* failureText, QV_IInterComPort* interCom,
                                             QV_IParameterProvider* provider) {
    std::optional<boost::filesystem::path> path = getMidiAssignPath(manufacturer_, main_, sub_);
    if (!path)
        QV_STD::printMessage("%s", failureText);
    else
        getMidiAssignMap()->writeFile(*path, provider);
    sendUpdateMessage(interCom);
}

void QV_PreferencesAudio::sendUpdateMessage(QV_IInterComPort* interCom) {
    // The longest int, "-2147483648", takes 11 characters and a terminator, so 16 bytes hold every
    // count.
    char counter[16];
    QV_STD::snprintf(counter, sizeof counter, "%d", getFileWriteCount());
    if (!interCom) {
        QV_STD::printMessage(
            "QV_PreferencesAudio::sendUpdateMessage: can't send message because intercom pointer is NULL!");
        return;
    }
    // The same subject and count go to three receivers by name, since each post reaches the one it
    // addresses.
    interCom->post(QV_PreferenceMessages::kPreferences, QV_PreferenceMessages::kMidiAssignMapChanged, counter);
    interCom->post(QV_PreferenceMessages::kMidiLearnPane, QV_PreferenceMessages::kMidiAssignMapChanged, counter);
    interCom->post(QV_PreferenceMessages::kMidiAssignMenu, QV_PreferenceMessages::kMidiAssignMapChanged, counter);
    // The registry broadcast uses the message type that receiveMessage of this class reacts to.
    interCom->sendToRegistry(1, kMapChangedMessage, 0, nullptr);
}
