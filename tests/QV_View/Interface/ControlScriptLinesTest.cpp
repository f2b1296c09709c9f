/*
 * Checks the script lines of a control in both directions. For writing, a control tree is set up
 * by hand, the output methods print into a memory stream and the text is compared. For reading,
 * setProperty and connectParameter get the values a script line would carry, and the tests look at
 * the slots, bindings, variables and log that result. Errors are expected to leave earlier
 * bindings in place, so several tests first make a valid binding and then send bad lines. The last
 * test saves a whole script to a file instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tests/QV_View/Input/ControlFixtures.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "tests/QV_View/Interface/ScriptFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace ControlScriptLinesTests {

using namespace ControlFixtures;

namespace {

// A control of a named type that keeps the commands the reader hands it.
class ScriptLineControl : public TableControl {
public:
    // The type name is kept as a pointer, so it has to outlive the control; the tests pass string
    // literals.
    ScriptLineControl(QV_ControlHost* host, const QV_Rect& bounds, const char* type, ControlTables tables = {})
        : TableControl(host, bounds, std::move(tables)), type_(type) {}
    const char* getTypeName() const override { return type_; }
    // Does not call the base, so the list shows just which property names setProperty passed on.
    void textCommand(const char* command) override { commands.emplace_back(command); }
    std::vector<std::string> commands;

private:
    const char* type_;
};

// Runs the writer on a stream in memory and returns what it printed. The pointer and the size are
// valid once the stream is flushed or closed, so the string is built after fclose. The buffer
// comes from malloc and belongs to the caller, hence the free.
std::string scriptLinesWrittenBy(const std::function<void(FILE*)>& write) {
    char* data = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&data, &size);
    write(file);
    std::fclose(file);
    std::string text(data, size);
    std::free(data);
    return text;
}

// The positions in these lists are the ids used in the tests: port 1 is "mod", the colour ids are
// 0 and 1, and the one graphic id is 0.
ControlTables scriptLineKnobTables() {
    ControlTables tables;
    tables.ports = {port(0, "value"), port(1, "mod")};
    tables.listenerPorts = {port(0, "follow")};
    tables.colours = {"Background", "Text"};
    tables.graphics = {"Face"};
    return tables;
}

}  // namespace

TEST(ControlScriptLines, TheControlBlockNamesTypeRelativeBoundsParentMaskSlotsAndBindings) {
    Editor editor;
    editor.engine.moduleNames = {"PCore", "OSC1"};
    QV_ParameterInfo volume = parameter(7, "Vol", "Volume", 1);
    // The module is given as an index into moduleNames, so 1 stands for "OSC1", the name expected
    // in the PARAMETER line.
    volume.moduleID = 1;
    editor.engine.add("OSC1", volume);
    auto* pane = new ScriptLineControl(&editor.host, {100, 100, 200, 200}, "Pane");
    pane->setName("Pane 3");
    editor.root->addControl(pane, QV_ViewControl::kAllLayers, false);
    // These bounds are in the same space as the pane's, whereas the script gives them relative to
    // the parent: 110 - 100 and 120 - 100 make the '10.00 20.00' below.
    auto* knob = new ScriptLineControl(&editor.host, {110, 120, 48, 48}, "Knob", scriptLineKnobTables());
    knob->setName("Knob 12");
    pane->addControl(knob, QV_ViewControl::kAllLayers, false);
    auto* back = new QV_Colour(&editor.host, "panelBack", 0x102030FFu);
    editor.host.addColour(back);
    knob->setColour(back, 0);
    ASSERT_TRUE(knob->connectParameterPort(1, editor.engine.getParameterInfo(7, false)));

    // Empty colour and graphic slots are written as 'none', but the unbound port "value" gets no
    // PARAMETER line.
    EXPECT_EQ(scriptLinesWrittenBy([&](FILE* file) { knob->outputControl(file); }),
              "\n\nCONTROL type='Knob' name='Knob 12' bounds='10.00 20.00 48.00 48.00' parent='Pane 3' "
              "layerMask='ffffffff'"
              "\nPROPERTY control='Knob 12' name='colours' id='0' value='panelBack'"
              "\nPROPERTY control='Knob 12' name='colours' id='1' value='none'"
              "\nPROPERTY control='Knob 12' name='graphics' id='0' value='none'"
              "\nPARAMETER control='Knob 12' port='mod' module='OSC1' parameter='Vol'");

    // A converter goes on the same line; a control of no type writes nothing but a note on standard output.
    auto percent = std::make_unique<QV_ValueToString::PercentConverter>();
    // The port gets a plain pointer while the unique_ptr stays the owner. It is cleared again
    // below because percent is destroyed before the editor and its controls.
    knob->getPort(1)->converter = percent.get();
    EXPECT_NE(scriptLinesWrittenBy([&](FILE* file) { knob->outputControl(file); })
                  .find("parameter='Vol' valuestring='" + percent->getName() + "'"),
              std::string::npos);
    knob->getPort(1)->converter = nullptr;
    ScriptLineControl untyped(&editor.host, {0, 0, 10, 10}, "");
    EXPECT_EQ(scriptLinesWrittenBy([&](FILE* file) { untyped.outputControl(file); }), "");
}

TEST(ControlScriptLines, PropertiesWriteOnlyWhatDiffersFromTheDefault) {
    Editor editor;
    auto* knob = new ScriptLineControl(&editor.host, {0, 0, 40, 40}, "Knob", scriptLineKnobTables());
    knob->setName("K");
    editor.root->addControl(knob, QV_ViewControl::kAllLayers, false);
    // atDefault equals its default of 0.5 and is left out. The other two hold the same 0.25, but
    // the step decides the decimals: 0.001 gives '0.25000' and 0.1 gives '0.25'.
    float atDefault = 0.5f, fine = 0.25f, coarse = 0.25f;
    bool onByDefault = true, offByDefault = true;
    int32_t count = 3;
    char label[16] = "Hi";
    // The properties point at the local variables, so a later change to one of them shows in the
    // next output without setting the list again.
    knob->properties = {
        QV_View_Property::floatValue("atDefault", &atDefault, 0, 1, 0.5f, 0.1f),
        QV_View_Property::floatValue("fine", &fine, 0, 1, 0, 0.001f),
        QV_View_Property::floatValue("coarse", &coarse, 0, 1, 0, 0.1f),
        QV_View_Property::yesNo("shown", &onByDefault, true),
        QV_View_Property::yesNo("hidden", &offByDefault, false),
        QV_View_Property::integer("count", &count, 0, 10, 3),
        QV_View_Property::text("label", label),
    };
    auto* source = new ScriptLineControl(&editor.host, {0, 0, 40, 40}, "Knob", scriptLineKnobTables());
    source->setName("Source");
    editor.root->addControl(source, QV_ViewControl::kAllLayers, false);
    // The listener names its source by control and by port index; index 1 of the source is written
    // as extport='mod'.
    knob->setListener(0, new QV_ListenerRecord{&source->getPortDescriptor(1)->index, source});

    // The lines for atDefault, shown and count are missing because each still has its default. The
    // listener comes before the properties.
    EXPECT_EQ(scriptLinesWrittenBy([&](FILE* file) { knob->outputProperties(file); }),
              "\nLISTENER control='K' port='follow' listento='Source' extport='mod'"
              "\nPROPERTY control='K' name='fine' id='0' value='0.25000'"
              "\nPROPERTY control='K' name='coarse' id='0' value='0.25'"
              "\nPROPERTY control='K' name='hidden' id='0' value='YES'"
              "\nPROPERTY control='K' name='label' id='0' value='Hi'");
    onByDefault = false;
    EXPECT_NE(scriptLinesWrittenBy([&](FILE* file) { knob->outputProperties(file); }).find("name='shown' id='0' value='NO'"),
              std::string::npos);

    // A partner is written as the prototype, first; one without name only logs.
    knob->setPartner(source);
    // rfind with position 0 can match just at the start, so a result of 0 means that the text
    // begins with this line.
    EXPECT_EQ(scriptLinesWrittenBy([&](FILE* file) { knob->outputProperties(file); }).rfind(
                  "\nPROPERTY control='K' name='prototype' id='0' value='Source'", 0),
              0u);
    source->setName("");
    LogCapture log;
    EXPECT_EQ(scriptLinesWrittenBy([&](FILE* file) { knob->outputProperties(file); }).find("prototype"), std::string::npos);
    EXPECT_TRUE(log.contains("ALERT! Control 'K' has Prototype of type Knob with empty name - omitting it..."));
}

TEST(ControlScriptLines, AControlThatIsNotAliveIsLeftOutWithItsSubtree) {
    Editor editor;
    auto* first = new ScriptLineControl(&editor.host, {0, 0, 10, 10}, "Pane");
    auto* inner = new ScriptLineControl(&editor.host, {0, 0, 10, 10}, "Knob");
    auto* second = new ScriptLineControl(&editor.host, {0, 0, 10, 10}, "Knob");
    first->setName("First");
    inner->setName("Inner");
    second->setName("Second");
    editor.root->addControl(first, QV_ViewControl::kAllLayers, false);
    first->addControl(inner, QV_ViewControl::kAllLayers, false);
    editor.root->addControl(second, QV_ViewControl::kAllLayers, false);
    // From here on First does not count as alive. Inner keeps its own flags and must still vanish,
    // because it hangs below First.
    first->setStatusFlags(false, true, false);
    // The call starts at First and yet is expected to write Second, its next sibling: the output
    // goes on along the siblings and does not stop at the control it was called on.
    const std::string text = scriptLinesWrittenBy([&](FILE* file) { first->outputControlTree(file); });
    EXPECT_EQ(text.find("First"), std::string::npos);
    EXPECT_EQ(text.find("Inner"), std::string::npos);
    EXPECT_NE(text.find("name='Second'"), std::string::npos);
}

TEST(ControlScriptLines, ReadingPropertiesFollowsEachKindsRules) {
    Editor editor;
    auto* knob = new ScriptLineControl(&editor.host, {0, 0, 40, 40}, "Knob", scriptLineKnobTables());
    editor.root->addControl(knob, QV_ViewControl::kAllLayers, false);
    // The list is passed without a length; the empty cell marks its end. A name's position is its
    // value, so "log" is 1.
    static const QV_View_Property::NameCell kModes[] = {"linear", "log", ""};
    float level = 0, twin = 0;
    int32_t mode = 0, plain = 0;
    bool on = false;
    char label[6] = {};
    // Two properties share the name "level" on purpose, to see whether one line sets both
    // variables.
    knob->properties = {
        QV_View_Property::floatValue("level", &level, 0, 1, 0, 0.1f),
        QV_View_Property::floatValue("level", &twin, 0, 1, 0, 0.1f),
        QV_View_Property::integer("mode", &mode, 0, 1, 0, kModes),
        QV_View_Property::integer("plain", &plain, 0, 100, 0),
        QV_View_Property::yesNo("on", &on, false),
        QV_View_Property::text("label", label),
    };
    struct Case {
        const char* name;
        const char* value;
        std::function<bool()> holds;
    };
    // The order matters, since all cases run on one control. The mode must be 1 before "7" can
    // show the fall back to 0, and "Yes" must find the flag on to show that this spelling turns it
    // off. The label has 6 chars, so five letters and the terminator remain.
    const Case cases[] = {
        {"level", "0.75", [&] { return level == 0.75f && twin == 0.75f; }},  // a float lets namesakes follow
        {"mode", "log", [&] { return mode == 1; }},
        {"mode", "7", [&] { return mode == 0; }},  // out of range: the default
        {"plain", "42", [&] { return plain == 42; }},
        {"on", "yes", [&] { return on; }},
        {"on", "Yes", [&] { return !on; }},
        {"on", "YES", [&] { return on; }},
        {"label", "far too long", [&] { return std::string(label) == "far t"; }},  // cut to its buffer
    };
    for (const Case& c : cases) {
        knob->setProperty(c.name, 0, c.value);
        EXPECT_TRUE(c.holds()) << c.name << " = " << c.value;
    }
    // Floats, texts and unknown names reach textCommand; the kinds that return do not.
    EXPECT_EQ(knob->commands, (std::vector<std::string>{"level", "label"}));
    knob->setProperty("unknown", 0, "1");
    EXPECT_EQ(knob->commands.back(), "unknown");
}

TEST(ControlScriptLines, SlotLinesAreCheckedAgainstTheSlotCount) {
    Editor editor;
    auto* knob = new ScriptLineControl(&editor.host, {0, 0, 40, 40}, "Knob", scriptLineKnobTables());
    knob->setName("K");
    editor.root->addControl(knob, QV_ViewControl::kAllLayers, false);
    auto* back = new QV_Colour(&editor.host, "panelBack", 0x102030FFu);
    editor.host.addColour(back);
    auto* face = new CountingGraphic("knobFace");
    editor.host.addGraphic(face);

    knob->setProperty("colours", 1, "panelBack");
    knob->setProperty("graphics", 0, "knobFace");
    EXPECT_EQ(knob->getColour(1), back);
    EXPECT_EQ(knob->getGraphic(0), face);
    EXPECT_EQ(face->users, 1);
    // An unknown colour name is no slot error: the id is valid, so the slot is emptied and the
    // former colour does not stay.
    knob->setProperty("colours", 1, "no such colour");
    EXPECT_EQ(knob->getColour(1), nullptr);

    LogCapture log;
    // Of these four lines the first is valid and the other three are refused: colour id 2 with two
    // slots, graphic id 1 with one slot, and a negative id. That is why the log has three errors.
    knob->setProperty("colours", 0, "panelBack");
    knob->setProperty("colours", 2, "none");
    knob->setProperty("graphics", 1, "knobFace");
    knob->setProperty("graphics", -1, "knobFace");
    EXPECT_EQ(log.count("ERROR: Control 'K' Property '"), 3u);
    EXPECT_TRUE(log.contains("ERROR: Control 'K' Property 'colours' id 2 is not below its 2 slots - line ignored"));
    EXPECT_EQ(knob->getColour(0), back);
    // Still one user, so a refused line must not register a use of the graphic it names.
    EXPECT_EQ(face->users, 1);
}

TEST(ControlScriptLines, ThePrototypeIsFoundByNameFromTheRoot) {
    Editor editor;
    auto* knob = new ScriptLineControl(&editor.host, {0, 0, 40, 40}, "Knob", scriptLineKnobTables());
    knob->setName("K");
    auto* model = new ScriptLineControl(&editor.host, {0, 0, 40, 40}, "Knob");
    model->setName("Model");
    editor.root->addControl(knob, QV_ViewControl::kAllLayers, false);
    editor.root->addControl(model, QV_ViewControl::kAllLayers, false);

    knob->setProperty("prototype", 0, "Model");
    EXPECT_EQ(knob->getPartner(), model);
    // A prototype that was found is dealt with completely and does not reach textCommand, unlike
    // the two failing lines below.
    EXPECT_TRUE(knob->commands.empty());

    LogCapture log;
    // The name must match as a whole: "Mo" does not find "Model" and is reported with its size of
    // 2. Both this line and the unknown name leave the partner as it was.
    knob->setProperty("prototype", 0, "Mo");
    EXPECT_TRUE(log.contains("ERROR: Control 'K' Property 'prototype' has of size 2"));
    knob->setProperty("prototype", 0, "Nobody");
    EXPECT_EQ(knob->getPartner(), model);
    EXPECT_EQ(knob->commands, (std::vector<std::string>{"prototype", "prototype"}));
}

TEST(ControlScriptLines, ParameterLinesBindByPortAndKeepTheBindingOnErrors) {
    Editor editor;
    editor.engine.moduleNames = {"OSC1"};
    QV_ParameterInfo* volume = editor.engine.add("OSC1", parameter(3, "Vol", "Volume", 1));
    auto* knob = new ScriptLineControl(&editor.host, {0, 0, 40, 40}, "Knob", scriptLineKnobTables());
    editor.root->addControl(knob, QV_ViewControl::kAllLayers, false);
    auto percent = std::make_unique<QV_ValueToString::PercentConverter>();
    // Copied before the move below, after which percent no longer holds the converter.
    const std::string percentName = percent->getName();
    ASSERT_EQ(editor.host.registerValueToString(std::move(percent)), nullptr);

    knob->connectParameter("mod", "OSC1", "Vol", percentName.c_str());
    EXPECT_EQ(knob->getPort(1)->parameter, volume);
    EXPECT_EQ(knob->getPort(1)->converter, editor.host.findValueToString(percentName.c_str()));
    // An unknown converter does not undo the binding: the parameter stays, but the converter set
    // before is removed.
    knob->connectParameter("mod", "OSC1", "Vol", "no such converter");
    EXPECT_EQ(knob->getPort(1)->parameter, volume);
    EXPECT_EQ(knob->getPort(1)->converter, nullptr);

    // Puts a converter back, so that the checks at the end can tell an untouched port from one
    // that the failing lines cleared.
    knob->getPort(1)->converter = editor.host.findValueToString(percentName.c_str());
    LogCapture log;
    knob->connectParameter("nope", "OSC1", "Vol", nullptr);
    knob->connectParameter("mod", "OSC1", "Missing", nullptr);
    EXPECT_TRUE(log.contains("QV_ViewControl::connectParameter wrong port!\n"));
    EXPECT_TRUE(log.contains("QV_ViewControl::connectParameter no target -> 'OSC1' 'Missing'!!!\n"));
    EXPECT_EQ(knob->getPort(1)->parameter, volume);
    EXPECT_NE(knob->getPort(1)->converter, nullptr);
}

TEST(ControlScriptLines, AStyleSaveWritesAnEmptySlotOnlyWhenItsDefaultColourExists) {
    TempFolder folder;
    ScriptFixture::ScriptEditor editor;
    // No colour line is loaded, so the pane starts with its slots empty.
    editor.load("CONTROL type='Pane' name='P' bounds='0 0 100 100' parent='root'\n");
    // Of the default colours this test adds just the one for the border, which is slot 1. Slots 0
    // and 2 are empty as well but have no such colour, so the style save must leave them out.
    editor.host.addColour(new QV_Colour(&editor.host, "defaultBorder", 0x102030FFu));
    editor.host.setSetupPath(folder.file("P.txt"));
    editor.host.saveScript(true);
    const std::string text = ScriptFixture::readScript(folder.file("P.txt"));
    EXPECT_NE(text.find("PROPERTY control='P' name='colours' id='1' value='none'"), std::string::npos);
    EXPECT_EQ(text.find("PROPERTY control='P' name='colours' id='0'"), std::string::npos);
    EXPECT_EQ(text.find("PROPERTY control='P' name='colours' id='2'"), std::string::npos);
}

}  // namespace ControlScriptLinesTests
