/*
 * Checks the text messages between the editor side and the audio manager, and the preferences,
 * default patch and bank cache that go with them. A message names its addressees after \@, its
 * subject after \# and its parameter after \+. Incoming text enters through parameter 0 of the
 * message object and is passed on to the addressed objects; outgoing text waits in a ring and is
 * read through parameter 1. The manager must be engaged first, since the message object does not
 * exist before. The test doubles record what arrives, so each test can compare it with what was
 * sent.
 */
#include <boost/filesystem.hpp>
#include <boost/filesystem/fstream.hpp>

#include <fstream>
#include <mutex>
#include <sstream>

#include "VoxarumFrame/Preferences/QV_AudioPreferenceStoreAdapter.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/PatchState/QV_CustomParams.h"
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Events/QV_InterComObject.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "tests/QV_Files/PresetList/FileStepsRecorder.h"
#include "support/TempFolder.h"

namespace AudioManMessagesTests {

namespace fs = boost::filesystem;

namespace {

// The length passed on includes the terminating zero, hence size plus one. Delivery has finished
// when the call returns, so a test can check its effect on the next line.
void send(QV_InterComObject* iCom, const std::string& text) {
    iCom->setParameterComplex(0, text.c_str(), int32_t(text.size()) + 1);
}

// Reading parameter 1 takes the oldest waiting message out of the ring. The text is copied into
// the returned string while the ring's mutex is still held, because the pointer refers to memory
// that others may write once it is released. A null pointer becomes an empty string.
std::string takeMessage(QV_InterComObject* iCom) {
    std::lock_guard<std::mutex> guard(QV_InterComRing::ringMutex());
    const char* text = static_cast<const char*>(iCom->getParameterData(1));
    return text ? text : "";
}

// Counts the framework messages of one type that reach the modules.
class Listener : public TestModule {
public:
    using TestModule::TestModule;
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_Message_PresetChangedViaGui) ++presetChanges;
        // The text is copied, so the tests do not depend on the sender's buffer after delivery.
        if (type == QV_Message_SetPluginInitState) initStates.push_back(static_cast<const char*>(data));
        // Passing the message on keeps the base module's own handling in place.
        TestModule::receiveMessage(sender, type, argument, data);
    }
    int presetChanges = 0;
    std::vector<std::string> initStates;
};

// Adds a listening module to the usual test modules and records init patches instead of loading
// them. The listener pointer stays null until createModules has run, so tests engage the manager
// before they use it.
class ListeningAudioMan : public TestAudioMan {
public:
    using TestAudioMan::TestAudioMan;
    void createModules() override {
        TestAudioMan::createModules();
        listener = new Listener(this, "Lstn: Listener");
        addModule(listener);
    }
    void loadInitPatchWithAuthor(void* data) override { initPatches.push_back(static_cast<const char*>(data)); }
    Listener* listener = nullptr;
    std::vector<std::string> initPatches;
};

}  // namespace

using AudioManMessages = AudioManFixture;

TEST_F(AudioManMessages, IncomingMessagesReachKindsModulesAndPreferences) {
    LogCapture log;
    ListeningAudioMan man(kTestId);
    man.engage();
    QV_InterComObject* iCom = man.getInterCom();

    send(iCom, "\\@PCore\\#lock Parameter\\+12");
    // The test core stores each message as subject, bar and parameter.
    ASSERT_EQ(man.core->messages.size(), 1u);
    EXPECT_EQ(man.core->messages[0], "lock Parameter|12");

    // For this subject the parameter is a key and a value split at the colon; YES turns flag 1 to
    // 1.
    send(iCom, "\\@AudioMan\\#COM_SET_AUDIO_PREF\\+BaseLatencyBuffer16:YES");
    EXPECT_EQ(man.getPreferenceFlag(1), 1);
    EXPECT_EQ(iCom->getSubject(), nullptr);  // only set while a message is delivered

    // Addressees are separated by commas and served one by one; an unknown name is logged and does
    // not end the loop.
    send(iCom, "\\@Preferences,Nobody,PCore\\#ADD_MIDI_ASSIGN\\+x");
    ASSERT_EQ(man.store()->received.size(), 1u);
    EXPECT_EQ(man.store()->received[0], "ADD_MIDI_ASSIGN|x");
    EXPECT_TRUE(log.contains("QV_InterComObject::setParameterComplex addressee not found for name: \"Nobody\""));
    EXPECT_EQ(man.core->messages.size(), 2u);  // the known addressee behind the unknown one still gets it

    send(iCom, "\\@AudioMan\\#PRESET_CHANGED_VIA_GUI\\+");
    EXPECT_EQ(man.listener->presetChanges, 1);
    // One message has two effects: the manager is asked to load the init patch, and the same text
    // is sent on to the modules.
    send(iCom, "\\@AudioMan\\#SET_PLUGIN_INIT_STATE\\+init text");
    ASSERT_EQ(man.initPatches.size(), 1u);
    EXPECT_EQ(man.initPatches[0], "init text");
    ASSERT_EQ(man.listener->initStates.size(), 1u);
    EXPECT_EQ(man.listener->initStates[0], "init text");

    // Other parameters of the message object take nothing.
    iCom->setParameterComplex(1, "\\@PCore\\#x\\+y", 12);
    EXPECT_EQ(man.core->messages.size(), 2u);
}

TEST_F(AudioManMessages, PreferenceRequestsAreAnsweredOrLogged) {
    LogCapture log;
    TestAudioMan man(kTestId);
    man.engage();
    QV_InterComObject* iCom = man.getInterCom();
    takeMessage(iCom);  // whatever engage posted

    send(iCom, "\\@AudioMan\\#COM_REQUEST_AUDIO_PREF\\+SmoothMidiCtrls");
    // The answer goes to ViewMan as key:value, with the value the preference store holds at that
    // moment.
    EXPECT_EQ(takeMessage(iCom), "\\@ViewMan\\#COM_AUDIO_PREF_STATE_REPORT\\+SmoothMidiCtrls:LIGHT");

    send(iCom, "\\@AudioMan\\#COM_REQUEST_AUDIO_PREF\\+NoSuchKey");
    EXPECT_TRUE(log.contains("QV_AudioMan received INTERCOM_MESSAGE_REQUEST_AUDIO_PREF but didn't find matching "
                             "preference for message: NoSuchKey"));
    // The earlier answer was taken out and the unknown key queued no new one, so the count is back
    // at zero.
    EXPECT_EQ(iCom->pendingCount, 0.0f);

    send(iCom, "\\@AudioMan\\#COM_SET_AUDIO_PREF\\+no colon");  // refused: nothing to split
    EXPECT_TRUE(log.contains("no delimiter ':' found"));
    EXPECT_EQ(man.getPreferenceFlag(1), 0);
}

TEST_F(AudioManMessages, ThePseudoParametersDescribeTheRing) {
    LogCapture log;
    TestAudioMan man(kTestId);
    man.engage();
    QV_InterComObject* iCom = man.getInterCom();
    EXPECT_STREQ(iCom->getParameterInfo(0)->shortName, "iMSG");
    EXPECT_EQ(iCom->getParameterInfo(0)->maxValue, 511.0f);
    EXPECT_EQ(iCom->getParameterInfo(0)->flags, 0x8001180u);
    EXPECT_EQ(iCom->getParameterInfo(1)->flags, 0x8000180u);
    EXPECT_EQ(iCom->getParameterInfo(1)->style, 0x604);
    EXPECT_EQ(iCom->getParameterInfo(2)->maxValue, 64.0f);
    // Parameters 0 to 2 are the whole set: incoming text, outgoing text and the number of waiting
    // messages.
    EXPECT_EQ(iCom->getParameterInfo(3), nullptr);
    EXPECT_EQ(iCom->flags & 0x108u, 0x108u);
    // This is the address of the live counter, not a copy, so whoever holds it sees the count
    // change as messages are posted and taken.
    EXPECT_EQ(iCom->getParameterPointer(2), &iCom->pendingCount);

    man.messageToInterCom("ViewMan", "COM_LATENCY_EMERGENCY", "reset");
    EXPECT_EQ(*static_cast<float*>(iCom->getParameterPointer(2)), 1.0f);
    EXPECT_EQ(takeMessage(iCom), "\\@ViewMan\\#COM_LATENCY_EMERGENCY\\+reset");

    // Never engaged, so it has no message object; the message is logged and dropped instead of
    // going through a null pointer.
    TestAudioMan idle(kTestId);
    idle.messageToInterCom("ViewMan", "S", "P");
    EXPECT_TRUE(log.contains("QV_AudioMan::messageToInterCom can't send InterCom is NULL"));
}

TEST_F(AudioManMessages, PreferenceFlagsTakeEffect) {
    LogCapture log;
    TestAudioMan man(kTestId);
    man.engage();
    man.applyPreferenceFlag(4, 3);
    EXPECT_EQ(man.getProcessBlock()->smoothingMode, 3);
    man.applyPreferenceFlag(9, 7);
    EXPECT_EQ(man.getProcessBlock()->instructionSet, 7);
    EXPECT_TRUE(log.contains("Switching Instruction set to:"));
    EXPECT_TRUE(log.contains("AVX2"));
    man.applyPreferenceFlag(9, 4);
    // A value with no name in the list is still put into the log, as a number.
    EXPECT_TRUE(log.contains("unknown?!? (4)"));
    // Flag 7 is checked only for being stored and read back, while flags 4 and 9 also show up in
    // the process block.
    man.applyPreferenceFlag(7, 5);
    EXPECT_EQ(man.getPreferenceFlag(7), 5);
    man.applyPreferenceFlag(11, 1);  // outside the eleven flags: nothing
    EXPECT_EQ(man.getPreferenceFlag(11), 0);

    ::testing::internal::CaptureStdout();
    // Flag 2 prints the automatable parameters to standard output, so that stream is captured
    // first. The printed number is the position in the list, 2, and not the claimed 5; the
    // mismatch goes to the log as 5 != 2.
    man.core->parameters[2].record.publishedIndex = 5;  // "Cut" claims the wrong automatable index
    man.applyPreferenceFlag(2, 1);
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("0: Alpha:Vol:\"Volume\"\t\t//Alpha: Alpha->Volume\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("2: Beta:Cut:\"Cutoff\"\t\t//Beta: Beta Module->Cutoff\n"), std::string::npos);
    EXPECT_TRUE(log.contains("WRONG! 5 != 2"));
}

TEST_F(AudioManMessages, UnknownPreferencesAreLoggedAndChangeNothing) {
    LogCapture log;
    TestAudioMan man(kTestId);
    man.engage();
    // The key exists but the value does not. Both log lines appear, and the smoothing mode keeps
    // its earlier setting.
    man.setPreference("SmoothMidiCtrls", "WILD");
    EXPECT_TRUE(
        log.contains("QV_AudioMan::setPreference called but didn't find matching preference value for \"WILD\""));
    EXPECT_TRUE(log.contains("QV_AudioMan setPreference called but didn't find matching preference for "
                             "\"SmoothMidiCtrls\""));
    EXPECT_EQ(man.getProcessBlock()->smoothingMode, 1);  // LIGHT, applied at engage
    man.setPreference("SmoothMidiCtrls", "SMOOTH");
    EXPECT_EQ(man.getProcessBlock()->smoothingMode, 2);

    QV_IAudioPreferenceStore::Item item;
    EXPECT_TRUE(man.getPreference("SmoothMidiCtrls", &item));
    EXPECT_EQ(item.value, "SMOOTH");
    // A false result is how callers learn that a key is unknown.
    EXPECT_FALSE(man.getPreference("Nope", &item));
}

TEST_F(AudioManMessages, LoadingPreferencesFollowsThePluginId) {
    LogCapture log;
    {
        // The inner scope destroys this manager before the log is cleared, so nothing it writes on
        // the way out can reach the checks below.
        TestAudioMan man(kTestId);
        man.engage();
        EXPECT_EQ(man.store()->loads, 1);
        EXPECT_NE(man.core->publishedTable, nullptr);
        EXPECT_TRUE(log.contains("loadPreferences() - TestSynth"));
        EXPECT_TRUE(log.contains("getMidiAssignPath(): '/nonexistent-assignments/TestSynth'"));
    }
    log.clear();
    // The id 0000 stops both the loading of preferences and the publishing of a parameter table.
    TestAudioMan anonymous(QV_fourCC("0000"), "Other");
    anonymous.engage();
    EXPECT_EQ(anonymous.store()->loads, 0);
    EXPECT_EQ(anonymous.core->publishedTable, nullptr);
    EXPECT_TRUE(log.contains("NO CParamTable in INSTANCE REC"));

    log.clear();
    // Here the id is usable but the name is QV_Plugin, and that alone is enough to skip loading.
    TestAudioMan unnamed(QV_fourCC("TsT2"), "QV_Plugin");
    unnamed.engage();
    EXPECT_FALSE(log.contains("loadPreferences()"));
    EXPECT_EQ(unnamed.store()->loads, 0);
}

TEST_F(AudioManMessages, ADefaultPatchIsLoadedWithTheLoadSwitchSet) {
    LogCapture log;
    // This manager only supplies the plug-in info from which the product folder is found. The file
    // has to be there before the second manager engages, since engaging is what looks for it.
    TestAudioMan probe(kTestId);
    std::optional<fs::path> folder;
    QV_getProductDirectory(folder, 1, 1, probe.getPluginInfo(), 0);
    ASSERT_TRUE(folder);
    { fs::ofstream(*folder / "default.kfp") << "#QV=1\n"; }
    TestAudioMan man(kTestId);
    man.engage();
    ASSERT_EQ(man.presets.size(), 1u);
    EXPECT_EQ(fs::path(man.presets[0]).filename(), "default.kfp");
    // The switch is set to 1 before the load and back to 0 after it, so it does not stay on for
    // later loads.
    EXPECT_EQ(man.core->loadSwitches, (std::vector<int32_t>{1, 0}));
    // Removed so that later tests engaging the same product do not find a default patch.
    fs::remove(*folder / "default.kfp");
}

TEST_F(AudioManMessages, TheMidiBankCacheListsExistingBankFolders) {
    LogCapture log;
    TempFolder banks;
    fs::create_directories(banks.file("Bank A/sub"));
    fs::create_directories(banks.file("Bank B"));
    // Three files are to be counted; the name starting with a dot and the folder "sub" are not,
    // which gives Bank A (3).
    for (const char* name : {"one.mid", "two.mid", "three.mid", ".hidden"})
        std::ofstream(banks.file(std::string("Bank A/") + name)) << "x";
    std::ofstream(banks.file("Bank B/.DS_Store")) << "x";

    TestAudioMan man(kTestId);
    man.engage();
    // The missing folder is left out and leaves no gap in the numbering: Bank B is third in this
    // list but is written as Bank 1.
    man.getInstanceRecord()->bankNames = {banks.file("Bank A"), banks.file("missing"), banks.file("Bank B")};
    // Has to exist before the cache is written, so that it can follow the steps of that write.
    FileStepsRecorder steps;
    man.writeMidiBankCache();
    EXPECT_TRUE(log.contains("WRITING midiBankCache"));
    EXPECT_EQ(man.store()->writes, 1);

    std::optional<fs::path> folder;
    QV_getProductDirectory(folder, 0, 0, man.getPluginInfo(), 0);
    ASSERT_TRUE(folder);
    EXPECT_EQ(steps.checkDurable((*folder / "Midi.Bank.Cache.txt").string()), "");
    std::ifstream file((*folder / "Midi.Bank.Cache.txt").string(), std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(),
              "// Cache file that speeds up loading of MIDI Banks\n\n\n#Banks: up to date\n"
              "Bank 0: Bank A (3)\nBank 1: Bank B (0)\n");
}

TEST_F(AudioManMessages, TheProductStoreIsSharedAndItsValuesApplied) {
    LogCapture log;
    // The engine preferences of the framework, not the test store.
    struct RealStoreAudioMan : TestAudioMan {
        using TestAudioMan::TestAudioMan;
        // Goes past the test class straight to the framework's own implementation, so a real
        // preference store is created.
        QV_IAudioPreferenceStore* obtainPreferenceStore(bool* created) override {
            return QV_AudioMan::obtainPreferenceStore(created);
        }
    };
    RealStoreAudioMan man(kTestId, "RealStoreSynth");
    man.engage();
    QV_InstanceRec* record = man.getInstanceRecord();
    ASSERT_NE(record->preferences, nullptr);
    EXPECT_TRUE(log.contains("new instance of  QV_PreferencesAudio created for RealStoreSynth"));
    EXPECT_EQ(man.getPreferenceFlag(1), 1);  // "BaseLatencyBuffer16" YES
    // No module or setLatency call adds anything here, so the 16 samples are the base latency
    // alone; turning the flag off below brings it to 0.
    EXPECT_EQ(man.getPluginInfo()->reportedLatency, 16);
    EXPECT_EQ(man.getProcessBlock()->smoothingMode, 1);  // "SmoothMidiCtrls" LIGHT

    send(man.getInterCom(), "\\@AudioMan\\#COM_SET_AUDIO_PREF\\+BaseLatencyBuffer16:NO");
    EXPECT_EQ(man.getPreferenceFlag(1), 0);
    EXPECT_EQ(man.getPluginInfo()->reportedLatency, 0);

    // The published table is built from the parameter core's automatable parameters.
    ASSERT_TRUE(record->publishedParameters);
    // The core gets a plain pointer to the table that the instance record owns, so the record has
    // to outlive the core's use of it.
    EXPECT_EQ(man.core->publishedTable, record->publishedParameters.get());
    EXPECT_EQ(record->publishedParameters->getCount(), 3);
}

}  // namespace AudioManMessagesTests
