// The view interface's messages with the engine, meta targets, modulator usage, preset glue and patch export.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "tests/QV_View/Controls/Base/ViewInterfaceFixture.h"
#include "VoxarumFrame/Events/QV_InterComRing.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "support/LogCapture.h"

namespace ViewInterfaceMessagesTests {

using ViewInterfaceFixture::PortControl;
using ViewInterfaceFixture::RecordingViewMan;
using ViewInterfaceFixture::TableInterface;

namespace {

// "iCom" reads its queue from a real message ring, as the engine's message object does.
struct MessageEngine : TableInterface {
    // The order of the add calls fixes the indexes: iMSG is 0, iMSGt is 1 and MSGqd is 2. A
    // maximum of 511 gives each text a 512-byte buffer, which leaves room for the terminator.
    MessageEngine() {
        const int com = addModule({"iCom"}, "InterCom");
        message = add(com, {"iMSG"}, QV_ParamStyle::k_text, 0, 511).ParamID;
        transmit = add(com, {"iMSGt"}, QV_ParamStyle::k_text, 0, 511).ParamID;
        queued = add(com, {"MSGqd"}, 3, 0, 64).ParamID;
        publishModules();
    }
    // Reading iMSGt is not a plain lookup: it calls take() on the ring, so it should be read once
    // per message. MSGqd points straight at the ring's own counter, so a reader sees posts made
    // after the engine was set up.
    void* getParameterValue(int32_t index) override {
        if (index == transmit) return const_cast<char*>(ring.take());
        if (index == queued) return &ring.pendingCount;
        return TableInterface::getParameterValue(index);
    }
    QV_InterComRing ring{64, 512};
    int message = 0, transmit = 0, queued = 0;
};

// Each limit is tested at its last accepted length and one above it. In the addressee list the 32
// characters count for each name, not for the list: "ViewMan," plus 32 letters is 40 characters
// and still goes out.
TEST(ViewInterfaceMessages, SendComKeepsNamesAndTheWholeMessageWithinTheirLimits) {
    MessageEngine engine;
    RecordingViewMan host(&engine);
    const std::string name32(32, 'a');
    const std::string name33(33, 'a');
    struct Case {
        std::string addressee, subject;
        size_t payload;
        bool sent;
        const char* logged;
    } cases[] = {
        {"ViewMan", name32, 1, true, nullptr},
        {"ViewMan", name33, 1, false, "this subject string will explode in your face (32 chars max). will return "
                                      "instead.. it's for your own good. trust me."},
        {"ViewMan," + name32, "s", 1, true, nullptr},
        {"ViewMan," + name33, "s", 1, false, "this addressee string will explode in your face (32 chars max). will "
                                             "return instead.. it's for your own good. trust me."},
        // "\@ViewMan\#s\+" is 14 bytes: the payload fills the rest of 511, then one byte more.
        {"ViewMan", "s", 511 - 14, true, nullptr},
        {"ViewMan", "s", 512 - 14, false, "QV_View_Interface::sendCom refused 's': 512 bytes, at most 511 fit"},
    };
    for (const Case& c : cases) {
        // Sent texts pile up in the engine, so they are cleared for each case; the log capture is
        // new in each pass for the same reason.
        engine.sentTexts.clear();
        LogCapture log;
        engine.sendCom(c.addressee.c_str(), c.subject.c_str(), std::string(c.payload, 'p').c_str());
        EXPECT_EQ(engine.sentTexts.size(), c.sent ? 1u : 0u) << c.addressee << " " << c.subject << " " << c.payload;
        if (c.logged) {
            EXPECT_EQ(log.count(c.logged), 1u) << log.text();
        }
    }
    // sendCom writes to iMSG, which the engine double stores in sentTexts, while the ring is
    // filled only by post().
    EXPECT_EQ(engine.ring.pendingCount, 0.0f) << "nothing goes back into the engine's own queue";

    // A plain table has no iCom module, so the lookup of iMSG fails and the message ends in the
    // log.
    TableInterface withoutCom;
    RecordingViewMan other(&withoutCom);
    LogCapture log;
    withoutCom.sendCom("ViewMan", "s", "p");
    EXPECT_TRUE(log.contains("CAN'T FIND iCom:iMSG"));
}

struct PollFixture : ::testing::Test {
    // The host takes the engine's address, so engine must stay declared before host: it is built
    // first and destroyed last. The host deletes the root in its destructor.
    PollFixture() : host(&engine) {
        host.root = new PortControl(&host, "root");
        auto* knob = new PortControl(&host, "Knob 1");
        host.root->add(knob);
        control = knob;
    }
    MessageEngine engine;
    RecordingViewMan host;
    PortControl* control = nullptr;
};

// The four posts cover a list of addressees, a single one, a control found by name below the root,
// and a name that nobody has. The message to Nobody reaches no one but still leaves the queue,
// which is why the count ends at 0.
TEST_F(PollFixture, MessagesReachTheirAddressees) {
    engine.ring.post("ViewMan,AudioMan", "first", "1");
    engine.ring.post("AudioMan", "second", "2");
    engine.ring.post("Knob 1", "third", "3");
    engine.ring.post("Nobody", "fourth", "4");
    engine.pollComs();
    EXPECT_EQ(host.received, std::vector<std::string>{"first|1"});
    ASSERT_EQ(host.broadcasts.size(), 1u);
    EXPECT_EQ(host.broadcasts[0].mask, 1u);
    EXPECT_EQ(host.broadcasts[0].type, 8u);
    EXPECT_EQ(control->coms, std::vector<std::string>{"third|3"});
    EXPECT_EQ(engine.ring.pendingCount, 0.0f);
}

// A control that answers every message, as handlers that talk back to the engine do.
struct ReplyingControl : PortControl {
    ReplyingControl(QV_ViewMan* host, MessageEngine& engine) : PortControl(host, "Replier"), engine_(engine) {}
    // The subject and payload can be read from the engine only while a message is being handed
    // out. They are copied here because both getters return null once the poll is over, and a null
    // must not reach std::string.
    void receiveCom(const char* subject, const char* payload) override {
        PortControl::receiveCom(subject, payload);
        seenSubject = engine_.getComSubject() ? engine_.getComSubject() : "";
        seenPayload = engine_.getComPayload() ? engine_.getComPayload() : "";
        // Posting takes the engine's queue mutex, which the poll must not hold while it hands messages out.
        engine_.ring.post("AudioMan", "reply", subject);
    }
    MessageEngine& engine_;
    std::string seenSubject, seenPayload;
};

// One poll delivers "ask" and leaves the reply posted by the handler in the ring, so the count is
// 1 rather than 0. The second poll then takes the reply, addressed to AudioMan, and produces the
// single broadcast.
TEST_F(PollFixture, HandlersSeeTheMessageAndMayReply) {
    auto* replier = new ReplyingControl(&host, engine);
    host.root->add(replier);
    engine.ring.post("Replier", "ask", "payload");
    engine.pollComs();
    EXPECT_EQ(replier->seenSubject, "ask");
    EXPECT_EQ(replier->seenPayload, "payload");
    EXPECT_EQ(engine.getComSubject(), nullptr);
    EXPECT_EQ(engine.getComPayload(), nullptr);
    EXPECT_EQ(engine.ring.pendingCount, 1.0f) << "the reply waits for the next poll";
    engine.pollComs();
    ASSERT_EQ(host.broadcasts.size(), 1u);
}

// Meta 1 with three slots ("MT11".."MT13" and their "ML"/"MR" offsets) and a target parameter "Cut".
struct MetaEngine : TableInterface {
    MetaEngine(bool withMeta = true) {
        // strdupKept hands out pointers into these strings, and a growing vector would move them
        // and leave the pointers dangling. Three slots with four names each need 12 entries, so 16
        // are enough; raise this when adding slots.
        kept.reserve(16);
        const int core = addModule({"PCore"}, "Core");
        const int filter = addModule({"FLT1"}, "Filter 1");
        if (withMeta) add(core, {"Meta1"}, 2, 0, 1, "Macro 1");
        cutoff = add(filter, {"Cut"}, 1, 20, 120, "Cutoff").ParamID;
        for (int slot = 1; slot <= 3; ++slot) {
            const std::string n = std::to_string(slot);
            // A slot's value is the index of its target parameter held as a float, and -1 marks a
            // free slot. Hence the range from -1 to 65535.
            values[size_t(add(core, {strdupKept("MT1" + n)}, 0, -1, 65535, strdupKept("Target " + n)).ParamID)] = -1;
            add(core, {strdupKept("ML1" + n)}, 1, -100, 100);
            add(core, {strdupKept("MR1" + n)}, 1, -100, 100);
        }
        publishModules();
    }
    const char* strdupKept(const std::string& text) { return kept.emplace_back(text).c_str(); }
    std::vector<std::string> kept = std::vector<std::string>();
    int cutoff = 0;
};

// Covers an engine without metas, the walk over the meta names, and assigning and removing a
// target. With a single meta the walk starts again after it, so the second call returns "Macro 1"
// too.
TEST(ViewInterfaceMeta, MetaWalkAndTargets) {
    {
        MetaEngine engine(false);
        RecordingViewMan host(&engine);
        EXPECT_EQ(engine.beginMetaParameterList(), 0);
        EXPECT_STREQ(engine.nextMetaParameterName(), "NoMeta");
    }
    MetaEngine engine;
    RecordingViewMan host(&engine);
    EXPECT_EQ(engine.beginMetaParameterList(), 1);
    EXPECT_EQ(engine.getNumMetaSlots(), 3);
    EXPECT_STREQ(engine.nextMetaParameterName(), "Macro 1");
    EXPECT_STREQ(engine.nextMetaParameterName(), "Macro 1");

    engine.values[size_t(engine.cutoff)] = 70;
    // The slot argument -1 leaves the choice of slot to the call. Cut stands at 70 in a range of
    // 20 to 120, so the expected offsets are the distances to its ends: 120 - 70 = 50 for ML11 and
    // 20 - 70 = -50 for MR11.
    engine.assignMetaTarget(0, engine.cutoff, -1);
    EXPECT_EQ(engine.getMetaTarget(0, 0), engine.cutoff) << "the lowest free slot";
    EXPECT_STREQ(host.getInfoDisplayRecord(0)->valueText, "Target 1 -> Cutoff");
    const QV_ParameterInfo* upper = engine.findParameter("PCore", "ML11");
    EXPECT_EQ(upper->maxValue, 100.0f);
    EXPECT_EQ(engine.values[size_t(upper->ParamID)], 50.0f);
    EXPECT_EQ(engine.values[size_t(engine.findParameter("PCore", "MR11")->ParamID)], -50.0f);

    // Held in slot index 2: assigning it again takes it out of that slot.
    const int third = engine.findParameter("PCore", "MT13")->ParamID;
    // Slot 1 is made free on purpose. If a free slot were looked for before the slot that already
    // holds the target, Cut would be assigned a second time instead of being removed.
    engine.values[size_t(engine.findParameter("PCore", "MT11")->ParamID)] = -1;
    engine.values[size_t(third)] = float(engine.cutoff);
    // Drops what the first assignment sent, so that sent[0] below is the first value of the second
    // one.
    engine.sent.clear();
    engine.assignMetaTarget(0, engine.cutoff, -1);
    ASSERT_FALSE(engine.sent.empty());
    EXPECT_EQ(engine.sent[0].index, third);
    EXPECT_EQ(engine.sent[0].value, -1.0f);
    EXPECT_STREQ(host.getInfoDisplayRecord(0)->valueText, "Target 3 unassigned");
}

// The second lock changes nothing and must send nothing, so three calls give two messages. The
// payload 2 is the index of MSGqd, the third parameter of the engine.
TEST(ViewInterfaceMeta, LockingSendsTheChangeOnlyOnce) {
    MessageEngine engine;
    RecordingViewMan host(&engine);
    QV_ParameterInfo* record = engine.getParameterInfo(engine.queued, false);
    engine.setParameterLocked(record, true);
    engine.setParameterLocked(record, true);
    engine.setParameterLocked(record, false);
    EXPECT_EQ(engine.sentTexts, (std::vector<std::string>{"\\@PCore,GC1\\#lock Parameter\\+2",
                                                          "\\@PCore,GC1\\#unlock Parameter\\+2"}));
}

// 30 modulators "Mod 0".."Mod 29" named by a selector's values, each with a module of its long name.
struct ModulatorEngine : TableInterface {
    // PCore takes module index 0, so "Mod i" is module i + 1. Here kept may grow freely, because
    // addModule copies the long name into its record before the next string is added.
    ModulatorEngine() {
        const int core = addModule({"PCore"}, "Core");
        for (int i = 0; i < 30; ++i) addModule({"M"}, kept.emplace_back("Mod " + std::to_string(i)).c_str());
        selector = add(core, {"Src"}, 0, 0, 29).ParamID;
        add(core, {"ModU1"}, 1, 0, 1);
        add(core, {"ModU2"}, 1, 0, 1);
        publishModules();
    }
    // Gives the same kind of name for whichever parameter is asked, so the selector's values 0 to
    // 29 become the modulator names.
    QV_ValueString valueToString(QV_View_Interface*, int32_t, QV_ValueVariant value, int) override {
        return QV_ValueString("Mod " + std::to_string(value.asInt()), "", kQV_ValueTemplate);
    }
    // Copies the bits unchanged into the float slots of ModU1 and ModU2. Converting the number
    // would round a mask such as 0xffffffff and lose bits. Indexes 1 and 2 rely on the selector
    // being added first.
    void setMasks(uint32_t first, uint32_t second) {
        std::memcpy(&values[1], &first, 4);
        std::memcpy(&values[2], &second, 4);
    }
    std::vector<std::string> kept;
    int selector = 0;
};

TEST(ViewInterfaceModulators, UsageReportsOnlyChangedSources) {
    ModulatorEngine engine;
    RecordingViewMan host(&engine);
    host.root = new RecordingViewMan::Root(&host, host);
    engine.createModulatorList(engine.getParameterInfo(engine.selector, false));
    ASSERT_EQ(engine.getNumModulators(), 30);
    // The list is one block of 32-byte names, so entry n starts at n * 32.
    EXPECT_STREQ(engine.getModulatorList() + 32, "Mod 1");

    // 0xffffffff differs from the starting mask only in bits 28 to 30, which report no source
    // here. The second mask has its low six bits cleared, and bit n there stands for "Mod 24 + n",
    // which gives Mod 24 to Mod 29.
    engine.setMasks(0xffffffffu, 0x0u);
    engine.updateModulatorUsage(false, 7);
    // Against the starting masks 0x8fffffff none of the first 23 bits differs, all six used bits of the second do.
    std::vector<std::string> reported;
    for (const auto& b : host.broadcasts)
        if (b.type == 36) reported.push_back(b.text);
    EXPECT_EQ(reported, (std::vector<std::string>{"Mod 24", "Mod 25", "Mod 26", "Mod 27", "Mod 28", "Mod 29"}));
    ASSERT_FALSE(host.broadcasts.empty());
    EXPECT_EQ(host.broadcasts.back().type, 204u);
    EXPECT_EQ(host.broadcasts.back().argument, 7);
    // Module 25 is "Mod 24", whose bit is now clear, and module 24 is "Mod 23", whose bit is set.
    EXPECT_EQ(engine.moduleRecord(25)->moduleGroup & 0x100, 0) << "a source's module follows its bit";
    EXPECT_NE(engine.moduleRecord(24)->moduleGroup & 0x100, 0);

    host.broadcasts.clear();
    // With unchanged masks no source is reported, and only the closing broadcast of type 204 is
    // left.
    engine.updateModulatorUsage(false, 8);
    ASSERT_EQ(host.broadcasts.size(), 1u);
    EXPECT_EQ(host.broadcasts[0].type, 204u);

    LogCapture log;
    engine.createModulatorList(engine.getParameterInfo(engine.selector, false));
    EXPECT_TRUE(log.contains("createModulatorList probably called multiple times"));
    const int index = 3;
    EXPECT_EQ(engine.findModulatorIndex("Mod 7", nullptr), 7);
    // An index passed in wins over the name: "Mod 7" gives 3 here. An unknown name without an
    // index gives -1.
    EXPECT_EQ(engine.findModulatorIndex("Mod 7", &index), 3);
    EXPECT_EQ(engine.findModulatorIndex("None", nullptr), -1);
}

// The patch list and "PCore"/"PFile" holding the preset name the engine state carries.
struct PresetFixture : ::testing::Test {
    // The order matters: the modules are published before the host is built on the engine, and the
    // list needs the host. The host is therefore a pointer filled in the body, and presets stays a
    // plain pointer because the engine owns the list after the move.
    PresetFixture() {
        const int core = engine.addModule({"PCore"}, "Core");
        engine.add(core, {"PFile"}, 4, 0, 64);
        engine.publishModules();
        host = std::make_unique<RecordingViewMan>(&engine);
        auto list = std::make_unique<ModulePresetList>(host.get(), "Pindra3", "Presets", "main", 0);
        presets = list.get();
        engine.addPresetList(std::move(list));
        std::strcpy(engine.texts[0].data(), "Folder/Bass.kfp");
    }
    // Members are destroyed in reverse order, so the host would go before the engine, whose preset
    // list was made with a pointer to it. The attachments are released while both still exist.
    ~PresetFixture() override { engine.releaseAttachments(); }
    TableInterface engine;
    std::unique_ptr<RecordingViewMan> host;
    ModulePresetList* presets = nullptr;
};

TEST_F(PresetFixture, AnUnnamedPresetTakesTheNameTheStateCarries) {
    // The preset name "..." counts as unnamed, so the name comes from PFile: "Folder/Bass.kfp"
    // loses its folder and splits into "Bass" and ".kfp". It is left as a pending name although
    // presentPresetChanged returns false.
    presets->selectPresetByName("...", "kfp", 0, true);
    EXPECT_FALSE(engine.presentPresetChanged());
    const auto pending = presets->takePendingPresetName();
    ASSERT_TRUE(pending.has_value());
    EXPECT_EQ(pending->first, "Bass");
    EXPECT_EQ(pending->second, ".kfp");

    presets->selectPresetByName("initialize", "kfp", 0, true);
    LogCapture log;
    EXPECT_FALSE(engine.presentPresetChanged());
    EXPECT_TRUE(log.contains("would normally return here... wrong?"));
    // The earlier take removed "Bass", and the named preset adds no new pending name.
    EXPECT_FALSE(presets->takePendingPresetName().has_value());
    EXPECT_EQ(engine.findModulePresetList("Presets"), presets);
    EXPECT_EQ(engine.findModulePresetList(""), nullptr);
}

// Rows of the export map over "OSC1": "Vol" (float 0..10) and "Wave" (integer 1..4).
struct ExportEngine : TableInterface {
    ExportEngine() {
        const int osc = addModule({"OSC1"}, "Oscillator 1");
        add(osc, {"Vol"}, 1, 0, 10);
        add(osc, {"Wave"}, 0, 1, 4);
        publishModules();
    }
    // The rows are returned without a count, so a filled table must end with an empty row, as the
    // tests' trailing {} does. With no rows set, the base's table is used.
    const PatchXMLRow* getPatchXMLRows() const override { return rows.empty() ? QV_View_Interface::getPatchXMLRows() : rows.data(); }
    std::vector<PatchXMLRow> rows;
};

TEST(ViewInterfaceExport, ExportWritesTheFrameAndMappedValues) {
    const std::string head =
        "<?xml version=\"1.0\"?>\n<JukeboxPatch version=\"1.0\" >\n\t<DeviceNameInEnglish>\n\t\t\n\t</"
        "DeviceNameInEnglish>\n\t<Properties deviceProductID=\"\"  deviceVersion=\"0.0\" >\n\t\t<Object "
        "name=\"custom_properties\" >\n";
    const std::string tail = "\t\t</Object>\n\t</Properties>\n</JukeboxPatch>";
    ExportEngine engine;
    RecordingViewMan host(&engine);
    auto text = [](const std::vector<char>& bytes) { return std::string(bytes.begin(), bytes.end()); };
    // No rows have been set yet, so this checks the frame alone.
    EXPECT_EQ(text(engine.exportPatchXML()), head + tail);

    // Vol is written as its share of the range, 2.5 / 10 = 0.250000. Wave is an integer and is
    // written as its distance from the minimum, 3 - 1 = 2.
    engine.values = {2.5f, 3.0f};
    engine.rows = {{"OSC1", "Vol", "volume"}, {"OSC1", "Wave", "wave"}, {}};
    EXPECT_EQ(text(engine.exportPatchXML()),
              head + "\t\t\t<Value property=\"volume\"  type=\"number\" >\n\t\t\t\t0.250000\n\t\t\t</Value>\n" +
                  "\t\t\t<Value property=\"wave\"  type=\"number\" >\n\t\t\t\t2\n\t\t\t</Value>\n" + tail);

    // One row that can't be resolved voids the whole export: the valid Vol row before it is not
    // returned either.
    engine.rows = {{"OSC1", "Vol", "volume"}, {"OSC2", "Vol", "other"}, {}};
    LogCapture log;
    EXPECT_TRUE(engine.exportPatchXML().empty());
    EXPECT_TRUE(log.contains("can't find OSC2:Vol"));
}

}  // namespace

}  // namespace ViewInterfaceMessagesTests
