#pragma once
// What the audio manager needs of its product's engine preference store: the items in their order, selecting a
// value by text, the "key:value" report for the editor, the MIDI assignment map's file and the store's messages.
// The engine preferences implement it over their store; tests give the audio manager a small stand-in.

#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class MidiAssignMap;
class QV_IInterComPort;
class QV_IParameterProvider;
struct QV_ProcessDescription;

class QV_IAudioPreferenceStore {
public:
    struct Item {
        std::string key;
        std::string value;      // the current value's text
        int32_t number = 0;     // the current value's number
        int32_t flagIndex = -1;  // the audio manager's preference flag it drives, -1 for none
    };

    virtual ~QV_IAudioPreferenceStore() = default;

    // Overrides return every item with its current value, in the order the store applies them.
    virtual std::vector<Item> getItems() = 0;
    // Overrides fill the item of that key; false when there is none.
    virtual bool findItem(const char* key, Item* out) = 0;
    // Overrides select the named value of the item and fill it; false (the current value kept) when key or value
    // is unknown.
    virtual bool setPreferenceValue(const char* key, const char* value, Item* out) = 0;
    // Overrides write "key:value" into the buffer (cut to capacity - 1); false for an unknown key.
    virtual bool hasPreferenceValue(char* buffer, size_t capacity, const char* key) = 0;

    // Overrides return the product's MIDI assignment file, none when its folder cannot be found.
    virtual std::optional<boost::filesystem::path> midiAssignPath(const QV_ProcessDescription& description) = 0;
    // Overrides return the store's MIDI assignment map (made on first use), null when they have none.
    virtual MidiAssignMap* getMidiAssignMap() { return nullptr; }
    virtual bool loadMidiAssignMap(const boost::filesystem::path& path, QV_IParameterProvider* provider) = 0;
    virtual bool writeMidiAssignMap(const boost::filesystem::path& path, QV_IParameterProvider* provider) = 0;
    // Overrides tell the editor that the assignment map changed.
    virtual void sendUpdateMessage(QV_IInterComPort* interCom) = 0;
    // Overrides handle a message addressed to "Preferences".
    virtual void receiveCom(const char* subject, const char* payload, QV_IInterComPort* interCom,
                            QV_IParameterProvider* provider) = 0;
};
