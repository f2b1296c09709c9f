/*
 * Stands between the audio manager and one QV_PreferencesAudio store, which it owns. obtain()
 * makes the store, reads the product's preference file into it and only then hands out the
 * adapter, so the first getItems() already shows the file's values. Queries and selections turn
 * the store's value objects into plain Items; MIDI assignment and message calls go straight
 * through to the store.
 */
#include "VoxarumFrame/Preferences/QV_AudioPreferenceStoreAdapter.h"

#include "VoxarumFrame/Preferences/QV_AudioPreferenceExtractor.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

// On success *created becomes true; on failure it is left alone, so the caller has to set it to
// false beforehand.
QV_AudioPreferenceStoreAdapter* QV_AudioPreferenceStoreAdapter::obtain(const QV_ProcessDescription& description,
                                                                       bool* created) {
    QV_PreferencesAudio* store = QV_PreferencesAudio::create(description);
    if (!store) return nullptr;
    // The extractor writes into the store's own slots and is needed just for this load. It ignores
    // the author line, and keys or values it does not know leave the store's defaults in place.
    AudioPreferenceExtractor extractor(&store->getItems());
    QV_Preferences::loadPreferences(description, extractor);
    if (created) *created = true;
    return new QV_AudioPreferenceStoreAdapter(store);
}

QV_AudioPreferenceStoreAdapter::~QV_AudioPreferenceStoreAdapter() { QV_PreferencesAudio::destroy(store_); }

// Item holds its texts as std::string, so the result stays valid when another value is selected
// later.
QV_IAudioPreferenceStore::Item QV_AudioPreferenceStoreAdapter::itemOf(const AudioPrefEnum& value) {
    return Item{value.getKey(), value.getName(), value.number, value.getSettingId()};
}

std::vector<QV_IAudioPreferenceStore::Item> QV_AudioPreferenceStoreAdapter::getItems() {
    std::vector<Item> items;
    // Each slot is loaded once into a local pointer, so the null test and the copy see the same
    // object even if another thread swaps the slot meanwhile.
    for (const std::atomic<AudioPrefEnum*>& current : store_->getItems())
        if (AudioPrefEnum* value = current.load()) items.push_back(itemOf(*value));
    return items;
}

// With a null out this is a plain test for the key; when the key is unknown, out keeps its
// contents.
bool QV_AudioPreferenceStoreAdapter::findItem(const char* key, Item* out) {
    AudioPrefEnum* value = store_->findItem(key);
    if (value && out) *out = itemOf(*value);
    return value != nullptr;
}

bool QV_AudioPreferenceStoreAdapter::setPreferenceValue(const char* key, const char* value, Item* out) {
    AudioPrefEnum* selected = store_->setPreferenceValue(key, value);
    if (selected && out) *out = itemOf(*selected);
    return selected != nullptr;
}

bool QV_AudioPreferenceStoreAdapter::hasPreferenceValue(char* buffer, size_t capacity, const char* key) {
    return store_->getPreferenceState(buffer, capacity, key);
}

std::optional<boost::filesystem::path> QV_AudioPreferenceStoreAdapter::midiAssignPath(
    const QV_ProcessDescription& description) {
    return getMidiAssignPath(description.manufacturer, description.main, description.sub);
}

bool QV_AudioPreferenceStoreAdapter::loadMidiAssignMap(const boost::filesystem::path& path,
                                                       QV_IParameterProvider* provider) {
    return store_->loadMidiAssignMap(path, provider);
}

bool QV_AudioPreferenceStoreAdapter::writeMidiAssignMap(const boost::filesystem::path& path,
                                                        QV_IParameterProvider* provider) {
    return store_->getMidiAssignMap()->writeFile(path, provider);
}

void QV_AudioPreferenceStoreAdapter::sendUpdateMessage(QV_IInterComPort* interCom) {
    store_->sendUpdateMessage(interCom);
}

void QV_AudioPreferenceStoreAdapter::receiveCom(const char* subject, const char* payload, QV_IInterComPort* interCom,
                                                QV_IParameterProvider* provider) {
    store_->receiveCom(subject, payload, interCom, provider);
}
