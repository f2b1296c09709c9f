#pragma once
// The engine's preferences of one product: the current value of each engine preference and the engine side's
// MIDI assignment map. Every plug-in instance of the product in the process shares one store (found by the
// product's sub name); at most 32 products have one.
//
// Threads: the store is made, changed and destroyed on the host's main thread. The audio thread may read the
// current values; each is an atomic pointer to an immutable value object, so a read is one load.

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include <boost/filesystem/path.hpp>

#include "VoxarumFrame/Preferences/QV_AudioPrefEnum.h"
#include "VoxarumFrame/Objects/QV_Object.h"

class MidiAssignMap;
class QV_IInterComPort;
class QV_IParameterProvider;
struct QV_ProcessDescription;

class QV_PreferencesAudio : public QV_Object {
public:
    using CurrentValues = std::vector<std::atomic<AudioPrefEnum*>>;

    static constexpr int kMaxStores = 32;
    static constexpr int kNameSize = 32;
    // Message payloads come from 512-byte message slots.
    static constexpr size_t kPayloadSize = 512;
    // An assignment line of a message is used up to this many characters.
    static constexpr size_t kMaxAssignLine = 499;
    // Framework message announcing a changed assignment map.
    static constexpr uint32_t kMapChangedMessage = 192;

    // The product's store: the existing one for the same sub name, else a new one; null when 32 stores exist.
    static QV_PreferencesAudio* create(const QV_ProcessDescription& description);
    static void destroy(QV_PreferencesAudio* store);

    ~QV_PreferencesAudio() override;

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    const char* getName() const override { return "Preferences"; }

    CurrentValues& getItems() { return items_; }
    // The current value of that key (exact), or null.
    AudioPrefEnum* findItem(const char* key) const;
    // Makes the sibling named value the current value of key and returns it. Unknown key: null, no log; unknown
    // value: null with a log line. Either way the current value stays.
    AudioPrefEnum* setPreferenceValue(const char* key, const char* value);
    // "key:value name" of the current value into buffer (cut to capacity - 1); false for an unknown key.
    bool getPreferenceState(char* buffer, size_t capacity, const char* key) const;

    // Split "name:value" at the first ":" into the two buffers. False, with a log line, without a ":" or when a part
    // does not fit its buffer; the buffers are then unspecified.
    static bool decodeIntercomMessage(const char* payload, char* name, size_t nameCapacity, char* value,
                                      size_t valueCapacity);
    static bool decodeAudioPreferenceStateIntercomMessage(const char* payload, char* name, size_t nameCapacity,
                                                          char* value, size_t valueCapacity);

    // The store's map, made empty on the first call.
    MidiAssignMap* getMidiAssignMap();
    bool loadMidiAssignMap(const boost::filesystem::path& path, QV_IParameterProvider* provider);
    // Handles the MIDI assignment messages addressed to "Preferences".
    void receiveCom(const char* subject, const char* payload, QV_IInterComPort* interCom,
                    QV_IParameterProvider* provider);
    // Tells the editor side that the assignment file changed.
    void sendUpdateMessage(QV_IInterComPort* interCom);

    const char* getMain() const { return main_; }
    const char* getManufacturer() const { return manufacturer_; }
    const char* getSub() const { return sub_; }

private:
    explicit QV_PreferencesAudio(const QV_ProcessDescription& description);

    AudioPrefEnum* currentValueOf(const char* key, size_t* index) const;
    void changeAssignment(const char* payload, QV_IInterComPort* interCom, QV_IParameterProvider* provider);
    void addAssignment(const char* payload, QV_IInterComPort* interCom, QV_IParameterProvider* provider);
    void deleteAssignment(const char* payload, QV_IInterComPort* interCom, QV_IParameterProvider* provider);
    void rewriteAndAnnounce(const char* failureText, QV_IInterComPort* interCom, QV_IParameterProvider* provider);

    char main_[kNameSize] = {};
    char manufacturer_[kNameSize] = {};
    char sub_[kNameSize] = {};
    std::unique_ptr<MidiAssignMap> map_;
    CurrentValues items_;
    int instanceNumber_ = 0;
};
