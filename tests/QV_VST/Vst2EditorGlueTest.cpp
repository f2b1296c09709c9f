// The VST 2 editor glue without a window: host keys, program files, the hand-over of host changes and the view
// interface over the plug-in's engine.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_VST/common/QV_VST_HostChanges.h"
#include "QV_VST/common/QV_VST_ProgramFile.h"
#include "QV_VST/common/QV_VST_View_Interface.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "Vst2TestSupport.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "support/LogCapture.h"

namespace {

// Each byte is widened before the shift, so a high first byte cannot run into the sign bit of an
// int. The bytes 00 00 04 1C give 1052. The caller makes sure that four bytes are there, as the
// index is not checked.
uint32_t bigEndianAt(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Takes the length explicitly, so zero bytes stay in the string and padding can be compared too.
// The range is not checked.
std::string textAt(const std::vector<uint8_t>& bytes, size_t at, size_t length) {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + at, length);
}

// The plug-in's view interface with a "Presets" list and a record of what reaches the controls.
class RecordingVstInterface : public QV_VST_View_Interface {
public:
    using QV_VST_View_Interface::QV_VST_View_Interface;
    // Records first and then passes the call on, so the interface behaves as it would without the
    // recording. A null value is noted as -1.
    void extern_setParameter(int index, const float* value, bool automatable) override {
        delivered.push_back({index, value ? *value : -1.0f});
        QV_VST_View_Interface::extern_setParameter(index, value, automatable);
    }
    // The interface owns the list; the pointer handed back is only borrowed and must not be used
    // once the lists are released.
    ModulePresetList* addPresets(QV_ViewMan* viewMan) {
        modulePresetLists_.push_back(std::make_unique<ModulePresetList>(viewMan, "Pindra3", "Presets", "main", 0));
        return modulePresetLists_.back().get();
    }
    std::vector<ViewInterfaceFixture::TableInterface::Sent> delivered;
};

struct VstInterfaceOnPlugin : ::testing::Test {
    VstInterfaceOnPlugin() : view(editor()), viewMan(&view) {}
    // The lists go before the view manager they are timer clients of, as the editor's close does.
    ~VstInterfaceOnPlugin() override { view.releaseAttachments(); }
    // The cast is unchecked and relies on the plug-in's editor being a QV_VST_Editor.
    QV_VST_Editor* editor() { return static_cast<QV_VST_Editor*>(instance.plugin().getEditor()); }
    // The first parameter with a plain continuous range that is (or is not) published.
    const QV_ParameterInfo* plainParameter(bool published) {
        // Walks all parameters, not just the published ones, and returns null when none fits, so
        // callers assert on the result. Asking for a maximum above the minimum keeps the range
        // from being empty, which a value at a quarter of it needs.
        for (int32_t i = 0; i < view.getNumParameters(); ++i) {
            const QV_ParameterInfo* record = view.getParameterInfo(i, false);
            if (record && record->style == QV_ParamStyle::k_float && record->maxValue > record->minValue &&
                bool(record->flags & QV_ParamFlag::k_automatable) == published)
                return record;
        }
        return nullptr;
    }

    // The order matters: the view is constructed with the editor of the instance, and the view
    // manager with the address of the view. Destruction runs the other way round, so the view
    // manager goes first; that is why the destructor body releases the lists while all three still
    // exist.
    Vst2Instance instance;
    RecordingVstInterface view;
    ViewInterfaceFixture::RecordingViewMan viewMan;
};

// A code of 0 means that the editor gets no key. The function keys arrive as letters, F3 as 's'
// for example, although the host sends no character with them.
TEST(Vst2EditorKeys, HostKeysBecomeTheEditorsCodes) {
    struct Case {
        uint8_t virt;
        int32_t character;
        int32_t code;
    };
    const Case cases[] = {
        {Vst2::VKEY_RETURN, 0, QV_Keys::kReturn}, {Vst2::VKEY_ESCAPE, 0, QV_Keys::kEscape},
        {Vst2::VKEY_LEFT, 0, QV_Keys::kLeft},     {Vst2::VKEY_UP, 0, QV_Keys::kUp},
        {Vst2::VKEY_RIGHT, 0, QV_Keys::kRight},   {Vst2::VKEY_DOWN, 0, QV_Keys::kDown},
        {Vst2::VKEY_DELETE, 0, QV_Keys::kDelete}, {Vst2::VKEY_F1, 0, 'g'},
        {Vst2::VKEY_F2, 0, 'c'},                  {Vst2::VKEY_F3, 0, 's'},
        {Vst2::VKEY_F4, 0, 'i'},                  {Vst2::VKEY_F5, 0, 'h'},
        {0, 'a', 'a'},  // a plain character comes without a virtual key
        {0, 0, 0},      // neither: nothing to give the editor
        {57, 'x', 0},   // below 58 only the table counts
        {58, 'z', 'z'}, // from 58 on the character is the code
    };
    for (const Case& c : cases)
        EXPECT_EQ(QV_VST_Editor::translateKey({c.character, c.virt, 0}), c.code) << "virtual key " << int(c.virt);

    // The last row sets all four bits at once, which shows that they are translated independently
    // and not looked up as one value.
    const std::pair<uint32_t, uint32_t> modifiers[] = {
        {0, 0},
        {Vst2::MODIFIER_SHIFT, QV_Keys::kShift},
        {Vst2::MODIFIER_ALTERNATE, QV_Keys::kOption},
        {Vst2::MODIFIER_COMMAND, QV_Keys::kCommand},
        {Vst2::MODIFIER_CONTROL, QV_Keys::kControl},
        {0x0F, QV_Keys::kShift | QV_Keys::kOption | QV_Keys::kCommand | QV_Keys::kControl},
    };
    for (const auto& [vst, editor] : modifiers) EXPECT_EQ(QV_VST_Editor::translateModifiers(vst), editor) << vst;
}

TEST(Vst2ProgramFile, WrapsTheStateBehindABigEndianHeader) {
    const std::string state(1000, 'p');
    const std::vector<uint8_t> file = QV_VST_ProgramFile::wrap(state.data(), state.size(), 0x54335041, 77, "");
    // The header takes 60 bytes, so 1000 bytes of state make 1060. The size at offset 4 leaves out
    // the first 8 bytes, the "CcnK" mark and the size itself, and is therefore 1052.
    ASSERT_EQ(file.size(), 1060u);
    EXPECT_EQ(textAt(file, 0, 4), "CcnK");
    EXPECT_EQ(bigEndianAt(file, 4), 1052u);
    EXPECT_EQ(textAt(file, 8, 4), "FPCh");
    EXPECT_EQ(bigEndianAt(file, 12), 1u);
    EXPECT_EQ(bigEndianAt(file, 16), 0x54335041u);
    EXPECT_EQ(bigEndianAt(file, 20), 1u);
    EXPECT_EQ(bigEndianAt(file, 24), 77u);
    // An empty name is replaced by "init"; the name field is 28 bytes wide whatever the length of
    // the name.
    EXPECT_EQ(textAt(file, 28, 28), std::string("init") + std::string(24, '\0'));
    EXPECT_EQ(bigEndianAt(file, 56), 1000u);
    EXPECT_EQ(textAt(file, 60, 1000), state);

    // Names are cut to 27 characters and zero-padded; no state, no file.
    const std::string name = "A very long preset name that goes on";
    const std::vector<uint8_t> named = QV_VST_ProgramFile::wrap("x", 1, 1, 1, name);
    // The 28th byte stays zero even for a name that is too long, so a reader always finds the end
    // of the text.
    EXPECT_EQ(textAt(named, 28, 28), name.substr(0, 27) + '\0');
    // The length 5 is needed to compare the closing zero, as a string made from the literal alone
    // would stop before it.
    EXPECT_EQ(textAt(QV_VST_ProgramFile::wrap("x", 1, 1, 1, "Bass"), 28, 5), std::string("Bass\0", 5));
    EXPECT_TRUE(QV_VST_ProgramFile::wrap("x", 0, 1, 1, "Bass").empty());
    EXPECT_TRUE(QV_VST_ProgramFile::wrap(nullptr, 10, 1, 1, "Bass").empty());
}

TEST(Vst2HostChanges, MarksFromAnyThreadAreTakenOnceInOrder) {
    // With room for 130 parameters the valid ids are 0 to 129, so -1 and 130 are dropped. The
    // second mark of 3 adds nothing, which leaves three ids, and they come out in ascending order
    // and not in the order of marking.
    QV_VST_HostChanges changes(130);
    std::thread audio([&] {
        for (int32_t id : {129, 3, 64, 3, -1, 130}) changes.markParameter(id);
        changes.markPresetChanged();
    });
    // Joining first makes sure that all marks are set before the first take, so the counts do not
    // depend on timing.
    audio.join();
    std::vector<int32_t> taken;
    EXPECT_EQ(changes.takeParameters([&](int32_t id) { taken.push_back(id); }), 3);
    EXPECT_EQ(taken, (std::vector<int32_t>{3, 64, 129}));
    EXPECT_EQ(changes.takeParameters([&](int32_t id) { taken.push_back(id); }), 0);
    // The preset mark is kept apart from the parameters: two rounds of taking those have left it
    // set, and only its own take clears it.
    EXPECT_TRUE(changes.takePresetChanged());
    EXPECT_FALSE(changes.takePresetChanged());
}

TEST(Vst2Editor, PluginAnnouncesItsEditorAndItsRectangle) {
    Vst2Instance instance;
    EXPECT_TRUE(instance.effect->flags & Vst2::effFlagsHasEditor);
    // Starts with ones so that the expected zeros for top and left must really have been written.
    ERect rect{1, 1, 1, 1};
    ASSERT_TRUE(instance.host.editorRect(instance.effect, &rect));
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 480);
    EXPECT_EQ(rect.right, 480);

    // Without an open editor every key goes back to the host.
    LogCapture log;
    // F3 has a translation, as the key table above shows, so the refusal comes from the editor not
    // being open and not from an unknown key.
    EXPECT_FALSE(instance.host.editorKeyDown(instance.effect, 0, Vst2::VKEY_F3, 0));
    EXPECT_TRUE(log.contains("vost plugin doesn't use key, returns false (VST) or jumps to default key handler "
                             "(WindowProc)"));
}

TEST_F(VstInterfaceOnPlugin, InitializeCopiesTheEnginesTablesAndMapsPublishedIndexes) {
    Pindra3_AudioMan& engine = instance.engine();
    ASSERT_TRUE(view.isInitialized());
    EXPECT_EQ(view.getNumParameters(), engine.getParameterCount(false));
    EXPECT_EQ(view.getNumModules(), engine.getModuleCount());
    for (int32_t m = 0; m < view.getNumModules(); ++m)
        EXPECT_TRUE(uint32_t(view.getModuleRecord(m)->moduleGroup) & 0x100u) << m;
    // One past the last module gives null, so a caller may probe the end without a range check of
    // its own.
    EXPECT_EQ(view.getModuleRecord(view.getNumModules()), nullptr);

    const std::vector<int32_t>& map = view.getPublishedMap();
    ASSERT_EQ(int32_t(map.size()), engine.getParameterCount(true));
    for (size_t published = 0; published < map.size(); ++published) {
        const QV_ParameterInfo* record = engine.getParameterInfo(int32_t(published), true);
        ASSERT_NE(record, nullptr);
        // The position in the map is the published index and the entry the parameter's own id.
        // Binary parameters keep their place with -1, so the indexes after them do not shift.
        EXPECT_EQ(map[published], record->isBinary() ? -1 : record->ParamID) << published;
    }
    EXPECT_NE(view.getModulatorList(), nullptr);
    EXPECT_EQ(view.getPresetExtension(), "fxp");
}

TEST_F(VstInterfaceOnPlugin, EditsAutomateTheHostOnlyForPublishedParameters) {
    const QV_ParameterInfo* published = plainParameter(true);
    const QV_ParameterInfo* hidden = plainParameter(false);
    ASSERT_NE(published, nullptr);
    ASSERT_NE(hidden, nullptr);
    Pindra3_AudioMan& engine = instance.engine();
    // Drops whatever the host was told during set-up, so the count below covers this edit only.
    instance.host.clearEditorCalls();

    // The view and the engine work in the parameter's own range, the host in 0 to 1. For a range
    // of -10 to 10 the view sets -5 and the host is told 0.25.
    const float quarter = published->minValue + 0.25f * (published->maxValue - published->minValue);
    view.gesture(published->ParamID, true);
    view.view_setParameter(published->ParamID, &quarter);
    view.gesture(published->ParamID, false);
    EXPECT_FLOAT_EQ(engine.getParameterValue(published->ParamID, false), quarter);
    const auto& calls = instance.host.editorCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].opcode, Vst2::audioMasterBeginEdit);
    EXPECT_EQ(calls[1].opcode, Vst2::audioMasterAutomate);
    EXPECT_NEAR(calls[1].opt, 0.25f, 1e-6f);
    EXPECT_EQ(calls[2].opcode, Vst2::audioMasterEndEdit);
    // The host knows the parameter by its published index, while view and engine calls use
    // ParamID; mixing them up would address another parameter wherever the two differ.
    for (const auto& call : calls) EXPECT_EQ(call.index, published->publishedIndex);

    // An unpublished parameter reaches the engine but not the host; its gestures reach neither.
    instance.host.clearEditorCalls();
    const float before = engine.getParameterValue(hidden->ParamID, false);
    view.gesture(hidden->ParamID, true);
    view.gesture(hidden->ParamID, false);
    EXPECT_FLOAT_EQ(engine.getParameterValue(hidden->ParamID, false), before);
    const float top = hidden->maxValue;
    view.view_setParameter(hidden->ParamID, &top);
    EXPECT_FLOAT_EQ(engine.getParameterValue(hidden->ParamID, false), top);
    EXPECT_TRUE(instance.host.editorCalls().empty());
}

TEST_F(VstInterfaceOnPlugin, PresetFileOfTheStateBecomesThePendingPresetName) {
    EXPECT_FALSE(view.presentPresetChanged()) << "no Presets list yet";
    ModulePresetList* presets = view.addPresets(&viewMan);
    const QV_ParameterInfo* file = instance.engine().findParameter("PCore", "PFile");
    ASSERT_NE(file, nullptr);
    for (const char* text : {"My Preset.fxp", "abc"}) {
        // The length counts the closing zero as well, so "abc" is passed with 4.
        instance.engine().setParameterValueComplex(file->ParamID, text, int32_t(std::strlen(text) + 1));
        LogCapture log;
        const bool reported = view.presentPresetChanged();
        // Taking the name also empties it, so the one from the first round cannot show up in the
        // round with "abc", which is under five characters and must not be reported.
        const auto pending = presets->takePendingPresetName();
        if (std::strlen(text) < 5) {
            EXPECT_FALSE(reported);
            EXPECT_FALSE(pending.has_value());
            continue;
        }
        EXPECT_TRUE(reported);
        ASSERT_TRUE(pending.has_value());
        EXPECT_EQ(*pending, std::make_pair(std::string("My Preset"), std::string("fxp")));
        EXPECT_TRUE(log.contains("QV_VST_View_Interface::presentPresetChanged My Preset fxp"));
    }
}

TEST_F(VstInterfaceOnPlugin, NativePresetDataIsTheStateAsProgramFile) {
    ModulePresetList* presets = view.addPresets(&viewMan);
    std::vector<uint8_t> file = view.getHostPresetData();
    int32_t length = 0;
    // The state is copied at once with its explicit length, so zero bytes inside it do not cut it
    // short and the later calls work on a copy.
    const char* bytes = instance.engine().getStateInfo(&length, false);
    const std::string state(bytes, size_t(length));
    ASSERT_EQ(file.size(), state.size() + 60);
    // The 60 bytes of header less the 8 that the size field leaves out give 52.
    EXPECT_EQ(bigEndianAt(file, 4), state.size() + 52);
    EXPECT_EQ(bigEndianAt(file, 16), instance.engine().getPluginId());
    EXPECT_EQ(int32_t(bigEndianAt(file, 24)), instance.engine().getParameterCount(true));
    EXPECT_EQ(textAt(file, 60, state.size()), state);

    // The host names the preset: the list takes the name, the file carries it.
    view.externSetPresetName("Bass");
    EXPECT_EQ(presets->getCurrentPresetName(), "Bass");
    file = view.getHostPresetData();
    EXPECT_EQ(textAt(file, 28, 5), std::string("Bass\0", 5));
}

TEST_F(VstInterfaceOnPlugin, HostChangesReachTheControlsOnlyOnTheNextTick) {
    const QV_ParameterInfo* published = plainParameter(true);
    ASSERT_NE(published, nullptr);
    QV_VST_HostChanges& changes = editor()->hostChanges();
    // Forgets what reached the controls during set-up, so that the counts below belong to the mark
    // alone.
    view.delivered.clear();
    std::thread audio([&] { changes.markParameter(published->ParamID); });
    audio.join();
    // The mark is set by now, since the thread has ended, yet nothing is delivered: the controls
    // are reached from pollComs, on the thread that calls it.
    EXPECT_TRUE(view.delivered.empty());
    view.pollComs();
    ASSERT_EQ(view.delivered.size(), 1u);
    EXPECT_EQ(view.delivered[0].index, published->ParamID);
    EXPECT_FLOAT_EQ(view.delivered[0].value, instance.engine().getParameterValue(published->ParamID, false));
    // The first poll has used up the mark, so a second one must not deliver the same change again.
    view.pollComs();
    EXPECT_EQ(view.delivered.size(), 1u);
}

TEST_F(VstInterfaceOnPlugin, EngineMessagesReachTheEditorThroughTheInterfacesValueReads) {
    instance.engine().messageToInterCom("ViewMan", "Hello", "from the engine");
    view.pollComs();
    // The recorder joins the name and the text of a message with '|'. The message is taken by this
    // poll, so the next one leaves the count at one.
    EXPECT_EQ(viewMan.received, std::vector<std::string>{"Hello|from the engine"});
    view.pollComs();
    EXPECT_EQ(viewMan.received.size(), 1u);
}

}  // namespace
