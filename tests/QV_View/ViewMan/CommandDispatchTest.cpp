/*
 * Sends four-character commands to a view manager and checks what comes out at the other end:
 * preset steps, aligned controls, parameter values, messages, clones or a started desktop opener.
 * Small recording classes stand in for the engine, the host and the controls, so most checks
 * compare a recorded list with an expected one. Where a command has no other visible result, the
 * captured log is read instead. The opener test changes the PATH of the whole process and puts it
 * back at its end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/LogCapture.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "QV_View/ViewMan/QV_RootView.h"
#include "support/TempFolder.h"

namespace CommandDispatchTests {

using namespace ControlFixtures;

namespace {

// Taking the text as an array of five characters makes the compiler reject any literal that is not
// four characters plus the closing zero.
constexpr uint32_t code(const char (&text)[5]) { return QV_ViewMan::fourCharCode(text); }

// The same packing for texts known only at run time, with the first character in the highest byte:
// "alnt" gives 0x616C6E74. The casts to uint8_t keep a negative char from spreading its sign over
// the other bytes. The text must have at least four characters.
uint32_t codeOf(const char* text) {
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
           uint32_t(uint8_t(text[3]));
}

class CommandViewMan : public ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    // Records the module followed by + or - instead of stepping, so one string shows both the
    // target and the direction.
    void stepPreset(const char* module, bool next) override { steps.push_back(std::string(module) + (next ? "+" : "-")); }
    std::vector<std::string> steps;
};

// An engine whose value texts are "v<value>" unless listed.
class MpeEngine : public FakeControlInterface {
public:
    // The lookup uses the parameter and the whole-number value together. Any value that is not
    // listed gets a text such as "v12", which cannot be mistaken for one the command searches for.
    QV_ValueString valueToString(QV_View_Interface*, int32_t id, QV_ValueVariant value, int) override {
        auto found = texts.find({id, value.asInt()});
        return QV_ValueString(found == texts.end() ? "v" + std::to_string(value.asInt()) : found->second, "kHz",
                              "{value} {unit}");
    }
    std::map<std::pair<int32_t, int>, std::string> texts;
};

// Records which editing steps a control was asked to push.
class EditTarget : public TableControl {
public:
    using TableControl::TableControl;
    void pushEditUndo(const char* name, int, bool, bool) override { pushed.push_back(name); }
    // Keeps the edge code only, since the test checks which edge each command asks for and not the
    // resulting position.
    void alignToRect(const QV_Rect&, int code, bool) override { aligned.push_back(code); }
    std::vector<std::string> pushed;
    std::vector<int> aligned;
};

// Waits for the detached opener stand-in to write its arguments.
std::string waitForFile(const std::string& path) {
    for (int i = 0; i < 200; ++i) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        if (!text.str().empty() && text.str().back() == '\n') return text.str();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

}  // namespace

TEST(CommandDispatch, NextPresetStepsOnceOrAHundredMoreWithCommand) {
    FakeControlInterface engine;
    CommandViewMan host(&engine);
    // Without an argument the command falls back to the module "Presets". No key was held, so
    // nothing is left pending.
    host.dispatchCommand(code("nepr"), nullptr);
    EXPECT_EQ(host.steps, std::vector<std::string>{"Presets+"});
    EXPECT_EQ(host.getPendingPresetSteps(), 0);

    // The Command key of the press that triggered the button.
    auto* root = new TableControl(&host, {0, 0, 100, 100});
    root->setEditMode(false);
    root->setVisible(true, QV_ViewControl::kAllLayers, false);
    host.setRootControl(root);
    vecT<float> point{10, 10};
    host.handleMouseDown(&point, 8);
    // The dispatch gets no modifiers of its own, so they must come from the press handled just
    // before. One step back is made at once and a hundred more are left pending, with the sign
    // giving the direction.
    host.dispatchCommand(code("pvpr"), "OSC1");
    EXPECT_EQ(host.steps.back(), "OSC1-");
    EXPECT_EQ(host.getPendingPresetSteps(), -100);
}

TEST(CommandDispatch, AlignNeedsTwoSelectedControls) {
    Editor editor;
    auto* a = new EditTarget(&editor.host, {0, 0, 50, 50});
    auto* b = new EditTarget(&editor.host, {100, 10, 50, 50});
    editor.root->addControl(a, QV_ViewControl::kAllLayers, false);
    editor.root->addControl(b, QV_ViewControl::kAllLayers, false);
    editor.select({a});
    // With one control selected there is nothing to align to. The command must leave no trace: no
    // edit step pushed, no alignment, and no entry in the undo history.
    editor.host.dispatchCommand(code("alnl"), nullptr);
    EXPECT_TRUE(a->pushed.empty());
    EXPECT_TRUE(a->aligned.empty());
    EXPECT_EQ(editor.host.getUndoHistory().countSteps(), 0);

    editor.select({a, b});
    struct Case {
        const char* command;
        int edge;
    };
    for (Case c : {Case{"alnt", 2}, Case{"alnl", 12}, Case{"alnr", 24}, Case{"alnb", 4}}) {
        // Cleared for each command so the comparison sees one call only. The pushed steps are not
        // cleared, which is why four are expected after the loop, one per command.
        a->aligned.clear();
        editor.host.dispatchCommand(codeOf(c.command), nullptr);
        EXPECT_EQ(a->aligned, std::vector<int>{c.edge}) << c.command;
    }
    EXPECT_EQ(a->pushed.size(), 4u);
}

TEST(CommandDispatch, MpeSetUpGoesOnPastMissingParameters) {
    MpeEngine engine;
    ControlViewMan host(&engine);
    // The set-up is given only some of the parameters it looks for; MPE::Status, for one, is
    // absent. It has to log that and carry on with the rest.
    engine.add("PCore", parameter(1, "CtrlA", "Controller A", 0, 0, 127));
    engine.add("VCC", parameter(2, "Mode", "Mode", 0, 0, 3));
    engine.add("VCC", parameter(3, "PB", "Pitch Bend", 0, 0, 3));
    engine.add("VCC", parameter(4, "PBD", "Pitch Bend Down", 0, 0, 3));
    engine.add("Voice", parameter(5, "Logic", "Logic", 0, 0, 9));
    // Each entry gives a parameter, one of its values and the text shown for it. The command must
    // find the value by its text: parameter 1 reads "CC 74 Sound 5" at 74, so 74 is what it has to
    // send.
    engine.texts = {{{1, 74}, "CC 74 Sound 5"}, {{2, 1}, "poly"}, {{3, 2}, "MPE"}, {{4, 3}, "MPE"}, {{5, 6}, "P5Poly"}};
    LogCapture log;
    host.dispatchCommand(code("smpe"), nullptr);
    EXPECT_TRUE(log.contains("MPE Set All Action: did not find param MPE::Status"));
    // VCC::Mode exists in the engine but has no control in this host. That is logged too, yet its
    // value is still sent, as the pair {2, 1} below shows.
    EXPECT_TRUE(log.contains("MPE Set All Action: did not find control for param VCC::Mode"));
    const std::vector<std::pair<int32_t, float>> expected = {{1, 74}, {2, 1}, {3, 2}, {4, 3}, {5, 6}};
    EXPECT_EQ(engine.sent, expected);
}

TEST(CommandDispatch, BrowserCommandsReachTheViewsAsMessages) {
    Editor editor;
    for (auto [command, type] : {std::pair{"folU", 112u}, std::pair{"cleF", 113u}, std::pair{"resP", 114u},
                                 std::pair{"pbSD", 124u}, std::pair{"pbSS", 125u}}) {
        // The probe is registered before the dispatch and made anew in each round, so it counts
        // exactly one message of its own type.
        MessageProbe probe(editor.host.getObjectRegistry(), type);
        editor.host.dispatchCommand(codeOf(command), nullptr);
        EXPECT_EQ(probe.received.size(), 1u) << command;
    }
}

TEST(CommandDispatch, OnlyLumeckSubmitsCodes) {
    Editor editor;
    LogCapture log;
    editor.host.dispatchCommand(code("_pst"), nullptr);
    EXPECT_TRUE(log.contains("not Lumeck"));
}

TEST(CommandDispatch, ArrayRepeatsTheCloneOffset) {
    struct Cloneable : TableControl {
        using TableControl::TableControl;
        // Follows what the command relies on: the copy sits at this control's position plus the
        // offset, is added to the given parent, and is returned so that the next clone can start
        // from it.
        QV_ViewControl* clone(bool, QV_ViewControl* parent, float dx, float dy) override {
            QV_Rect r = getRect();
            auto* copy = new Cloneable(host_, {r.x + dx, r.y + dy, r.w, r.h});
            copy->setEditMode(true);
            parent->addControl(copy, kAllLayers, false);
            return copy;
        }
    };
    FakeControlInterface engine;
    ControlViewMan host(&engine);
    auto* root = new QV_RootView(&host, {0, 0, 400, 300});
    root->setVisible(true, QV_ViewControl::kAllLayers, false);
    host.setRootControl(root);
    host.setEditRoot(root);
    auto* first = new Cloneable(&host, {10, 10, 20, 20});
    auto* second = new Cloneable(&host, {40, 15, 20, 20});
    root->addControl(first, QV_ViewControl::kAllLayers, false);
    root->addControl(second, QV_ViewControl::kAllLayers, false);
    // The link to the source is what yields the offset: from (10, 10) to (40, 15) is a step of
    // (30, 5).
    second->setCloneSource(first);
    host.selectControl(second, true);
    root->setArrayCount(4);
    LogCapture log;
    host.dispatchCommand(code("xarr"), nullptr);
    EXPECT_TRUE(log.contains("doing 4 clones now..."));
    ASSERT_NE(host.getLatestControl(), nullptr);
    // The last clone stands in the fourth place counted from the first control: 10 + 3 * 30 = 100
    // across and 10 + 3 * 5 = 25 down. It also has to become the selected control.
    EXPECT_EQ(host.getLatestControl()->getRect().x, 100.0f);
    EXPECT_EQ(host.getLatestControl()->getRect().y, 25.0f);
    EXPECT_EQ(host.getSelection(), host.getLatestControl());
}

// The desktop opener is a stand-in first on PATH that writes its arguments down.
TEST(CommandDispatch, WebAddressesAndFoldersOpenOnlyWhenSafe) {
    TempFolder folder;
    const std::string bin = folder.path() + "/bin";
    const std::string record = folder.path() + "/opened.txt";
    ::mkdir(bin.c_str(), 0755);
    {
        // The inner block closes the script before it is run, since Linux refuses to execute a
        // file that is still open for writing. The script writes one argument per line, so an
        // address split at its space would show as two lines, and it appends, so a second start
        // would show as well.
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record << "'\n";
    }
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // replaced the variable.
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

    struct Case {
        const char* command;
        std::string argument;
        bool opens;
    };
    const std::string existing = folder.path();
    // The refused links are a local file, a text starting with a dash, which a command could read
    // as an option, and a script address. The refused folders are a path that does not exist and
    // one that is a plain file.
    const Case cases[] = {
        {"_web", "https://example.com/a b", true}, {"_lnk", "mailto:someone@example.com", true},
        {"_lnk", "file:///etc/passwd", false},     {"_lnk", "-oops", false},
        {"_lnk", "javascript:alert(1)", false},    {"_dir", existing, true},
        {"_dir", existing + "/missing", false},    {"_dir", record, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.argument);
        // Removes what the previous case recorded, so that old text cannot satisfy this one.
        std::remove(record.c_str());
        Editor editor;
        if (!c.opens) {
            // This also makes the last case meaningful: the record path then exists as a plain
            // file, so it is refused for not being a folder.
            std::ofstream(record) << "";  // created empty: an opener started anyway would append
        }
        editor.host.dispatchCommand(codeOf(c.command), c.argument.c_str());
        if (c.opens) {
            EXPECT_EQ(waitForFile(record), c.argument + "\n");
        } else {
            // The opener runs detached, so its absence can't be waited for; the pause gives a
            // wrongly started one time to write.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(record);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str(), "");
        }
    }
    ::setenv("PATH", savedPath.c_str(), 1);
}

}  // namespace CommandDispatchTests
