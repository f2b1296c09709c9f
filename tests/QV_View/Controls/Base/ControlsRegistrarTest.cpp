/*
 * Checks the static table of control type records and the registrar that chains copies of them.
 * The table tests find a record by name, compare its default size and flags, and in many cases run
 * its create function and ask the new control for its type name. The registrar is shared and
 * counted, so each getInstance needs its releaseInstance; EditorUse pairs the two and fills the
 * chain in between. The table is shared too: a test that changes a create function has to put the
 * real one back, or later tests would create the wrong thing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "QV_View/Registry/QV_ControlTypeRecords.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "support/LogCapture.h"

namespace ControlsRegistrarTests {

namespace {

// Has to equal the logged text character for character, since the tests count it as a substring of
// the log.
const std::string kTypeWarning =
    "warning: control type already registered (call will be ignored. This might be ok, if multiple ui instances "
    "are initialized)";
// Compared with the whole log plus a line break, so a second message of any kind would fail that
// test as well.
const std::string kConverterWarning =
    "warning: ValueToStringObject already registered (call will be ignored. This might be ok, if multiple ui "
    "instances are initialized)";

// One editor's use of the registrar, with every record chained as the view manager does at start-up.
struct EditorUse {
    // Each use raises the registrar's count and chains the whole table with menu group 0. A second
    // use at the same time gets the same registrar, where each record meets its own name and is
    // refused with a warning.
    EditorUse() : registrar(QV_View_ControlsRegistrar::getInstance()) {
        for (const QV_ControlTypeInfo& record : QV_ControlTypeRecords::all()) registrar->chainControlType(record, 0);
    }
    // Released in the destructor, so that the count also drops when a failed ASSERT leaves the
    // test early.
    ~EditorUse() { QV_View_ControlsRegistrar::releaseInstance(); }
    QV_View_ControlsRegistrar* registrar;
};

TEST(ControlTypeRecords, TableHoldsEveryTypeOnce) {
    std::set<std::string> names;
    for (const QV_ControlTypeInfo& record : QV_ControlTypeRecords::all()) {
        // strnlen stops at 32, so a result below 32 proves that the terminator lies within the
        // first 32 characters.
        EXPECT_LT(strnlen(record.name, 32), 32u);
        EXPECT_TRUE(record.flags == 0 || record.flags == 0x1100 || record.flags == 0x1700) << record.name;
        EXPECT_TRUE(record.menuCategory >= 0 && record.menuCategory <= 7) << record.name;
        EXPECT_EQ(record.one, 1);
        // The static records stay unlinked. The registrar links its own copies through `next`, so
        // a link here would mean that the shared table had been changed.
        EXPECT_EQ(record.next, nullptr);
        names.insert(record.name);
    }
    // The set keeps a repeated name once, so this is the number of different names. A new type
    // changes this number and both counts of 97 in SecondEditorChainsNothingNew.
    EXPECT_EQ(names.size(), 97u);

    // Samples with unlike sizes and flags, 0x1700, 0x1100 and 0, so that a shifted row or column
    // of the table shows up.
    const struct {
        const char* name;
        float width, height;
        uint32_t flags;
    } spots[] = {{"Knob", 48, 48, 0x1700},           {"KnobModCompanion", 109, 28, 0x1700},
                 {"Display", 64, 12, 0x1100},        {"Radio/Buttongroup", 30, 100, 0x1700},
                 {"WavetableSelector On-Off", 26, 12, 0x1700}, {"Keyboard", 720, 108, 0x1700},
                 {"Layout-Spacer", 10, 10, 0},      {"Button On-Off", 26, 12, 0x1700},
                 {"PresetSelector", 400, 400, 0},  {"PresetManager", 400, 400, 0}};
    for (const auto& spot : spots) {
        const QV_ControlTypeInfo* record = QV_ControlTypeRecords::find(spot.name);
        ASSERT_NE(record, nullptr) << spot.name;
        EXPECT_EQ(record->defaultWidth, spot.width) << spot.name;
        EXPECT_EQ(record->defaultHeight, spot.height) << spot.name;
        EXPECT_EQ(record->flags, spot.flags) << spot.name;
    }
    // A type whose control exists is made by its record, without an editor too.
    const QV_ControlTypeInfo* button = QV_ControlTypeRecords::find("Button On-Off");
    // Asserted and not just expected, because the next line calls through this pointer.
    ASSERT_NE(button->create, nullptr);
    // A create function hands over a plain pointer that the caller owns; the unique_ptr deletes
    // the control at the end of the test.
    std::unique_ptr<QV_ViewControl> made(button->create(nullptr, QV_Rect{0, 0, 26, 12}));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getTypeName(), "Button On-Off");
    for (const char* name : {"Display", "Radio/Buttongroup"})
        EXPECT_NE(QV_ControlTypeRecords::find(name)->create, nullptr) << name;
    for (const char* name : {"PresetSelector", "PresetManager"})
        EXPECT_NE(QV_ControlTypeRecords::find(name)->create, nullptr) << name << " is made by name";
}

// One row of expectations. A row that names only name, width and height gets flags 0x1700; a
// fourth value replaces that, as in {"DPad", 64, 64, 0x1100u}.
struct CreatedType {
    const char* name;
    float width, height;
    uint32_t flags = 0x1700;
};

// Each type's record makes a control of that type at its default size, with its flags (by default the editors'
// common flags).
static void expectCreatedByRecords(std::initializer_list<CreatedType> types) {
    // Keeps a registrar in existence while the controls are made and deleted. The records
    // themselves come from the static table, not from its chain.
    EditorUse editor;
    for (const auto& type : types) {
        const QV_ControlTypeInfo* record = QV_ControlTypeRecords::find(type.name);
        // A failed ASSERT returns from this helper only: the remaining rows are skipped, but the
        // calling test goes on after the call.
        ASSERT_NE(record, nullptr) << type.name;
        ASSERT_NE(record->create, nullptr) << type.name;
        EXPECT_EQ(record->defaultWidth, type.width) << type.name;
        EXPECT_EQ(record->defaultHeight, type.height) << type.name;
        EXPECT_EQ(record->flags, type.flags) << type.name;
        // Passes no host, so a type listed here must be able to construct and destroy its control
        // without an editor.
        std::unique_ptr<QV_ViewControl> made(record->create(nullptr, {0, 0, type.width, type.height}));
        ASSERT_NE(made, nullptr) << type.name;
        EXPECT_STREQ(made->getTypeName(), type.name);
    }
}

TEST(ControlTypeRecords, PresetToolsAreCreatedByTheirRecords) {
    expectCreatedByRecords({{"PresetSaver", 26, 12},
                            {"WavetableSelector On-Off", 26, 12},
                            {"Modal Profile Selector", 26, 12},
                            {"PreferencesMenu", 430, 12, 0x1100}});
}

TEST(ControlTypeRecords, WaveSetAndGraphTypesHaveTheirControls) {
    // These types are checked by their records alone: the create function has to be there but is
    // not called, which is why the test has a loop of its own instead of using
    // expectCreatedByRecords.
    const struct {
        const char* name;
        float width, height;
    } types[] = {{"MultiPoint", 200, 100}, {"MultiOrder", 200, 16}, {"MultiDataGraph", 128, 128},
                 {"GraphicsScene", 100, 103}};
    for (const auto& type : types) {
        const QV_ControlTypeInfo* record = QV_ControlTypeRecords::find(type.name);
        ASSERT_NE(record, nullptr) << type.name;
        EXPECT_NE(record->create, nullptr) << type.name;
        EXPECT_EQ(record->defaultWidth, type.width) << type.name;
        EXPECT_EQ(record->defaultHeight, type.height) << type.name;
        EXPECT_EQ(record->flags, 0x1700u) << type.name;
    }
}

TEST(ControlTypeRecords, SlidersAndDialsAreCreatedByTheirRecords) {
    expectCreatedByRecords({{"Slider", 24, 103},
                            {"FaderBox16", 161, 103},
                            {"RangeSlider", 24, 103},
                            {"Meter", 103, 16},
                            {"EncoderRGB", 64, 64},
                            {"RadiusDial", 64, 64},
                            {"DPad", 64, 64, 0x1100u},
                            {"SnapshotDial", 129, 129}});
}

TEST(ControlTypeRecords, ModulationControlsAreCreatedByTheirRecords) {
    expectCreatedByRecords({{"ControlLink", 28, 28},
                            {"ModAssigner", 64, 12, 0},
                            {"KnobModCompanion", 109, 28},
                            {"ModMatrixRack", 200, 100}});
}

TEST(ControlTypeRecords, LayerAndLearnControlsAreCreatedByTheirRecords) {
    expectCreatedByRecords({{"LayerSelector", 200, 16, 0}, {"MidiAssignMenu", 430, 12, 0x1100},
                            {"ModulationTable", 430, 12, 0x1100}, {"MidiLearnPane", 200, 200, 0}});
}

TEST(ControlTypeRecords, EditorUtilitiesAreCreatedByTheirRecords) {
    expectCreatedByRecords(
        {{"KeyFocusViz", 64, 64}, {"FilePad", 64, 64}, {"TreeGraph", 24, 24}, {"GraphicControl", 128, 128}});
}

TEST(ControlTypeRecords, EditModeToolsAreCreatedByTheirRecords) {
    expectCreatedByRecords({{"EditMenus", 64, 12, 0x1100},
                            {"CompositeView", 128, 128, 0},
                            {"CursorsListView", 24, 24},
                            {"CursorsDetailView", 24, 24}});
}

TEST(ControlTypeRecords, PresetBrowserViewsAreCreatedByTheirRecords) {
    expectCreatedByRecords({{"PresetTagger", 64, 12, 0x1100}, {"TagFilter", 200, 100, 0},
                            {"PresetInspector", 200, 100, 0}});
}

TEST(ControlTypeRecords, SplineEditorIsCreatedByItsRecord) {
    expectCreatedByRecords({{"UnoSplineWave", 256, 64, 0x1100}});
}

TEST(ControlTypeRecords, PaletteIsCreatedByItsRecord) {
    expectCreatedByRecords({{"Palette", 24, 103}});
}

TEST(ControlTypeRecords, ColourViewIsCreatedByItsRecord) {
    expectCreatedByRecords({{"ColourView", 100, 100}});
}

TEST(ControlTypeRecords, CreateFunctionSlotsCanBeFilledAndRestored) {
    // Captures nothing, so it converts to a plain function pointer; the + in the checks below
    // forces that conversion for the comparison.
    auto standIn = [](QV_ControlHost*, const QV_Rect&) -> QV_ViewControl* { return nullptr; };
    const QV_CreateControlFunction real = QV_ControlTypeRecords::find("Pane")->create;
    // setCreateFunction returns the function it replaces. That gives the value to restore and, on
    // restoring, proves that the replacement was in place.
    EXPECT_EQ(QV_ControlTypeRecords::setCreateFunction("Pane", standIn), real);
    EXPECT_EQ(QV_ControlTypeRecords::find("Pane")->create, +standIn);
    {
        // The registrar copies a record when it is chained, so the editor has to come after the
        // slot is filled. The block releases it again before the real function returns, so that
        // its copies do not outlive the change.
        EditorUse editor;  // the chained copy carries the function
        EXPECT_EQ(editor.registrar->findControlTypeInfo("Pane")->create, +standIn);
    }
    EXPECT_EQ(QV_ControlTypeRecords::setCreateFunction("Pane", real), +standIn);
    LogCapture log;
    // Names are compared with their case: "pane" is not "Pane", so nothing is replaced, and the
    // log names the type that was not found.
    EXPECT_EQ(QV_ControlTypeRecords::setCreateFunction("pane", standIn), nullptr);
    EXPECT_TRUE(log.contains("pane"));
}

TEST(ControlTypeRecords, PaneTypesCreateLayeredContainersAndSurfacesCreateSurfaces) {
    // Engine and host are declared before the controls made in the loop and so outlive them.
    ControlFixtures::FakeControlInterface engine;
    ControlFixtures::ControlViewMan host(&engine);
    // A record's name and its control's type name can differ: "RoundedPane" makes a control that
    // calls itself "Pane", and only its first layer graphic tells the two apart.
    const struct {
        const char* record;
        const char* typeName;
        bool container;
        bool roundRect;
    } cases[] = {{"Pane", "Pane", true, false},
                 {"CollPane", "CollPane", true, false},
                 {"RoundedPane", "Pane", true, true},
                 {"Surface", "Surface", false, false}};
    for (const auto& c : cases) {
        const QV_ControlTypeInfo* record = QV_ControlTypeRecords::find(c.record);
        ASSERT_NE(record->create, nullptr) << c.record;
        const QV_Rect bounds{0, 0, record->defaultWidth, record->defaultHeight};
        std::unique_ptr<QV_ViewControl> control(record->create(&host, bounds));
        ASSERT_NE(control, nullptr) << c.record;
        EXPECT_STREQ(control->getTypeName(), c.typeName) << c.record;
        EXPECT_EQ(control->isContainer(), c.container) << c.record;
        auto* pane = dynamic_cast<QV_View_Pane*>(control.get());
        // The cast has to agree with isContainer(): the three pane records give a QV_View_Pane,
        // the surface does not.
        EXPECT_EQ(pane != nullptr, c.container) << c.record;
        if (pane) {
            // A pane may have no graphic in its first layer. The null test comes first so that
            // such a pane counts as not rounded instead of being asked for a name.
            const QV_Graphic* graphic = pane->layerGraphics[0];
            EXPECT_EQ(graphic != nullptr && std::strcmp(graphic->getName(), "defaultRoundRect") == 0, c.roundRect)
                << c.record;
        }
    }
}

TEST(ControlTypeRecords, ModuleGridRecordsCreateTheirControls) {
    ControlFixtures::FakeControlInterface engine;
    ControlFixtures::ControlViewMan host(&engine);
    for (const char* name : {"Grid", "ModuleSelector"}) {
        const QV_ControlTypeInfo* record = QV_ControlTypeRecords::find(name);
        ASSERT_NE(record->create, nullptr) << name;
        std::unique_ptr<QV_ViewControl> control(record->create(&host, {0, 0, 200, 100}));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_STREQ(control->getTypeName(), name);
    }
    // Groups is made without a host by the helper, unlike the two types above, which get one.
    expectCreatedByRecords({{"Groups", 200, 100}});
}

TEST(ControlsRegistrar, OneRegistrarWhileAnyEditorUsesIt) {
    LogCapture log;
    // The number of users runs 1, 2, then 1 and 0 with the two releases. The surplus release
    // leaves it at 0, so the next getInstance makes a new registrar and the last release ends that
    // one too.
    QV_View_ControlsRegistrar* first = QV_View_ControlsRegistrar::getInstance();
    QV_View_ControlsRegistrar* second = QV_View_ControlsRegistrar::getInstance();
    EXPECT_EQ(first, second);
    // The counter line appears once for two calls, so it belongs to making the registrar and not
    // to each getInstance.
    EXPECT_EQ(log.count("QV_View_ControlsRegistrar instanceCounter: "), 1u);

    // Chains a single type by hand, so that the search after the first release has something to
    // find.
    first->chainControlType(*QV_ControlTypeRecords::find("Knob"), 0);
    QV_View_ControlsRegistrar::releaseInstance();  // one editor closes: the other keeps its registrar
    EXPECT_NE(second->findControlTypeInfo("Knob"), nullptr);
    QV_View_ControlsRegistrar::releaseInstance();

    log.clear();
    QV_View_ControlsRegistrar::releaseInstance();  // one release too many changes nothing
    EXPECT_TRUE(log.contains("releaseInstance"));
    QV_View_ControlsRegistrar* fresh = QV_View_ControlsRegistrar::getInstance();
    // An empty chain shows that the earlier registrar, with its "Knob", went away at its last
    // release.
    EXPECT_EQ(fresh->firstControlType(), nullptr);
    EXPECT_EQ(log.count("QV_View_ControlsRegistrar instanceCounter: "), 1u);
    QV_View_ControlsRegistrar::releaseInstance();
}

TEST(ControlsRegistrar, FindsTypesByExactName) {
    EditorUse editor;
    // Starts after the editor is set up, so that messages from chaining do not mix with those of
    // the searches.
    LogCapture log;
    const QV_ControlTypeInfo* knob = editor.registrar->findControlTypeInfo("Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->defaultWidth, 48.0f);
    EXPECT_EQ(knob->defaultHeight, 48.0f);
    EXPECT_EQ(knob->flags, 0x1700u);
    EXPECT_NE(knob, QV_ControlTypeRecords::find("Knob"));  // a copy, not the static record
    EXPECT_EQ(log.text(), "");

    // A different case or a trailing blank is enough to miss; names are neither trimmed nor
    // folded.
    const struct {
        const char* name;
    } misses[] = {{"knob"}, {"Knob "}, {""}};
    for (const auto& miss : misses) {
        log.clear();
        EXPECT_EQ(editor.registrar->findControlTypeInfo(miss.name), nullptr) << miss.name;
        // The whole log is compared, so a miss must write exactly one line, with the name as it
        // was asked for.
        EXPECT_EQ(log.text(), std::string("WARNING:  NO SUCH CONTROL TYPE INFO KNOWN: ") + miss.name + "\n");
    }
    // This name begins with "Knob", which is a type itself, so a search by prefix could mistake
    // one for the other.
    EXPECT_NE(editor.registrar->findControlTypeInfo("KnobModCompanion"), nullptr);

    // The edit mode's tools are made by their records.
    for (const char* tool : {"EditMenus", "CompositeView", "CursorsListView", "CursorsDetailView"}) {
        const QV_ControlTypeInfo* record = editor.registrar->findControlTypeInfo(tool);
        ASSERT_NE(record, nullptr) << tool;
        EXPECT_NE(record->create, nullptr) << tool;
    }
}

// For these types the record's name and the control's type name are the same, unlike
// "RoundedPane", and each control can be made without a host.
TEST(ControlTypeRecords, ContainerTypesCreateControlsOfTheirOwnName) {
    for (const char* name : {"ScrollView", "Rack", "StackedRack", "NodeView"}) {
        const QV_ControlTypeInfo* record = QV_ControlTypeRecords::find(name);
        ASSERT_NE(record, nullptr) << name;
        ASSERT_NE(record->create, nullptr) << name;
        std::unique_ptr<QV_ViewControl> control(record->create(nullptr, {0, 0, record->defaultWidth, record->defaultHeight}));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_STREQ(control->getTypeName(), name);
    }
}

TEST(ControlsRegistrar, SecondEditorChainsNothingNew) {
    EditorUse first;
    // Capture begins between the two editors, so the warnings counted are those of the second one:
    // one for each of the 97 records.
    LogCapture log;
    EditorUse second;
    EXPECT_EQ(log.count(kTypeWarning), 97u);
    int chained = 0;
    // Walks the chain from its first entry to the null link. Had the second editor added its
    // copies, this would give 194.
    for (const QV_ControlTypeInfo* type = second.registrar->firstControlType(); type; type = type->next) ++chained;
    EXPECT_EQ(chained, 97);
}

TEST(ControlsRegistrar, ChainedEntryTakesItsMenuGroupFromTheRegistration) {
    EditorUse editor;
    // A second use of the registrar next to the editor's own, matched by the release at the end of
    // the test.
    QV_View_ControlsRegistrar* registrar = QV_View_ControlsRegistrar::getInstance();
    // A copy of the static record, so that the new name and menu group do not reach the table.
    QV_ControlTypeInfo invented = *QV_ControlTypeRecords::find("Knob");
    // Eight characters and the terminator fit within the 32 that the table test allows for a name.
    std::strcpy(invented.name, "Invented");
    invented.menuCategory = 824;
    // The group passed to the call wins over the one in the record: 3 is stored and 824 is
    // ignored.
    const QV_ControlTypeInfo* entry = registrar->chainControlType(invented, 3);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->menuCategory, 3);
    EXPECT_EQ(registrar->findControlTypeInfo("Invented"), entry);
    QV_View_ControlsRegistrar::releaseInstance();
}

TEST(ControlsRegistrar, FirstConverterOfANameIsKeptAndTheOtherHandedBack) {
    using QV_ValueToString::Converter;
    EditorUse editor;
    LogCapture log;
    auto first = std::make_unique<Converter>("percent");
    // Taken before the move, because `first` is empty afterwards and the kept object has to be
    // recognised by its address.
    Converter* kept = first.get();
    // Ownership passes to the registrar when null comes back; a refused converter is returned, and
    // the caller owns it again.
    EXPECT_EQ(editor.registrar->registerValueToString(std::move(first)), nullptr);
    EXPECT_EQ(editor.registrar->registerValueToString(std::make_unique<QV_ValueToString::HertzConverter>()), nullptr);

    // Another class, but it is refused because its name is already taken: the name decides, not
    // the type.
    auto duplicate = std::make_unique<QV_ValueToString::PercentConverter>();
    Converter* refused = duplicate.get();
    std::unique_ptr<Converter> back = editor.registrar->registerValueToString(std::move(duplicate));
    EXPECT_EQ(back.get(), refused);
    EXPECT_EQ(log.text(), kConverterWarning + "\n");

    EXPECT_EQ(editor.registrar->findValueToString("percent"), kept);
    EXPECT_EQ(editor.registrar->findValueToString("nothing"), nullptr);
    // The list follows the order of registration and leaves out the refused converter: "percent"
    // first, then "hertz".
    const auto list = editor.registrar->getValueToStringObjects();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], kept);
    EXPECT_EQ(list[1]->getName(), "hertz");
}

}  // namespace

}  // namespace ControlsRegistrarTests
