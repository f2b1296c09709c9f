// The AudioUnit editor's view interface over a real unit of the offline host: tables, values, notifications,
// gestures, preset names and states, all through properties and listeners.
#include <cmath>
#include <cstring>

#include "QV_AudioUnit/AUTestHost.h"
#include "Platform/AppKit/NativeWindow.h"
#include "QV_AudioUnit/QV_AU_View_Interface.h"
#include "QV_AudioUnit/QV_CocoaViewInterface.h"
#include "QV_AudioUnit/QV_Pindra3_CocoaViewFactoryKRL1.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "tests/QV_View/Drawing/HeadlessViewMan.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Events/QV_InterComObject.h"
#include "support/LogCapture.h"

namespace {

// A module after the first with a long name: module lists are found by it.
const QV_ModuleInfo* namedModule(QV_View_Interface& view) {
    // Starts at 1 because module 0 is what the selector returns to after a transfer. Null means
    // that no later module has a name.
    for (int32_t m = 1; m < view.getNumModules(); ++m)
        if (const QV_ModuleInfo* module = view.getModuleInfo(m); module && module->longName[0]) return module;
    return nullptr;
}

// Records traffic in both directions and then lets the real interface handle it: changes holds
// what arrives from the host, sent holds what the editor sends to the unit.
class RecordingAUView : public QV_AU_View_Interface {
public:
    struct Change {
        int index;
        bool automatable;
    };
    RecordingAUView(AudioUnit unit, bool otherProcess) : QV_AU_View_Interface(unit), otherProcess_(otherProcess) {}

    void extern_setParameter(int index, const float* value, bool automatable) override {
        changes.push_back({index, automatable});
        QV_AU_View_Interface::extern_setParameter(index, value, automatable);
    }
    void view_setParameter(int index, const void* value) override {
        // Stays 0 when no value is passed. Otherwise the first four bytes are read as a float,
        // which suits the selector values that the tests compare.
        float number = 0;
        if (value) std::memcpy(&number, value, 4);
        sent.emplace_back(index, number);
        QV_AU_View_Interface::view_setParameter(index, value);
    }
    // The list is owned by the view's inherited container, and the caller gets a borrowed pointer.
    // It must not be used after the attachments are released.
    ModulePresetList* addList(const char* module, int kind) {
        modulePresetLists_.push_back(
            std::make_unique<ModulePresetList>(getHost(), "Pindra3", module, "main", kind));
        return modulePresetLists_.back().get();
    }
    std::vector<Change> changes;
    std::vector<std::pair<int, float>> sent;

protected:
    // One added to the real id makes the unit appear to live in another process, without starting
    // one. The view must then do without the engine's address, which would mean nothing there.
    int64_t ownProcessId() const override {
        return QV_AU_View_Interface::ownProcessId() + (otherProcess_ ? 1 : 0);
    }

private:
    bool otherProcess_;
};

// Keeps the engine's messages addressed to the editor.
class ComsViewMan : public HeadlessViewMan {
public:
    using HeadlessViewMan::HeadlessViewMan;
    // Joins both parts into one string, so a message "hello" with payload "1" is kept as "hello|1"
    // and a whole sequence can be compared at once.
    void receiveCom(const char* subject, const char* payload) override {
        received.push_back(std::string(subject) + "|" + payload);
    }
    std::vector<std::string> received;
};

class AUViewInterface : public AUHostFixture {
protected:
    // Called by the tests and not by SetUp, because some have to choose the process or start a log
    // capture first. The view needs an open unit, and the manager needs the view.
    void open(bool otherProcess = false) {
        unit = openInstrument();
        view = std::make_unique<RecordingAUView>(unit, otherProcess);
        viewMan = std::make_unique<ComsViewMan>(view.get());
    }
    void TearDown() override {
        // The preset lists hang on the view manager: they go before it, as when an editor closes.
        if (viewMan) viewMan->beforeDelete();
        if (view) view->releaseAttachments();
        // The manager was built on the view, so it goes first. The view refers to the unit, so it
        // goes before the base class disposes of that. The null checks above serve tests that
        // never call open.
        viewMan.reset();
        view.reset();
        AUHostFixture::TearDown();
    }
    // The first published and the first unpublished plain parameter.
    const QV_ParameterInfo* published() {
        // The range must not be empty, since the tests need several different values from it. The
        // index runs through the full list even though only automatable records qualify.
        for (int32_t i = 0; i < view->getNumParameters(); ++i)
            if (const QV_ParameterInfo* r = view->getParameterInfo(i, false);
                (r->flags & QV_ParamFlag::k_automatable) && QV_ParamStyle::isContinuous(r->style) && r->maxValue > r->minValue)
                return r;
        return nullptr;
    }
    const QV_ParameterInfo* unpublished() {
        for (int32_t i = 0; i < view->getNumParameters(); ++i)
            if (const QV_ParameterInfo* r = view->getParameterInfo(i, false);
                !(r->flags & QV_ParamFlag::k_automatable) && QV_ParamStyle::isPlainValue(r->style) && r->maxValue > r->minValue)
                return r;
        return nullptr;
    }
    void setHostPresetName(const char* name) {
        CFStringRef text = CFStringCreateWithCString(name);
        // Number -1 marks a user preset, which is identified by its name. The local string
        // reference is released after the call, so the unit has to keep its own.
        const AUPreset preset{-1, text};
        ASSERT_EQ(AudioUnitSetProperty(unit, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset,
                                       sizeof preset),
                  noErr);
        CFRelease(text);
    }

    VoxarumMD* unit = nullptr;
    std::unique_ptr<RecordingAUView> view;
    std::unique_ptr<HeadlessViewMan> viewMan;
};

// Runs every test of this suite twice, with false for the same process and true for another one.
class AUViewInterfaceProcess : public AUViewInterface, public testing::WithParamInterface<bool> {};

TEST_P(AUViewInterfaceProcess, TablesComeFromThePropertiesAndTheAudioManOnlyInTheSameProcess) {
    const bool otherProcess = GetParam();
    // Must exist before open, because the view tries to fetch the engine while it is being set up
    // and logs the outcome then.
    LogCapture log;
    open(otherProcess);
    RecordingEngine& engine = engineOf(unit);
    EXPECT_TRUE(view->isInitialized());
    // Null in both modes. The fetched engine is available only through fetchedAudioMan, which the
    // branch below checks.
    EXPECT_EQ(view->getAudioMan(), nullptr);
    EXPECT_EQ(view->getNumParameters(), engine.getParameterCount(false));
    EXPECT_EQ(view->getParameterCount(true), engine.getParameterCount(true));
    EXPECT_EQ(view->getNumModules(), engine.getModuleCount());
    for (int32_t i = 0; i < view->getParameterCount(true); ++i)
        EXPECT_EQ(view->getParameterInfo(i, true)->ParamID, engine.getParameterInfo(i, true)->ParamID);
    for (int32_t m = 0; m < view->getNumModules(); ++m)
        EXPECT_TRUE(uint32_t(view->getModuleInfo(m)->moduleGroup) & QV_View_Interface::kModuleActive);
    if (otherProcess) {
        EXPECT_TRUE(log.contains("Failed to fetch QV_AudioMan"));
        EXPECT_EQ(view->fetchedAudioMan(), nullptr);
    } else {
        EXPECT_TRUE(log.contains("Fetched AudioMan sucessfully"));
        EXPECT_EQ(view->fetchedAudioMan(), &engine);
    }

    // Either way the editor works through the properties alone.
    const QV_ParameterInfo* both[] = {published(), unpublished()};
    for (const QV_ParameterInfo* record : both) {
        ASSERT_NE(record, nullptr);
        // Takes three quarters of the range. From 0 to 10 that is 7.5, which a whole-number style
        // cannot hold, so it is rounded to 8 first and the comparison stays exact.
        float value = record->minValue + (record->maxValue - record->minValue) * 0.75f;
        if (QV_ParamStyle::isWholeNumber(record->style)) value = std::floor(value + 0.5f);
        view->view_setParameter(record->ParamID, &value);
        EXPECT_FLOAT_EQ(engine.getParameterValue(record->ParamID, false), value) << record->shortName;
        // The second read goes through the view, so the edit must be visible on both sides of the
        // connection.
        EXPECT_FLOAT_EQ(*static_cast<float*>(view->getParameterValue(record->ParamID)), value);
    }
}

TEST_P(AUViewInterfaceProcess, EngineMessagesReachTheEditorThroughTheProperties) {
    open(GetParam());
    // The member is declared with the base type. The cast is valid because open creates a
    // ComsViewMan.
    auto& received = static_cast<ComsViewMan&>(*viewMan).received;
    QV_InterComObject* interCom = engineOf(unit).getInterCom();
    ASSERT_NE(interCom, nullptr);
    interCom->post("ViewMan", "hello", "1");
    interCom->post("ViewMan", "again", "2");
    // One poll has to deliver everything posted so far, in order. The second poll finds nothing,
    // which shows that delivered messages are taken out of the queue.
    view->pollComs();
    EXPECT_EQ(received, (std::vector<std::string>{"hello|1", "again|2"}));
    view->pollComs();
    EXPECT_EQ(received.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(SameAndOtherProcess, AUViewInterfaceProcess, testing::Bool());

TEST_F(AUViewInterface, NotificationIdsAddressTheAutomatableOrTheFullList) {
    open();
    // From 10000 on an id counts in the full list, so 10005 is index 5 there. The plain id 5 is
    // index 5 of the automatable list. The index is the same, and only the flag tells the two
    // apart.
    const struct {
        AudioUnitParameterID id;
        int index;
        bool automatable;
    } cases[] = {{10005, 5, false}, {5, 5, true}};
    for (const auto& c : cases) {
        view->changes.clear();
        const AudioUnitParameter address{unit, c.id, kAudioUnitScope_Global, 0};
        // The listener is called directly, so the result is there at once and no run loop has to
        // turn.
        QV_AU_View_Interface::parameterListenerProc(view.get(), nullptr, &address, 0.5f);
        ASSERT_EQ(view->changes.size(), 1u) << c.id;
        EXPECT_EQ(view->changes[0].index, c.index);
        EXPECT_EQ(view->changes[0].automatable, c.automatable);
    }
    // Ids without a record and calls after the connections went are dropped.
    view->changes.clear();
    // Decodes to full-list index 99999, for which there is no record.
    const AudioUnitParameter missing{unit, 10000 + 99999, kAudioUnitScope_Global, 0};
    QV_AU_View_Interface::parameterListenerProc(view.get(), nullptr, &missing, 0.5f);
    view->buildNativeConnections();
    // Connections are built first, so that removing them is a real change of state. The listener
    // must ignore a late call after that, even for a valid id.
    view->removeNativeConnections();
    const AudioUnitParameter five{unit, 5, kAudioUnitScope_Global, 0};
    QV_AU_View_Interface::parameterListenerProc(view.get(), nullptr, &five, 0.5f);
    EXPECT_TRUE(view->changes.empty());
    // Back in a window, the editor hears the host again.
    view->buildNativeConnections();
    QV_AU_View_Interface::parameterListenerProc(view.get(), nullptr, &five, 0.5f);
    EXPECT_EQ(view->changes.size(), 1u);
    view->removeNativeConnections();
}

TEST_F(AUViewInterface, HostChangesArriveCoalescedAndOwnEditsDoNotEcho) {
    open();
    view->buildNativeConnections();
    const QV_ParameterInfo* record = published();
    const QV_ParameterInfo* inner = unpublished();
    ASSERT_TRUE(record && inner);
    // The host addresses published parameters by their position in the automatable list, not by
    // ParamID.
    const AudioUnitParameter address{unit, AudioUnitParameterID(record->publishedIndex), kAudioUnitScope_Global, 0};
    // The host moves the parameter three times within one interval: the editor hears the last value once.
    const float values[] = {record->minValue, (record->minValue + record->maxValue) / 2, record->maxValue};
    // The null sender makes these look like host edits, so the view's own listener is not left
    // out.
    for (float v : values) AUParameterSet(nullptr, nullptr, &address, v, 0);
    // (Unpublished parameters the engine moves along are heard at once through their properties.)
    std::erase_if(view->changes, [](const RecordingAUView::Change& c) { return !c.automatable; });
    // The notifications wait for the run loop, which has not turned yet. Running it for 0.15
    // seconds lets the interval pass, and the three edits arrive as one.
    EXPECT_TRUE(view->changes.empty());
    Platform::CoreFoundation::RunLoop::main().runFor(0.15);
    std::erase_if(view->changes, [](const RecordingAUView::Change& c) { return !c.automatable; });
    ASSERT_EQ(view->changes.size(), 1u);
    EXPECT_EQ(view->changes[0].index, record->publishedIndex);
    EXPECT_TRUE(view->changes[0].automatable);

    // The editor's own edit names its listener as sender and does not come back.
    view->changes.clear();
    // The parameter is at its maximum by now, so sending the middle value is a real change.
    // Silence afterwards means the echo was suppressed, not that there was nothing to report.
    view->view_setParameter(record->ParamID, &values[1]);
    Platform::CoreFoundation::RunLoop::main().runFor(0.15);
    std::erase_if(view->changes, [](const RecordingAUView::Change& c) { return !c.automatable; });
    EXPECT_TRUE(view->changes.empty());

    view->changes.clear();

    // Unpublished parameters are heard through their property.
    unit->PropertyChanged(QV_AU_View_Interface::k_ParameterData + uint32_t(inner->ParamID), kAudioUnitScope_Global, 0);
    ASSERT_EQ(view->changes.size(), 1u);
    EXPECT_EQ(view->changes[0].index, inner->ParamID);
    EXPECT_FALSE(view->changes[0].automatable);
    view->removeNativeConnections();
}

// Stands for the host's side and keeps the event types in order, so a begin that came after its
// end would be noticed.
struct GestureCounter {
    std::vector<AudioUnitEventType> seen;
    static void record(void* refCon, void*, const AudioUnitEvent* event, uint64_t, AudioUnitParameterValue) {
        static_cast<GestureCounter*>(refCon)->seen.push_back(event->mEventType);
    }
};

TEST_F(AUViewInterface, GesturesReachTheHostOnlyForPublishedParameters) {
    open();
    view->buildNativeConnections();
    const QV_ParameterInfo* record = published();
    const QV_ParameterInfo* inner = unpublished();
    ASSERT_TRUE(record && inner);
    GestureCounter counter;
    AUParameterListenerRef host = nullptr;
    // Both intervals are 0 and no run loop is given, so events are expected as soon as the gesture
    // call returns.
    ASSERT_EQ(AUEventListenerCreate(&GestureCounter::record, &counter, nullptr, nullptr, 0, 0, &host), noErr);
    // Listens to both parameters, the unpublished one under its full-list id. Otherwise its
    // silence could simply mean that nobody was listening. Two ids with two event types make four
    // registrations.
    for (AudioUnitParameterID id : {AudioUnitParameterID(record->publishedIndex),
                                    AudioUnitParameterID(QV_AU_View_Interface::kFullListOffset + inner->ParamID)})
        for (AudioUnitEventType type : {kAudioUnitEvent_BeginParameterChangeGesture, kAudioUnitEvent_EndParameterChangeGesture}) {
            AudioUnitEvent event;
            event.mEventType = type;
            event.mParameter = {unit, id, kAudioUnitScope_Global, 0};
            AUEventListenerAddEventType(host, nullptr, &event);
        }
    RecordingEngine& engine = engineOf(unit);
    // The value is kept because a gesture on an unpublished parameter must neither reach the host
    // nor change the sound.
    const float before = engine.getParameterValue(inner->ParamID, false);

    view->gesture(inner->ParamID, true);
    view->gesture(inner->ParamID, false);
    EXPECT_TRUE(counter.seen.empty());
    EXPECT_FLOAT_EQ(engine.getParameterValue(inner->ParamID, false), before);

    view->gesture(record->ParamID, true);
    view->gesture(record->ParamID, false);
    EXPECT_EQ(counter.seen, (std::vector<AudioUnitEventType>{kAudioUnitEvent_BeginParameterChangeGesture,
                                                              kAudioUnitEvent_EndParameterChangeGesture}));
    // The listener holds the address of the local counter, so it is removed before that goes out
    // of scope.
    AUListenerDispose(host);
    view->removeNativeConnections();
}

TEST_F(AUViewInterface, OwnPresetNameIgnoresTheNextNotificationOnce) {
    open();
    ModulePresetList* presets = view->addList("Presets", 0);
    // The editor names the preset itself, so the notification that follows is its own and is
    // swallowed. The next one counts as the host's and leaves the name pending, with the extension
    // for a host preset.
    view->nativePresetChanged("Lead");
    view->presentPresetChanged();
    EXPECT_EQ(presets->takePendingPresetName(), std::nullopt);
    view->presentPresetChanged();
    EXPECT_EQ(presets->takePendingPresetName(), std::make_optional(std::make_pair(std::string("Lead"),
                                                                                 std::string("aupreset"))));
}

TEST_F(AUViewInterface, PendingPresetExtensionFollowsTheEngineFileName) {
    open();
    ModulePresetList* presets = view->addList("Presets", 0);
    const struct {
        const char* file;
        const char* host;
        const char* extension;
    } cases[] = {
        {"Bass.kfp", "Bass", "kfp"},
        {"Bass.kfp", "Lead", "aupreset"},
        {"B.kf", "B", "aupreset"},
    };
    for (const auto& c : cases) {
        // The file name has to be in place before the notification, because the extension is
        // worked out from it at that moment. The check that follows makes sure it really arrived.
        view->setStringParameterByName("PCore", "PFile", c.file);
        ASSERT_EQ(view->getStringParameter("PCore", "PFile"), std::string(c.file));
        setHostPresetName(c.host);
        view->presentPresetChanged();
        EXPECT_EQ(presets->takePendingPresetName(),
                  std::make_optional(std::make_pair(std::string(c.host), std::string(c.extension))))
            << c.file << " / " << c.host;
    }
}

TEST_F(AUViewInterface, ModuleStatesSelectTheirModuleAroundTheTransfer) {
    open();
    const QV_ParameterInfo* selector = view->findParameter("PCore", "SelMod");
    ASSERT_NE(selector, nullptr);
    const QV_ModuleInfo* module = namedModule(*view);
    ASSERT_NE(module, nullptr);
    // The module's list is of kind 2 and the patch list of kind 0. Transfers are looked up by list
    // name, and of these two only the module's list touches the selector.
    view->addList(module->longName, 2);
    view->addList("Presets", 0);
    // The expected traffic is the module's id before the transfer and 0 after it. For a module
    // with id 4 that is 4, then 0. Leaving the selector set would affect later whole-patch
    // transfers.
    const std::vector<std::pair<int, float>> selected = {{selector->ParamID, float(module->moduleId)},
                                                         {selector->ParamID, 0.0f}};

    // Cleared before each transfer, so only its own selector writes are compared.
    view->sent.clear();
    const std::vector<uint8_t> state = view->getStateInfo(module->longName);
    EXPECT_FALSE(state.empty());
    EXPECT_EQ(view->sent, selected);
    view->sent.clear();
    view->setStateInfo(state.data(), int(state.size()), module->longName, 0);
    EXPECT_EQ(view->sent, selected);

    view->sent.clear();
    const std::vector<uint8_t> patch = view->getStateInfo("Presets");
    view->setStateInfo(patch.data(), int(patch.size()), "Presets", 0);
    EXPECT_TRUE(view->sent.empty());
    // Shows in the engine too that the selector is back at 0 after all transfers.
    EXPECT_EQ(engineOf(unit).getParameterValue(selector->ParamID, false), 0.0f);
}

TEST_F(AUViewInterface, ValueTextsComeFromTheUnitAndNativePresetDataIsItsClassInfo) {
    open();
    const QV_ParameterInfo* record = published();
    ASSERT_NE(record, nullptr);
    RecordingEngine& engine = engineOf(unit);
    const float value = (record->minValue + record->maxValue) / 2;
    const std::string expected =
        engine.getValueStringForValue(record->ParamID, QV_ValueVariant::fromFloat(value), 0).format();
    // The tag is negative on purpose: the view must still produce the text of a float, the same
    // one the engine gives directly.
    QV_ValueVariant negative = QV_ValueVariant::fromFloat(value);
    negative.tag = -2;  // read as kind 1
    EXPECT_EQ(view->formatValueToString(view.get(), record->ParamID, negative, 0).format(), expected);
    // 1 << 20 is 1048576, an index without a record. The answer is an empty text instead of an
    // error.
    EXPECT_EQ(view->formatValueToString(view.get(), 1 << 20, negative, 0).format(), "");

    // The preset is named after the file, without folder and extension, so this path must give "My
    // Sound" in the XML.
    const std::vector<uint8_t> xml = view->getNativePresetData("/tmp/My Sound.aupreset");
    const std::string text(xml.begin(), xml.end());
    EXPECT_NE(text.find("<string>My Sound</string>"), std::string::npos);
    EXPECT_NE(text.find("<key>QV_STATE</key>"), std::string::npos);
}

// A unit that claims more bytes than any record table could hold.
class OversizedUnit : public ausdk::AUBase {
public:
    explicit OversizedUnit(AudioComponentInstance instance) : AUBase(instance, 0, 1) {}
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, uint32_t& size,
                             bool& writable) override {
        // An empty module list is a valid answer, so the refusal can be traced to the parameter
        // table. The comma expression sets the size and returns success.
        if (id == QV_AU_View_Interface::k_ModuleList) return (size = 0, noErr);
        // Nearly 4 GiB, reported with noErr. The view has to judge the size itself, because the
        // status gives no warning.
        if (id == QV_AU_View_Interface::k_ParamInfoList) return (size = 0xFFFFFF00u, noErr);
        return AUBase::GetPropertyInfo(id, scope, element, size, writable);
    }
};

TEST_F(AUViewInterface, OversizedPropertyAnswersAreRefused) {
    // This unit lives on the stack and is not in the fixture's list, so it is not disposed of
    // there. Declared in this order, the manager is destroyed first, then the view, then the unit.
    AudioComponentInstanceRecord instance{describe("aumu"), nullptr};
    OversizedUnit lying(&instance);
    instance.unit = &lying;
    RecordingAUView liar(&lying, false);
    HeadlessViewMan manager(&liar);
    EXPECT_FALSE(liar.isInitialized());
    EXPECT_EQ(liar.getNumParameters(), 0);
    // After the refusal the table must count as empty, so even index 0 returns null and nothing is
    // read from a half-built table.
    EXPECT_EQ(liar.getParameterInfo(0, false), nullptr);
    manager.beforeDelete();
}

TEST_F(AUViewInterface, TheFactoryMakesAnEditorViewThatOwnsItsInterfaceAndViewManager) {
    unit = openInstrument();
    QV_Pindra3_CocoaViewFactoryKRL1 factory;
    EXPECT_EQ(factory.interfaceVersion(), 0u);
    EXPECT_EQ(factory.description(), "vost Cocoa View");
    // The requested 100 by 50 must have no effect, as the size checks below show. The returned
    // view belongs to the caller.
    std::unique_ptr<QV_LinuxView> editor = factory.uiViewForAudioUnit(unit, 100.0f, 50.0f);
    ASSERT_NE(editor, nullptr);
    auto* editorInterface = dynamic_cast<QV_CocoaViewInterface*>(editor->getViewInterface());
    ASSERT_NE(editorInterface, nullptr);
    EXPECT_TRUE(editorInterface->isInitialized());
    EXPECT_EQ(editorInterface->getNativeView(), editor.get());
    ASSERT_NE(editor->getViewMan(), nullptr);
    EXPECT_EQ(editor->getViewMan()->getOwner(), editor.get());

    // The view starts at 480 x 480 whatever the host asked, then takes the editor's size.
    const QV_ViewControl* root = editor->getViewMan()->getRootViewControl();
    // The root control may be missing or have no area. The window is then expected to stay at 480
    // by 480, otherwise to match the root, so both outcomes are covered.
    const bool sized = root && root->getRect().w > 0 && root->getRect().h > 0;
    const Platform::CoreGraphics::Size size = editor->getWindow()->size();
    EXPECT_EQ(size.width, sized ? double(root->getRect().w) : 480.0);
    EXPECT_EQ(size.height, sized ? double(root->getRect().h) : 480.0);
    EXPECT_EQ(editor->getWindowHeight(), float(size.height));
    // A resize through the interface must reach the native window and the height stored in the
    // view, which would otherwise disagree.
    editorInterface->resize(640.0f, 360.0f);
    EXPECT_EQ(editor->getWindow()->size().width, 640.0);
    EXPECT_EQ(editor->getWindow()->size().height, 360.0);
    EXPECT_EQ(editor->getWindowHeight(), 360.0f);

    // Entering and leaving a window builds and removes the owned interface's listeners.
    editor->attach();
    EXPECT_TRUE(editorInterface->isConnected());
    editor->detach();
    EXPECT_FALSE(editorInterface->isConnected());
    // The editor is destroyed while its unit is still open, because the interface it owns refers
    // to that unit until the end.
    editor.reset();
}

}  // namespace
