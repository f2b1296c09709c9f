#pragma once
// The audio manager's view of its product's engine preference store: one adapter per product, kept in the
// instance record for the life of the process; destroying it destroys the store.

#include "VoxarumFrame/Preferences/QV_PreferencesAudio.h"
#include "VoxarumFrame/Preferences/QV_IAudioPreferenceStore.h"

class QV_AudioPreferenceStoreAdapter : public QV_IAudioPreferenceStore {
public:
    // The product's store, made now when there was none (its preference file is then read into it); null when
    // the process already holds 32 stores.
    static QV_AudioPreferenceStoreAdapter* obtain(const QV_ProcessDescription& description, bool* created);
    ~QV_AudioPreferenceStoreAdapter() override;

    std::vector<Item> getItems() override;
    bool findItem(const char* key, Item* out) override;
    bool setPreferenceValue(const char* key, const char* value, Item* out) override;
    bool hasPreferenceValue(char* buffer, size_t capacity, const char* key) override;
    std::optional<boost::filesystem::path> midiAssignPath(const QV_ProcessDescription& description) override;
    MidiAssignMap* getMidiAssignMap() override { return store_->getMidiAssignMap(); }
    bool loadMidiAssignMap(const boost::filesystem::path& path, QV_IParameterProvider* provider) override;
    bool writeMidiAssignMap(const boost::filesystem::path& path, QV_IParameterProvider* provider) override;
    void sendUpdateMessage(QV_IInterComPort* interCom) override;
    void receiveCom(const char* subject, const char* payload, QV_IInterComPort* interCom,
                    QV_IParameterProvider* provider) override;

    QV_PreferencesAudio* store() const { return store_; }

private:
    explicit QV_AudioPreferenceStoreAdapter(QV_PreferencesAudio* store) : store_(store) {}
    static Item itemOf(const AudioPrefEnum& value);

    QV_PreferencesAudio* store_;
};
