// The engine preference store: sharing, defaults, look-ups, changes, message payloads and the preference file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/VoxarumFrame/Preferences/PreferencesAudioStore.h"
#include "VoxarumFrame/Preferences/QV_AudioPrefItems.h"
#include "VoxarumFrame/Preferences/QV_AudioPreferenceExtractor.h"
#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "support/LogCapture.h"

namespace PreferencesAudioTests {

namespace {

// Gives one "key=name" text per item in the store's own order, so a single comparison checks which
// items exist, how they are ordered and what is current.
std::vector<std::string> currentKeysAndValues(QV_PreferencesAudio& store) {
    std::vector<std::string> result;
    for (auto& item : store.getItems()) {
        AudioPrefEnum* value = item.load();
        result.push_back(value->getKey() + "=" + value->getName());
    }
    return result;
}

// One description names one store: a second create() with it must hand back the first pointer, and
// a change made through either pointer shows through the other.
TEST(PreferencesAudio, OneStorePerProductWithItsDefaults) {
    LogCapture log;
    QV_ProcessDescription description = makeDescription("StoreShared");
    ScopedStore first(description);
    ASSERT_NE(first.get(), nullptr);
    EXPECT_TRUE(log.contains("new instance of  QV_PreferencesAudio created for StoreShared # "));
    // Emptied so that the check after the second create() sees only what that call logs.
    log.clear();
    // Held as a plain pointer, because a second ScopedStore would destroy the same store twice.
    QV_PreferencesAudio* second = QV_PreferencesAudio::create(description);
    EXPECT_EQ(second, first.get());
    EXPECT_EQ(log.text(), "");
    ASSERT_NE(second->setPreferenceValue("SmoothMidiCtrls", "SMOOTH"), nullptr);
    // Each value is one shared object, so comparing pointers is enough to tell which value is
    // current.
    EXPECT_EQ(first->findItem("SmoothMidiCtrls"), MidiControlSmoothing::value("SMOOTH"));

    // SmoothMidiCtrls shows SMOOTH because it was changed just above; the other nine entries are
    // untouched defaults.
    EXPECT_EQ(currentKeysAndValues(*first.get()),
              (std::vector<std::string>{"SmoothMidiCtrls=SMOOTH", "ResetMidiCtrls=YES", "BaseLatencyBuffer16=YES",
                                        "Control A Default=CC 2 Breath", "Control B Default=CC 11 Expression",
                                        "Control C Default=CC 75 Sound 6", "Control D Default=CC 76 Sound 7",
                                        "PrefixParamNamesWithModule=NO", "ShortModuleName=YES", "Convert Units=off"}));
    // The number of a controller value is the one in its name: "CC 2 Breath" gives 2.
    EXPECT_EQ(first->findItem("Control A Default")->number, 2);
    EXPECT_EQ(first->findItem("Control D Default")->number, 76);
    EXPECT_STREQ(first->getName(), "Preferences");
}

TEST(PreferencesAudio, ProductKindDecidesWhichItemsExist) {
    ScopedStore effect(makeDescription("StoreEffect", false, false));
    EXPECT_EQ(effect->findItem("Control A Default"), nullptr);
    EXPECT_EQ(effect->findItem("RT Latency Compensation"), RT_LatencyCompensation::value("NO"));
    // Seven fits the ten items of the default description, less the four Control items, plus RT
    // Latency Compensation: 10 - 4 + 1.
    EXPECT_EQ(effect->getItems().size(), 7u);

    ScopedStore synth(makeDescription("StoreSynth", true, true));
    EXPECT_EQ(synth->findItem("RT Latency Compensation"), nullptr);
    EXPECT_NE(synth->findItem("Control A Default"), nullptr);
    EXPECT_EQ(synth->findItem("NKS Auto Map"), nullptr);
}

// setPreferenceValue() returns the value object that is now current, or null when it changed
// nothing; a refused call must leave the old value in place.
TEST(PreferencesAudio, SetPreferenceValueAndState) {
    ScopedStore store(makeDescription("StoreSet"));
    LogCapture log;
    EXPECT_EQ(store->setPreferenceValue("ShortModuleName", "NO"), ShortModuleName::value("NO"));
    EXPECT_EQ(store->findItem("ShortModuleName"), ShortModuleName::value("NO"));

    // Value names match by exact case, so "no" is refused with a log line and NO stays current.
    EXPECT_EQ(store->setPreferenceValue("ShortModuleName", "no"), nullptr);
    EXPECT_EQ(log.text(),
              "QV_AudioMan::setPreference called but didn't find matching preference value for \"no\"\n");
    EXPECT_EQ(store->findItem("ShortModuleName"), ShortModuleName::value("NO"));

    log.clear();
    // An unknown key also gives null but, unlike an unknown value, logs nothing.
    EXPECT_EQ(store->setPreferenceValue("No Such Key", "YES"), nullptr);
    EXPECT_EQ(log.text(), "");

    char state[512];
    ASSERT_TRUE(store->getPreferenceState(state, sizeof state, "Convert Units"));
    EXPECT_STREQ(state, "Convert Units:off");
    // Keys are compared by exact case as well.
    EXPECT_FALSE(store->getPreferenceState(state, sizeof state, "convert units"));
    char small[8];
    // A short buffer cuts the text and the call still succeeds: of "Convert Units:off", seven
    // characters and the terminator fit in eight bytes.
    ASSERT_TRUE(store->getPreferenceState(small, sizeof small, "Convert Units"));
    EXPECT_STREQ(small, "Convert");
}

TEST(PreferencesAudio, DecodeSplitsAtTheFirstColon) {
    struct Case {
        const char* payload;
        bool ok;
        const char* name;
        const char* value;
    };
    // Later colons stay in the value, so "a:b:c" gives "a" and "b:c". An empty name or an empty
    // value is accepted as long as the colon is there.
    const Case cases[] = {
        {"SmoothMidiCtrls:SMOOTH", true, "SmoothMidiCtrls", "SMOOTH"},
        {"a:b:c", true, "a", "b:c"},
        {":x", true, "", "x"},
        {"key:", true, "key", ""},
    };
    for (const Case& c : cases) {
        char name[512], value[512];
        ASSERT_EQ(QV_PreferencesAudio::decodeIntercomMessage(c.payload, name, sizeof name, value, sizeof value), c.ok);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(value, c.value);
    }
    LogCapture log;
    char name[512], value[512];
    EXPECT_FALSE(QV_PreferencesAudio::decodeIntercomMessage("no colon", name, sizeof name, value, sizeof value));
    EXPECT_EQ(log.text(), "error: QV_PreferencesAudio::decodeIntercomMessage no delimiter ':' found\n");
    log.clear();
    // This decoder reports a missing colon under its own name, so the log tells which of the two
    // failed.
    EXPECT_FALSE(QV_PreferencesAudio::decodeAudioPreferenceStateIntercomMessage("x", name, sizeof name, value,
                                                                               sizeof value));
    EXPECT_EQ(log.text(),
              "error: QV_PreferencesAudio::decodeAudioPreferenceStateIntercomMessage no delimiter ':' found\n");
    // Parts that do not fit the caller's buffers are refused, not written past them.
    char tiny[4];
    // Four bytes hold three characters and the terminator: "long" fails both as name and as value,
    // while "abc" just fits.
    EXPECT_FALSE(QV_PreferencesAudio::decodeIntercomMessage("long:v", tiny, sizeof tiny, value, sizeof value));
    EXPECT_FALSE(QV_PreferencesAudio::decodeIntercomMessage("k:long", name, sizeof name, tiny, sizeof tiny));
    EXPECT_TRUE(QV_PreferencesAudio::decodeIntercomMessage("abc:def", tiny, sizeof tiny, value, sizeof value));
}

// Sends one line through the preference file parser, which hands what it finds to the storage. The
// length passed includes the terminating zero.
void readLine(const std::string& line, QV_IPreferencesStorage& storage) {
    QV_Preferences::setPreferencesFromText(line.c_str(), static_cast<int>(line.size()) + 1, storage);
}

// Builds a line as the preference file holds it, for example V_PROPERTY name='Preference' id='0'
// value='AudioPrefs:SmoothMidiCtrls:OFF'.
std::string preferenceLine(const char* group, const char* key, const char* value) {
    return std::string("V_PROPERTY name='Preference' id='0' value='") + group + ":" + key + ":" + value + "'";
}

TEST(AudioPreferenceExtractor, TakesKnownEngineLinesOnly) {
    ScopedStore store(makeDescription("StoreExtract"));
    // The extractor works on the store's own items, so a value it takes in shows at once in
    // store->findItem().
    AudioPreferenceExtractor extractor(&store->getItems());
    LogCapture log;

    readLine(preferenceLine("AudioPrefs", "SmoothMidiCtrls", "OFF"), extractor);
    readLine(preferenceLine("AudioPrefs", "Control B Default", "CC 7 Volume"), extractor);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(store->findItem("SmoothMidiCtrls"), MidiControlSmoothing::value("OFF"));
    EXPECT_EQ(store->findItem("Control B Default")->number, 7);

    // This store has no such item, so the right group alone is not enough: the line is dropped
    // with a warning.
    readLine(preferenceLine("AudioPrefs", "NKS Auto Map", "YES"), extractor);
    EXPECT_EQ(log.text(),
              "Warning! AudioPreferenceExtractor::setPreference didn't find matching preference for "
              "\"NKS Auto Map\"\n");

    log.clear();
    // A known key with an unknown value gives two warnings, first for the value and then for the
    // key, and the OFF set earlier survives.
    readLine(preferenceLine("AudioPrefs", "SmoothMidiCtrls", "MEDIUM"), extractor);
    EXPECT_EQ(log.text(),
              "Warning! AudioPreferenceExtractor::setPreference didn't find matching preference value for \"MEDIUM\"\n"
              "Warning! AudioPreferenceExtractor::setPreference didn't find matching preference for "
              "\"SmoothMidiCtrls\"\n");
    EXPECT_EQ(store->findItem("SmoothMidiCtrls"), MidiControlSmoothing::value("OFF"));

    // Lines of other groups belong to the editor store.
    log.clear();
    readLine(preferenceLine("ViewPrefs", "SmoothMidiCtrls", "SMOOTH"), extractor);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(store->findItem("SmoothMidiCtrls"), MidiControlSmoothing::value("OFF"));
    // Asking the extractor for a value gives null even for a key that the store holds.
    EXPECT_EQ(extractor.getPreference("AudioPrefs", "SmoothMidiCtrls", 0), nullptr);

    // With no items at all, even a valid key and value must end in the warning for a missing
    // preference.
    QV_PreferencesAudio::CurrentValues empty;
    AudioPreferenceExtractor emptyExtractor(&empty);
    log.clear();
    emptyExtractor.setPreference("AudioPrefs", "ShortModuleName", "NO", 0, 3, false);
    EXPECT_EQ(log.text(),
              "Warning! AudioPreferenceExtractor::setPreference didn't find matching preference for "
              "\"ShortModuleName\"\n");
}

TEST(PreferencesAudio, LimitLifecycleAndHostMessage) {
    LogCapture log;
    std::vector<QV_PreferencesAudio*> stores;
    // Tries to fill every place. Stores left alive elsewhere may take some of them, so create()
    // may return null here, and only the stores really obtained are kept for destruction.
    for (int i = 0; i < QV_PreferencesAudio::kMaxStores; ++i) {
        std::string sub = "Limit" + std::to_string(i);
        QV_PreferencesAudio* store = QV_PreferencesAudio::create(makeDescription(sub.c_str()));
        if (store) stores.push_back(store);
    }
    // Whatever other stores exist, the table is now full.
    log.clear();
    EXPECT_EQ(QV_PreferencesAudio::create(makeDescription("LimitOneMore")), nullptr);
    EXPECT_EQ(log.text(), "ERROR more than 32 LimitOneMore QV_PreferencesAudio instances!\n");

    QV_ObjectRegistry host(4);
    // The name brings its own line feed, and the log text expected below ends in exactly one.
    host.setName("Engine 1\n");
    // The same 1 is passed as the second argument of the broadcasts below.
    stores.front()->flags = 1;
    stores.front()->setRegistry(&host);
    log.clear();
    host.broadcast(nullptr, 1, QV_PreferencesAudio::kMapChangedMessage, 0, nullptr);
    // A message with another number must add nothing, so the log still holds the single line from
    // the first broadcast.
    host.broadcast(nullptr, 1, 191, 0, nullptr);
    EXPECT_EQ(log.text(), "got the message! Host= Engine 1\n");

    log.clear();
    // Destroying a registered store must also take it out of its host, so the host's count falls
    // from one to zero.
    QV_PreferencesAudio::destroy(stores.front());
    EXPECT_EQ(host.getCount(), 0);
    EXPECT_TRUE(log.contains("QV_PreferencesAudio::destroy instance destroyed"));
    EXPECT_TRUE(log.contains("QV_PreferencesAudio::~QV_PreferencesAudio(), instanceCount after destruction: "));
    // Starts at 1 because the front store is already destroyed.
    for (size_t i = 1; i < stores.size(); ++i) QV_PreferencesAudio::destroy(stores[i]);
    // A freed slot is used again.
    ScopedStore again(makeDescription("LimitAgain"));
    EXPECT_NE(again.get(), nullptr);
}

}  // namespace

}  // namespace PreferencesAudioTests
