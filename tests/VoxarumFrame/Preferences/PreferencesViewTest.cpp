/*
 * Checks the editor's preference store both in memory and through its preference file. The fixture
 * obtains a store named "Sub" before each test and destroys it afterwards, while a maker's folder
 * and a log capture show what was written and reported. Tests change values with set(), look them
 * up through entry() or the store, and compare whole file texts. For the way back,
 * QV_Preferences::loadPreferences() parses the file and StoreStorage turns what it reads into
 * setPreference() calls. A test that destroys the store itself must leave store_ renewed or null
 * for TearDown().
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "VoxarumFrame/Preferences/QV_PreferencesView.h"
#include "tests/VoxarumFrame/Midi/PreferenceFixtures.h"
#include "VoxarumFrame/Preferences/QV_View_IPreferenceListener.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "support/LogCapture.h"

namespace PreferencesViewTests {

using namespace PreferenceFixtures;

namespace {

// Keeps every notification in the order of arrival. The texts are copied into strings, so later
// changes in the store cannot alter what was recorded.
class PreferenceRecorder : public QV_View_IPreferenceListener {
public:
    void notifyPreferenceChanged(const char* key, const char* value) override { calls.emplace_back(key, value); }
    std::vector<std::pair<std::string, std::string>> calls;
};

// Feeds a store from the preference file the way the editor's view manager does.
class StoreStorage : public QV_IPreferencesStorage {
public:
    // The description is kept by reference and the store is not owned, so both must outlive this
    // object.
    StoreStorage(QV_PreferencesView* store, const QV_ProcessDescription& description)
        : store_(store), description_(description) {}
    void setPreference(const char* group, const char* key, const char* value, int typeId, int kind,
                       bool write) override {
        // Listeners are always to be told here, whatever the parser passes; writing is asked for
        // when either the parser or writeAlways wants it.
        store_->setPreference(group, key, value, typeId, kind, &description_, write || writeAlways, true);
    }
    const char* getPreference(const char* group, const char* key, int typeId) override {
        return store_->findPreference(group, key, typeId);
    }
    void setAuthor(const char* text) override { QV_PreferencesView::setAuthor(text); }

    // Lets a test request a write for each value read, to show that a running load still leaves
    // the file alone.
    bool writeAlways = false;

private:
    QV_PreferencesView* store_;
    const QV_ProcessDescription& description_;
};

// Each test gets a fresh fixture object, but stores are found by name across the process, so
// TearDown() has to destroy "Sub" or the next test would start with old entries.
class PreferencesView : public ::testing::Test {
protected:
    void SetUp() override { store_ = QV_PreferencesView::getInstance("Sub"); }
    void TearDown() override { QV_PreferencesView::destroy(store_); }

    fs::path file() { return maker_.file("com.Maker.Sub.Preferences.txt"); }
    // With the defaults a call changes memory only: type 0, kind 1, no file written and no
    // listener told.
    void set(const char* group, const char* key, const char* value, int typeId = 0, int kind = 1, bool write = false,
             bool notify = false) {
        store_->setPreference(group, key, value, typeId, kind, &maker_.description, write, notify);
    }
    // Walks the indexes from 0 until getPreferenceAt() gives null past the end, and returns the
    // entry itself so that tests can reach its listeners and menu texts.
    QV_PreferenceEntry* entry(const char* group, const char* key, int typeId = 0) {
        for (int i = 0; QV_PreferenceEntry* e = store_->getPreferenceAt(i); ++i) {
            if (e->typeId == typeId && std::string(e->group) == group && std::string(e->key) == key) return e;
        }
        return nullptr;
    }

    MakersFolder maker_;
    // Built before SetUp() runs, so it also catches what creating the store logs.
    LogCapture log_;
    QV_PreferencesView* store_ = nullptr;
};

}  // namespace

TEST_F(PreferencesView, StoresAreFoundByNameAndLimitedTo32) {
    EXPECT_EQ(QV_PreferencesView::getInstance("Sub"), store_);
    EXPECT_TRUE(log_.contains("found existing QV_PreferencesView"));
    // Longer than a store keeps as a name; looking it up again in full must still find the same
    // store instead of making another.
    const std::string longName(40, 'n');
    std::vector<QV_PreferencesView*> others;
    // Starts at 1 because the fixture's store already takes one of the 32 places.
    for (int i = 1; i < QV_PreferencesView::kMaxInstances; ++i) {
        others.push_back(QV_PreferencesView::getInstance(i == 1 ? longName.c_str() : ("Product" + std::to_string(i)).c_str()));
        ASSERT_NE(others.back(), nullptr);
    }
    EXPECT_EQ(QV_PreferencesView::getInstance(longName.c_str()), others[0]) << "a long name finds the store it made";
    EXPECT_EQ(QV_PreferencesView::getInstance("OneTooMany"), nullptr);
    EXPECT_TRUE(log_.contains("ERROR more than 32 OneTooMany QV_PreferencesView instances!"));
    for (QV_PreferencesView* other : others) QV_PreferencesView::destroy(other);
    // Only the fixture's store is left.
    EXPECT_EQ(QV_PreferencesView::getInstanceCount(), 1);
    EXPECT_TRUE(log_.contains("QV_PreferencesView::~QV_PreferencesView(), instanceCount after destruction: 1"));
}

// The author is shared by all stores, not held per store, so obtaining a new one resets it for
// everybody.
TEST_F(PreferencesView, CreatingAStoreClearsTheAuthor) {
    QV_PreferencesView::setAuthor("Somebody");
    EXPECT_STREQ(QV_PreferencesView::getAuthor(), "Somebody");
    QV_PreferencesView* other = QV_PreferencesView::getInstance("Other");
    EXPECT_STREQ(QV_PreferencesView::getAuthor(), "");
    QV_PreferencesView::destroy(other);
}

TEST_F(PreferencesView, ListenersAreToldOnceInOrderOnlyWhenAsked) {
    set("View", "Zoom", "100");
    QV_PreferenceEntry* zoom = entry("View", "Zoom");
    PreferenceRecorder first, second;
    store_->registerListenerToPreference(zoom, &first);
    store_->registerListenerToPreference(zoom, &second);
    // Registering the same listener again is ignored: the list stays at two, and first gets one
    // call per change, not two.
    store_->registerListenerToPreference(zoom, &first);
    EXPECT_EQ(zoom->listeners.size(), 2u);

    set("View", "Zoom", "150", 0, 1, false, true);
    const std::vector<std::pair<std::string, std::string>> told = {{"Zoom", "150"}};
    EXPECT_EQ(first.calls, told);
    EXPECT_EQ(second.calls, told);
    set("View", "Zoom", "200", 0, 1, false, false);
    // Without the notify flag the value changes to 200 but the recorded calls stay as they were.
    EXPECT_EQ(first.calls, told);
    EXPECT_STREQ(store_->findPreference("View", "Zoom", 0), "200");

    PreferenceRecorder stranger;
    // Removing a listener that was never registered does nothing, so only second remains after the
    // next call.
    store_->unregisterListenerToPreference(zoom, &stranger);
    store_->unregisterListenerToPreference(zoom, &first);
    EXPECT_EQ(zoom->listeners, std::vector<QV_View_IPreferenceListener*>{&second});
    // A null entry or listener is reported in the log and otherwise ignored.
    store_->registerListenerToPreference(nullptr, &first);
    EXPECT_TRUE(log_.contains("QV_PreferencesView::registerListenerToPreference: why are you passing NULLs?"));
    store_->unregisterListenerToPreference(zoom, nullptr);
    EXPECT_TRUE(log_.contains("QV_PreferencesView::unregisterListenerToPreference: why are you passing NULLs?"));
}

TEST_F(PreferencesView, EntriesAreIdentifiedByTypeGroupAndKey) {
    set("View", "Zoom", "1", 0);
    set("View", "Zoom", "2", 1);
    set("view", "Zoom", "3", 0);
    // The three calls differ in type or in the case of the group, so none replaces another.
    EXPECT_EQ(store_->getNumberOfPreferences(), 3);
    EXPECT_STREQ(store_->findPreference("View", "Zoom", 0), "1");
    EXPECT_STREQ(store_->findPreference("View", "Zoom", 1), "2");
    EXPECT_EQ(store_->findPreference("View", "Zoom", 2), nullptr);
    // Newest first.
    EXPECT_STREQ(store_->getPreferenceAt(0)->group, "view");
    EXPECT_EQ(store_->getPreferenceAt(3), nullptr);
    EXPECT_EQ(store_->getPreferenceAt(-1), nullptr);
    // findPreferenceOf() takes the group name from the text at the start of the definition, so
    // group has to stay the first member. The type comes from the argument: 1 finds the value "2"
    // although other is 0.
    struct Definition {
        char group[32];
        int other;
    } definition = {"View", 0};
    EXPECT_STREQ(store_->findPreferenceOf(&definition, "Zoom", 1)->value, "2");
}

// Kind 2 marks a default. It can be looked up like any other value, but it is neither counted nor
// written to the preference file; writeDefaultProperties() puts it into the script instead.
TEST_F(PreferencesView, DefaultsLiveInTheSecondListAndTheScriptBlockOnly) {
    set("Knob", "Style", "round", 4, 2);
    EXPECT_TRUE(log_.contains("QV_PreferencesView::getSetupPreferences: NO PREFS LOADED"));
    EXPECT_STREQ(store_->findPreference("Knob", "Style", 4), "round");
    EXPECT_EQ(store_->getNumberOfPreferences(), 0);
    set("View", "Zoom", "150", 0, 1);
    store_->writePreferences(maker_.description, "");
    EXPECT_EQ(readFile(file()), "V_PROPERTY name='Author' id='0' value=''\n"
                                "V_PROPERTY name='Preference' id='0' value='View:Zoom:150'\n");

    std::FILE* script = std::tmpfile();
    ASSERT_NE(script, nullptr);
    store_->writeDefaultProperties(script);
    // The position after writing is the length of the text, so it must be read before rewind().
    std::string written(size_t(std::ftell(script)), 0);
    std::rewind(script);
    ASSERT_EQ(std::fread(written.data(), 1, written.size(), script), written.size());
    std::fclose(script);
    // Each frame line is 57 characters wide: a star, 55 spaces and a star, matching the slash with
    // 56 stars at the top and the bottom.
    const std::string border = "\n*" + std::string(55, ' ') + "*";
    EXPECT_EQ(written, "\n\n/" + std::string(56, '*') + border + "\n*\t\t\t\t\t   Default/Pref Properties" +
                           std::string(11, ' ') + "*" + border + "\n" + std::string(56, '*') + "/" +
                           "\n\nDEFAULT type='Knob' property='Style' id='4' value='round'");
    EXPECT_TRUE(log_.contains("1 preferences written"));
}

// A change reaches the file at once only with the write flag set, and then the whole file is
// written, author line first.
TEST_F(PreferencesView, WritingFollowsTheWriteFlagAndTheLoadingFlag) {
    set("View", "Zoom", "150", 0, 1, false);
    EXPECT_FALSE(fs::exists(file()));
    set("View", "Zoom", "175", 0, 1, true);
    EXPECT_EQ(readFile(file()), "V_PROPERTY name='Author' id='0' value=''\n"
                                "V_PROPERTY name='Preference' id='0' value='View:Zoom:175'\n");

    // A load that stores with write true (the view manager's storage) rewrites nothing while it runs.
    writeFile(file(), "V_PROPERTY name='Author' id='0' value='Reader'\n"
                      "V_PROPERTY name='Preference' id='0' value='View:Zoom:300'\n"
                      "V_PROPERTY name='Preference' id='0' value='AudioPrefs:ShortModuleName:YES'\n");
    // Rewriting would change the text, as the store's author and entries differ from this file
    // until the load is done.
    const std::string before = readFile(file());
    StoreStorage storage(store_, maker_.description);
    storage.writeAlways = true;
    QV_Preferences::loadPreferences(maker_.description, storage);
    EXPECT_EQ(readFile(file()), before);
    EXPECT_STREQ(store_->findPreference("View", "Zoom", 0), "300");
    // Values that come from the file carry kind 3, where set() had passed 1.
    EXPECT_EQ(store_->getPreferenceAt(0)->kind, 3);
    EXPECT_STREQ(QV_PreferencesView::getAuthor(), "Reader");
}

// Group, key and value are joined by colons inside a quoted value, so a quote, a bare colon or an
// equals sign in them is refused and no entry is made.
TEST_F(PreferencesView, TextsTheFileCannotHoldAreRefusedOrCut) {
    set("View", "Zoom", "it's");
    set("View", "Zo:om", "1");
    set("View", "Zoom", "a=b");
    EXPECT_EQ(store_->getNumberOfPreferences(), 0);
    EXPECT_TRUE(log_.contains("QV_PreferencesView::setPreference: refused 'View:Zoom:it's'"));

    const std::string longValue(40, 'v');
    set("View", "Long", longValue.c_str());
    // Too long a value is kept in part: of 40 characters the first 31 remain.
    EXPECT_EQ(std::string(store_->findPreference("View", "Long", 0)), std::string(31, 'v'));
    EXPECT_TRUE(log_.contains("cut to 31 characters"));

    set("Gr\\:p", "Key", "a\\:b", 0, 1, true);
    store_->writePreferences(maker_.description, "");
    // Starting over with an empty store proves that the value found below came from the file.
    // store_ takes the new pointer, so TearDown() destroys the right one.
    QV_PreferencesView::destroy(store_);
    store_ = QV_PreferencesView::getInstance("Sub");
    StoreStorage storage(store_, maker_.description);
    QV_Preferences::loadPreferences(maker_.description, storage);
    EXPECT_STREQ(store_->findPreference("Gr\\:p", "Key", 0), "a\\:b");

    // The author stands in quotes in the file too, so the same rule applies and the author stays
    // empty.
    QV_PreferencesView::setAuthor("it's me");
    EXPECT_STREQ(QV_PreferencesView::getAuthor(), "");
    EXPECT_TRUE(log_.contains("QV_PreferencesView::setAuthor: refused 'it's me'"));
}

TEST_F(PreferencesView, UserInterfaceDescriptionsCopyTheMenuTexts) {
    set("View", "Zoom", "100");
    QV_PreferenceEntry* zoom = entry("View", "Zoom");
    // An entry has uiKind -1 until a description is set.
    EXPECT_EQ(zoom->uiKind, -1);
    const char texts[3][32] = {"100", "150", "200"};
    QV_PreferenceUIDescription description{"Zoom", texts, 3};
    store_->setPreferenceUIInf(zoom, &description);
    EXPECT_EQ(zoom->uiKind, 2);
    ASSERT_EQ(zoom->uiCount, 3);
    EXPECT_STREQ(zoom->uiTexts[2], "200");
    store_->setPreferenceUIInf(nullptr, &description);
    EXPECT_TRUE(log_.contains(
        "QV_PreferencesView::setPreferenceUIInf: can't set description because preference is null: Zoom"));
    // A null description leaves the three texts set before in place.
    store_->setPreferenceUIInf(zoom, nullptr);
    EXPECT_EQ(zoom->uiCount, 3);
}

TEST_F(PreferencesView, MessagesNameAndMap) {
    EXPECT_STREQ(store_->getName(), "Preferences");
    QV_ObjectRegistry host(4);
    host.setName("EditorHost");
    store_->setRegistry(&host);
    store_->receiveMessage(nullptr, QV_PreferencesView::kReceivedMessage, 0, nullptr);
    EXPECT_TRUE(log_.contains("got the message! Host= EditorHost"));
    MidiAssignMap* map = store_->getMidiAssignMap();
    EXPECT_EQ(store_->getMidiAssignMap(), map);
    EXPECT_FALSE(store_->loadMidiAssignMap(maker_.file("missing.txt"), nullptr));
    // The store must leave the host's registry while the host still exists, as host ends with this
    // test, before TearDown().
    QV_PreferencesView::destroy(store_);
    EXPECT_EQ(host.getCount(), 0);
    // Keeps TearDown() from passing the destroyed store to destroy() again.
    store_ = nullptr;
}

}  // namespace PreferencesViewTests
