/*
 * Checks the pad from its table upwards: parsing the table bytes, stepping by arrow and wheel,
 * building and closing the two kinds of menu, drops by name, and the reset of matrix options. Most
 * pad tests build a scene that stores a table in the engine, connects the pad's ports and hands
 * the table over. They then place the pad on a cell, act on it through mouse, property or engine
 * value, and compare the pad's own state with what the engine holds. A position can be set only
 * once a table is loaded, and the mouse areas are laid out before a test aims at one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QV_View/Controls/Buttons/QV_StateButton.h"
#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/Dials/QV_View_DPad.h"
#include "QV_View/Controls/Displays/QV_ModeValueDrops.h"
#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Dials/DialFixture.h"
#include "tests/QV_View/Controls/Knobs/KnobViewManBench.h"

namespace DPadTests {

namespace {

using Pad = QV_View_DPad::Control;
using PadCoord = QV_View_DPad::Coord;
using QV_View_DPad::Table;

// Lays the table out as the parser reads it: two 32-bit integers for rows and columns, then one
// per cell, so eight cells make 8 + 8 * 4 = 40 bytes. The cell count is not compared with rows *
// columns, which lets a test build headers that don't match their cells.
std::vector<char> padTableBytes(int32_t rows, int32_t columns, std::vector<int32_t> cells) {
    std::vector<char> bytes(8 + cells.size() * 4);
    std::memcpy(bytes.data(), &rows, 4);
    std::memcpy(bytes.data() + 4, &columns, 4);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!cells.empty()) std::memcpy(bytes.data() + 8, cells.data(), cells.size() * 4);
    return bytes;
}

// Row 0: one run of four cells for mode 0 (anchored at column 1); row 1: modes 1 to 4 in single cells.
const std::vector<int32_t> kTwoByFour = {-1, 1, -1, -1, 2, 3, 4, 5};

// Keeps the framework messages the editor's broadcasts bring.
struct PadMessageListener : QV_ViewControl {
    explicit PadMessageListener(QV_ViewMan* host) : QV_ViewControl(host, {0, 0, 1, 1}) {}
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        // Recorded first and then passed on, so the base class still handles the message.
        heard.push_back(type);
        QV_ViewControl::receiveMessage(sender, type, argument, data);
    }
    std::vector<uint32_t> heard;
};

// The pad in a holder, its menu pane beside it, both in a root; arrows of 10 x 10.
struct PadScene : KnobFixture::Bench {
    // The rows and columns must match the number of cells, or the pad refuses the table and has no
    // positions at all. One test passes a refused table on purpose.
    PadScene(std::vector<int32_t> cells = kTwoByFour, int32_t rows = 2, int32_t columns = 4) {
        modeId = addParameter("Mode", 0, 0, 7, 0);
        coordId = addParameter("Coord", 4, 0, 8, 0);
        // The maximum given here is the size of the table in bytes, 40 for the default eight
        // cells, so it has to grow with the cells.
        matrixId = addParameter("Matrix", 4, 0, float(8 + cells.size() * 4), 0);
        layerId = addParameter("Layer", 0, 0, 10, 0);
        open();
        const std::vector<char> bytes = padTableBytes(rows, columns, cells);
        std::memcpy(engine.texts[size_t(matrixId)].data(), bytes.data(), bytes.size());
        root = std::make_unique<QV_View_Pane>(host.get(), QV_Rect{0, 0, 400, 300});
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
        // The window menu test relies on these numbers: the holder's top at 200 lies below the
        // root's middle at 150, and the pane's width of 350 leaves little room in the root's 400.
        holder = new QV_View_Pane(host.get(), {100, 200, 80, 80});
        root->addControl(holder, QV_ViewControl::kAllLayers, false);
        pad = new Pad(host.get(), {108, 208, 64, 64});
        holder->addControl(pad, QV_ViewControl::kAllLayers, false);
        pane = new QV_View_Pane(host.get(), {0, 0, 350, 95});
        for (const char* layer : {"off", "one", "two", "three"}) pane->createLayer(layer);
        root->addControl(pane, QV_ViewControl::kAllLayers, false);
        pane->setVisible(false, QV_ViewControl::kAllLayers, false);
        closer = new QV_View_Button(host.get(), {0, 0, 10, 10});
        // The scene ties this button to the pad only by its name and its place in the pane. The
        // window menu test expects a press on it to close the menu.
        closer->setName("menu btn-cls");
        pane->addControl(closer, QV_ViewControl::kAllLayers, false);
        for (auto* g : {&up, &down, &left, &right}) {
            g->setWidth(10);
            g->setHeight(10);
        }
        pad->setGraphic(&up, Pad::kUpGraphic);
        pad->setGraphic(&down, Pad::kDownGraphic);
        pad->setGraphic(&left, Pad::kLeftGraphic);
        pad->setGraphic(&right, Pad::kRightGraphic);
        pad->menuPane = pane;
        for (auto [port, id] : {std::pair{Pad::kModePort, modeId}, {Pad::kCoordPort, coordId},
                                {Pad::kMatrixPort, matrixId}, {Pad::kLayerPort, layerId}})
            EXPECT_TRUE(pad->connectParameterPort(port, parameter(id)));
        // Hands over the bytes stored above once the ports are connected, so the pad has parsed
        // its table before a test takes its first step.
        pad->setParameterValue(Pad::kMatrixPort, engine.texts[size_t(matrixId)].data());
    }
    // The four arrow graphics are declared after the root and so are destroyed before it. Emptying
    // the slots here, while everything still exists, keeps the pad from holding pointers to dead
    // graphics.
    ~PadScene() {
        for (int slot = 0; slot < 14; ++slot) pad->setGraphic(nullptr, slot);
    }
    // Puts the pad on a cell as the engine would. The coordinate goes first, so the mode that
    // follows already matches it; a mode that differs from the current cell would move the pad by
    // itself. The table is dereferenced unchecked, so a scene with a refused table must not call
    // this.
    void at(PadCoord c) {
        std::memcpy(engine.texts[size_t(coordId)].data(), &c, sizeof c);
        pad->setParameterValue(Pad::kCoordPort, engine.texts[size_t(coordId)].data());
        engineValue(modeId, float(pad->table->modeAt(c)));
    }
    // Reads the engine's copy, not the pad's, because the two can differ: after a failed match the
    // pad goes back to {0, 0} while the engine keeps the last coordinate.
    PadCoord sentCoord() const {
        PadCoord c;
        std::memcpy(&c, engine.texts[size_t(coordId)].data(), sizeof c);
        return c;
    }
    // The middle of an area, in GUI coordinates.
    vecT<float> areaPoint(int area) {
        const QV_Rect r = pad->areas.at(area);
        return {108 + r.x + r.w / 2, 208 + r.y + r.h / 2};
    }
    int modeId = 0, coordId = 0, matrixId = 0, layerId = 0;
    // The one owning pointer among the controls; the scene itself never deletes the raw pointers
    // below, which lead into the tree under this root.
    std::unique_ptr<QV_View_Pane> root;
    QV_View_Pane* holder = nullptr;
    QV_View_Pane* pane = nullptr;
    QV_View_Button* closer = nullptr;
    Pad* pad = nullptr;
    KnobFixture::ValueShapeGraphic up{"up", KnobFixture::ValueShapeGraphic::Square, 0xffffffffu};
    KnobFixture::ValueShapeGraphic down{"down", KnobFixture::ValueShapeGraphic::Square, 0xffffffffu};
    KnobFixture::ValueShapeGraphic left{"left", KnobFixture::ValueShapeGraphic::Square, 0xffffffffu};
    KnobFixture::ValueShapeGraphic right{"right", KnobFixture::ValueShapeGraphic::Square, 0xffffffffu};
};

// Each refused case breaks one rule: a byte short of the 40 needed, no rows, a zero cell, negative
// dimensions whose product of 3 would look valid, and 0x10000 * 0x10000, which is 2^32 and wraps
// to 0 in 32 bits, so a naive size check would let it pass.
TEST(DPadTable, RefusesValuesThatAreNoWholeTable) {
    const struct {
        std::vector<char> bytes;
        size_t size;
        bool accepted;
    } cases[] = {
        {padTableBytes(2, 4, kTwoByFour), 40, true},
        {padTableBytes(2, 4, kTwoByFour), 39, false},
        {padTableBytes(0, 4, {}), 8, false},
        {padTableBytes(1, 2, {1, 0}), 16, false},
        {padTableBytes(-3, -1, {}), 64, false},
        {padTableBytes(0x10000, 0x10000, {}), 64, false},
    };
    for (const auto& c : cases) {
        std::vector<char> padded = c.bytes;
        // The buffer is grown to the claimed size, never cut, so the parser may read all the bytes
        // it is told of. In the 39-byte case the buffer keeps its 40 bytes and only the claimed
        // size is short.
        padded.resize(std::max(padded.size(), c.size));
        EXPECT_EQ(Table::fromBytes(padded.data(), c.size).has_value(), c.accepted) << c.size;
    }
}

TEST(DPadTable, RunsAndStepsLandOnAnchors) {
    // The byte vector is a temporary that dies at the end of this statement, so the table must
    // keep its own copy of the cells for the steps below.
    const Table t = *Table::fromBytes(padTableBytes(2, 4, kTwoByFour).data(), 40);
    // A positive cell holds its mode plus one and anchors a run; the -1 cells around it belong to
    // the same run. Column 3 of {-1, 1, -1, -1} therefore leads to the anchor at column 1, whose 1
    // means mode 0.
    const auto run = t.runOf({0, 3});
    ASSERT_TRUE(run);
    EXPECT_EQ(run->anchor, 1);
    EXPECT_EQ(run->start, 0);
    EXPECT_EQ(run->end, 3);
    EXPECT_EQ(run->mode, 0);
    // Row 2 lies past the last row, so there is no run to return.
    EXPECT_FALSE(t.runOf({2, 0}));
    // A step leaves the whole run, not just the cell: right from {0, 2} passes the run's end at
    // column 3 and wraps to {1, 0}. Going back left from {1, 0} enters row 0 at column 3 and is
    // moved to its anchor, {0, 1}.
    const struct {
        PadCoord from;
        bool right;
        int wrap;
        std::optional<PadCoord> to;
    } steps[] = {
        {{1, 3}, true, Table::kWrapRow, PadCoord{1, 0}},
        {{1, 3}, true, Table::kNoWrap, std::nullopt},
        {{1, 3}, true, Table::kWrapTable, std::nullopt},  // the last cell of the table
        {{0, 2}, true, Table::kWrapTable, PadCoord{1, 0}},
        {{1, 0}, false, Table::kWrapTable, PadCoord{0, 1}},
        {{0, 1}, false, Table::kWrapRow, std::nullopt},  // the whole row is one run
        {{1, 1}, false, Table::kNoWrap, PadCoord{1, 0}},
    };
    for (const auto& s : steps) {
        const auto got = s.right ? t.stepRight(s.from, s.wrap) : t.stepLeft(s.from, s.wrap);
        EXPECT_EQ(got.has_value(), s.to.has_value()) << s.from.row << "," << s.from.column;
        if (got && s.to) {
            EXPECT_TRUE(*got == *s.to) << got->row << "," << got->column;
        }
    }
}

// Cells are 40 wide with gaps of 5, so columns start every 45 and the run of four is 4 * 40 + 3 *
// 5 = 175 wide. The graphic is chosen by run length, and a size without a selected graphic shows
// its unselected one in both states.
TEST(DPad, BuildsOneButtonPerRunOnTheGrid) {
    PadScene scene;
    KnobFixture::ValueShapeGraphic single{"s", KnobFixture::ValueShapeGraphic::Square, 0x808080ffu};
    KnobFixture::ValueShapeGraphic wide{"w", KnobFixture::ValueShapeGraphic::Square, 0x808080ffu};
    KnobFixture::ValueShapeGraphic wideSel{"ws", KnobFixture::ValueShapeGraphic::Square, 0x808080ffu};
    scene.pad->setGraphic(&single, Pad::kButton1Desel);
    scene.pad->setGraphic(&wide, Pad::kButton4Desel);
    scene.pad->setGraphic(&wideSel, Pad::kButton4Sel);
    scene.pad->setProperty("Menu Mode", 0, "Window");
    // The third cell of row 1 is button 3, the only one expected in state 1.
    scene.at({1, 2});
    scene.pad->toggleMenu();
    const auto buttons = scene.pad->generatedButtons();
    ASSERT_EQ(buttons.size(), 5u);
    const struct {
        QV_Rect bounds;
        QV_Graphic* off;
        QV_Graphic* on;
        int state;
    } expected[] = {
        {{0, 0, 175, 40}, &wide, &wideSel, 0},
        {{0, 45, 40, 40}, &single, &single, 0},
        {{45, 45, 40, 40}, &single, &single, 0},
        {{90, 45, 40, 40}, &single, &single, 1},
        {{135, 45, 40, 40}, &single, &single, 0},
    };
    for (size_t i = 0; i < buttons.size(); ++i) {
        const QV_Rect b = buttons[i]->getBounds();
        EXPECT_EQ(b.x, expected[i].bounds.x) << i;
        EXPECT_EQ(b.y, expected[i].bounds.y) << i;
        EXPECT_EQ(b.w, expected[i].bounds.w) << i;
        EXPECT_EQ(b.h, expected[i].bounds.h) << i;
        EXPECT_EQ(buttons[i]->states[0].graphics[0], expected[i].off) << i;
        EXPECT_EQ(buttons[i]->states[1].graphics[0], expected[i].on) << i;
        EXPECT_EQ(buttons[i]->currentState, expected[i].state) << i;
        EXPECT_EQ(buttons[i]->getUserDataString("Info2Display").value_or(""), Pad::kInfo2Text);
    }
    // The button carries the anchor of its run, {0, 1}, although it is drawn from column 0.
    EXPECT_TRUE(buttons[0]->getUserDataAs<PadCoord>("Coord") == (PadCoord{0, 1}));
    // The graphics are locals declared after the scene and die before it, so their slots are
    // emptied while they are still alive.
    for (int slot = Pad::kButton1Desel; slot <= Pad::kButton12Sel; ++slot) scene.pad->setGraphic(nullptr, slot);
}

TEST(DPad, ArrowsStepThroughTheTable) {
    // With wrapping on, right from {1, 3} returns to the start of the same row, and up from row 0
    // goes to the last row. A vertical step keeps its column and does not move to the anchor: up
    // from {1, 0} gives {0, 0}, whose mode is still 0 through its run.
    const struct {
        PadCoord start;
        int area;
        bool wrap;
        PadCoord end;
    } cases[] = {
        {{1, 3}, Pad::kRight, true, {1, 0}}, {{1, 3}, Pad::kRight, false, {1, 3}},
        {{0, 1}, Pad::kUp, false, {0, 1}},   {{0, 1}, Pad::kUp, true, {1, 1}},
        {{1, 2}, Pad::kLeft, false, {1, 1}}, {{1, 0}, Pad::kUp, false, {0, 0}},
    };
    for (const auto& c : cases) {
        PadScene scene;
        scene.pad->setProperty("Wrap Table", 0, c.wrap ? "YES" : "NO");
        scene.at(c.start);
        scene.pad->layoutAreas();
        scene.engineValue(scene.layerId, 2);  // another pad's menu layer is shown
        scene.pad->setProperty("Menu Pane Layer", 0, "1");
        ASSERT_TRUE(scene.pad->mouseDown(scene.areaPoint(c.area), 0));
        EXPECT_TRUE(scene.pad->coord == c.end) << scene.pad->coord.row << "," << scene.pad->coord.column;
        EXPECT_FLOAT_EQ(scene.pad->mode, float(scene.pad->table->modeAt(c.end)));
        EXPECT_FLOAT_EQ(scene.sentValue(scene.layerId), 1) << "the menu follows, moved or not";
    }
}

TEST(DPad, OneDimensionalWheelWalksRowByRowAndStops) {
    PadScene scene;
    scene.at({0, 1});
    // Row 0 is a single run, so the first turn already leaves it for row 1. The last entry is
    // repeated because the wheel stops at the final cell and does not wrap.
    const PadCoord walk[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 3}};
    for (const PadCoord& expected : walk) {
        scene.pad->mouseWheel({0, 0}, 0, 1, 0, 0);
        EXPECT_TRUE(scene.pad->coord == expected) << scene.pad->coord.row << "," << scene.pad->coord.column;
    }
    EXPECT_EQ(scene.host->steps.size(), 1u) << "one undo step for the gesture";
}

TEST(DPad, HostModesMoveThePositionOrResetIt) {
    PadScene scene;
    scene.at({0, 1});
    LogCapture log;
    // Mode 3 is stored as 4, which stands at {1, 2}. The pad moves there and writes the new
    // position to the engine too.
    scene.engineValue(scene.modeId, 3);
    EXPECT_TRUE(scene.pad->coord == (PadCoord{1, 2}));
    EXPECT_TRUE(scene.sentCoord() == (PadCoord{1, 2}));
    // The table holds modes 0 to 4, so 7 has no cell even though the parameter's range allows it.
    scene.engineValue(scene.modeId, 7);
    EXPECT_TRUE(log.contains("QV_View_DPad::Control::fixCoords[ERROR]: Can't match coords to table. Resetting all values."));
    EXPECT_TRUE(scene.pad->coord == (PadCoord{0, 0}));
    EXPECT_FLOAT_EQ(scene.pad->mode, 0);
    EXPECT_TRUE(scene.sentCoord() == (PadCoord{1, 2})) << "the reset is not sent";
}

TEST(DPad, WithoutATableNothingMoves) {
    // The 16 bytes fit a table of one row and two columns, so the zero cell alone causes the
    // refusal. The port itself is connected, which means the message below answers to the missing
    // table.
    PadScene scene({1, 0}, 1, 2);  // a zero cell: the table is refused
    EXPECT_FALSE(scene.pad->table.has_value());
    LogCapture log;
    EXPECT_FALSE(scene.pad->mouseDown({140, 240}, 0));
    EXPECT_TRUE(log.contains("ERROR[QV_View_DPad]: Matrix parameter not connected."));
}

// In this menu mode the pad opens the menu by sending the configured layer number and closes it by
// sending 0. The generated buttons outlive the closing, unlike those of the window menu.
TEST(DPad, LayerMenuOpensAndCloses) {
    PadScene scene;
    scene.at({0, 1});
    scene.pad->layoutAreas();
    scene.pad->setProperty("Menu Pane Layer", 0, "2");
    PadMessageListener listener(scene.host.get());
    scene.host->registerControl(&listener, nullptr);
    scene.pad->mouseDown(scene.areaPoint(Pad::kCentre), 0);
    EXPECT_FLOAT_EQ(scene.sentValue(scene.layerId), 2);
    EXPECT_EQ(scene.pane->getCurrentLayer(), 2);
    EXPECT_EQ(scene.pad->generatedButtons().size(), 5u);
    EXPECT_NE(std::find(listener.heard.begin(), listener.heard.end(), QV_ControlMessage::kMenuLayerOpened), listener.heard.end());
    scene.pad->mouseDown(scene.areaPoint(Pad::kCentre), 0);
    EXPECT_FLOAT_EQ(scene.sentValue(scene.layerId), 0);
    EXPECT_EQ(scene.pane->getCurrentLayer(), 0);
    EXPECT_EQ(scene.pad->generatedButtons().size(), 5u) << "the buttons stay in the pane";
}

// The expected y is the holder's top less the distance and the pane's height, 200 - 4 - 95 = 101.
// The expected x of 50 is the furthest right a pane of 350 can start in a root of 400.
TEST(DPad, WindowMenuPlacesThePaneAndButtonsCloseIt) {
    PadScene scene;
    scene.at({0, 1});
    Pad& pad = *scene.pad;
    pad.setProperty("Menu Mode", 0, "Window");
    pad.setProperty("Menu Pane Mode", 0, "topBottom");
    pad.setProperty("Menu Pane Dist Y", 0, "4");
    pad.toggleMenu();
    ASSERT_TRUE(scene.pane->isVisible());
    // Above the holder (the root's centre lies above it), kept inside the root.
    EXPECT_FLOAT_EQ(scene.pane->getBounds().x, 50);
    EXPECT_FLOAT_EQ(scene.pane->getBounds().y, 200 - 4 - 95);
    pad.toggleMenu();
    EXPECT_FALSE(scene.pane->isVisible());
    EXPECT_TRUE(pad.generatedButtons().empty());

    pad.toggleMenu();
    // Closing the window menu removes its buttons, so the list must be fetched again after each
    // opening; pointers from an earlier opening must not be used.
    auto buttons = pad.generatedButtons();
    ASSERT_EQ(buttons.size(), 5u);
    // In this table the button's index equals its mode, since the run of mode 0 comes first and
    // modes 1 to 4 follow in order.
    EXPECT_FALSE(buttons[2]->mouseDown({0, 0}, 0));
    EXPECT_FLOAT_EQ(scene.sentValue(scene.modeId), 2);
    EXPECT_TRUE(scene.pane->isVisible()) << "a plain click selects only";
    buttons[3]->doubleClick({0, 0}, 0);
    EXPECT_FALSE(scene.pane->isVisible()) << "a double click closes";

    pad.toggleMenu();
    buttons = pad.generatedButtons();
    // The second argument carries the modifier keys, here Shift, which makes a single click both
    // select the mode and close the menu.
    buttons[4]->mouseDown({0, 0}, 1);
    EXPECT_FLOAT_EQ(scene.sentValue(scene.modeId), 4);
    EXPECT_FALSE(scene.pane->isVisible()) << "Shift closes";

    pad.toggleMenu();
    scene.closer->mouseDown({0, 0}, 0);
    EXPECT_FALSE(scene.pane->isVisible()) << "the close button closes";
}

TEST(DPad, ButtonsWithoutAPositionAreSkipped) {
    PadScene scene;
    scene.pad->setProperty("Menu Mode", 0, "Window");
    scene.pad->toggleMenu();
    auto buttons = scene.pad->generatedButtons();
    ASSERT_EQ(buttons.size(), 5u);
    // Replaces the stored coordinate with a string, so the button no longer holds a value of the
    // type the pad looks for, however readable the text is.
    buttons[1]->setUserData("Coord", std::string("1,0"));
    // A marker size: had the refresh laid this button out, its width would be 40 again and not 1.
    buttons[1]->setBounds({0, 0, 1, 1});
    LogCapture log;
    scene.pad->refreshButtons();
    EXPECT_TRUE(log.contains("carries no table position"));
    EXPECT_EQ(buttons[1]->getBounds().w, 1);
    EXPECT_TRUE(scene.pad->buttonPressed(buttons[1], 0)) << "left to the button itself";
}

// The break comes before the word that starts with the filter type, digits included, as in BP12.
// Spaces at the break are dropped, a label without such a word stays whole in the first part, and
// one that begins with it leaves the first part empty.
TEST(DPad, LabelsBreakBeforeTheFilterWord) {
    const struct {
        const char* text;
        const char* first;
        const char* second;
    } cases[] = {{"Ladder LP 24", "Ladder", "LP 24"}, {"Comb", "Comb", ""}, {"SVF  BP12 wide", "SVF", "BP12 wide"},
                 {"HP", "", "HP"}};
    for (const auto& c : cases) {
        const auto [first, second] = Pad::splitLabel(c.text);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
}

TEST(DPad, ScriptPropertiesAndOutput) {
    PadScene scene;
    scene.pane->setName("FilterMenu");
    scene.pad->menuPane = nullptr;
    // The warning about a missing pane goes to standard output and not to the log, so it has to be
    // captured there.
    testing::internal::CaptureStdout();
    scene.pad->setProperty("menuPane", 1, "Nowhere");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("WOOOPS... " + std::string(scene.pad->getName()) + " wants menu pane Nowhere, but it doesn't exist..."),
              std::string::npos);
    EXPECT_EQ(scene.pad->menuPane, nullptr);
    scene.pad->menuPane = scene.pane;
    scene.pad->setProperty("iterate", 1, "yes");
    char buffer[2048] = {};
    // One byte less than the buffer is offered, so the last zero stays and the text can be read as
    // a string. The file must be closed before that, since closing flushes what was written.
    FILE* file = fmemopen(buffer, sizeof buffer - 1, "w");
    scene.pad->outputProperties(file);
    std::fclose(file);
    const std::string out(buffer);
    EXPECT_NE(out.find("name='iterate' id='1' value='yes'"), std::string::npos);
}

TEST(DPad, DropsSelectTheModeTheyName) {
    PadScene scene;
    Pad& pad = *scene.pad;
    // A name's index is the mode it selects, so Comb is 1 and Vowel is 6.
    pad.valueNames = {"Ladder LP 24", "Comb", "Notch", "Ladder HP", "#hidden", "Bypass", "Vowel", "Drive"};
    QV_ParameterInfo* other = scene.parameter(scene.layerId);
    // Kind 0 matches by name alone, kind 4 also needs a dropped parameter, and kind 1 finds
    // nothing here. LLP matches Ladder LP 24 because its letters occur there in that order.
    const struct {
        int kind;
        const char* name;
        QV_ParameterInfo* dropped;
        int expected;
    } cases[] = {
        {0, "Comb", nullptr, 1},
        {0, "LLP", nullptr, 0},  // the first name the text abbreviates
        {0, "Nothing", nullptr, kQV_NoDropValue},
        {4, "Notch", other, 2},
        {4, "Notch", nullptr, kQV_NoDropValue},
        {1, "Comb", nullptr, kQV_NoDropValue},
    };
    for (const auto& c : cases) EXPECT_EQ(pad.findDropValue(c.kind, c.name, c.dropped), c.expected) << c.name;

    EXPECT_TRUE(pad.findModTargetForSource(0, "Comb", nullptr));
    EXPECT_FALSE(pad.findModTargetForSource(0, "Nothing", nullptr));
    pad.assignModSource(0, "Vowel", nullptr);
    // The table has no cell for mode 6, yet the drop still sends it to the engine.
    EXPECT_FLOAT_EQ(scene.sentValue(scene.modeId), 6);
    // A beam asking where it may land is offered the table parameter.
    EXPECT_EQ(pad.getModTargetForDrop(1, nullptr, nullptr), scene.parameter(scene.matrixId));

    // A name in the named list is taken although the parameter's allowed values exclude it.
    QV_ParameterInfo* mode = scene.parameter(scene.modeId);
    mode->hasAllowedValues = 1;
    // Only bit 3 is set, so 3 is the one value allowed and the 5 of Square is excluded.
    mode->allowedValues[0] = 1u << 3;
    QV_NamedEntryRegistry::Entry list;
    list.items = {{3, "Saw"}, {5, "Square"}};
    pad.namedList = &list;
    EXPECT_EQ(pad.findDropValue(0, "Square", nullptr), 5);
    // A mode that selects modulation sources leaves source names to the base.
    mode->flags |= QV_ParamFlag::k_modSource;
    // Saw is 3, which the mask allows, so it is the new flag that turns the name away and not the
    // allowed values.
    EXPECT_EQ(pad.findDropValue(0, "Saw", nullptr), kQV_NoDropValue);
    // The list is a local that dies before the scene, so the pad must let go of it first.
    pad.namedList = nullptr;
}

// The order of these parameters is what defines a slot: it runs from one destination to the next,
// so Opt1 and Opt2 belong to the first and Opt3 to the second. No table is needed, as only the
// mode port is connected.
TEST(DPad, ClearingAMatrixDestinationResetsTheSlotOptions) {
    KnobFixture::Bench bench;
    const int dest = bench.addParameter("Dest", QV_ParamStyle::k_target, -1, 200, -1, bench.matrixModule);
    const int amount = bench.addParameter("Opt1", QV_ParamStyle::k_integer, 0, 4, 2, bench.matrixModule);
    const int depth = bench.addParameter("Depth", QV_ParamStyle::k_float, 0, 1, 0.5f, bench.matrixModule);
    const int curve = bench.addParameter("Opt2", QV_ParamStyle::k_integer, 0, 4, 1, bench.matrixModule);
    const int nextDest = bench.addParameter("Dest2", QV_ParamStyle::k_target, -1, 200, -1, bench.matrixModule);
    const int nextOption = bench.addParameter("Opt3", QV_ParamStyle::k_integer, 0, 4, 3, bench.matrixModule);
    const int binary = bench.addParameter("Blob", 4, 0, 8, 0);
    bench.open();
    bench.parameter(dest)->flags |= 0x10000;
    Pad pad(bench.host.get(), {0, 0, 64, 64});
    ASSERT_TRUE(pad.connectParameterPort(Pad::kModePort, bench.parameter(dest)));
    bench.engineValue(dest, 12);
    // 4 differs from all the defaults, so a reset value can be told from an untouched one.
    for (int id : {amount, depth, curve, nextDest, nextOption}) bench.engine.values[size_t(id)] = 4;
    LogCapture log;
    // The upper 16 bits of the entry carry the chosen value and the lower 16 the command, 27 in
    // all three entries. Shifting as unsigned avoids overflowing a signed integer when the index
    // is large.
    QV_MenuItemRecord unassign{"", 0, int32_t(uint32_t(QV_View_Display::kUnassignIndex) << 16 | 27), nullptr};
    EXPECT_TRUE(pad.performMenuCommand({0, 0}, 0, true, &unassign));
    EXPECT_FLOAT_EQ(bench.sentValue(dest), -1);
    EXPECT_TRUE(log.contains("QV_View_Display::ParameterValueSet ( PortID::Mode, &inValue ); -1.00"));
    EXPECT_TRUE(log.contains("InfoDisplay defaults alien parameter value 2 for Opt1"));
    // Integer options up to the next destination get their defaults; floats and the next slot stay.
    const std::vector<float> expected = {2, 4, 1, 4, 4};
    const int ids[] = {amount, depth, curve, nextDest, nextOption};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(bench.sentValue(ids[i]), expected[i]) << i;

    // Another parameter in the entry is set directly; a binary one is refused.
    QV_MenuItemRecord option{"", 0, int32_t(3u << 16 | 27), bench.parameter(curve)};
    pad.performMenuCommand({0, 0}, 0, true, &option);
    EXPECT_FLOAT_EQ(bench.sentValue(curve), 3);
    QV_MenuItemRecord blob{"", 0, int32_t(3u << 16 | 27), bench.parameter(binary)};
    pad.performMenuCommand({0, 0}, 0, true, &blob);
    EXPECT_TRUE(log.contains("ALERT! InfoDisplay sets value for unknown parameter (nullptr or complex)"));
}

TEST(DPad, ClosingTheWindowMenuClearsTheEditSelection) {
    PadScene scene;
    scene.at({0, 1});
    Pad& pad = *scene.pad;
    pad.setProperty("Menu Mode", 0, "Window");
    pad.toggleMenu();
    auto buttons = pad.generatedButtons();
    ASSERT_FALSE(buttons.empty());
    // Selects a button that closing the menu will remove; if the selection stayed, the host would
    // point to a control that is gone.
    scene.host->setSelection(buttons[1]);
    pad.toggleMenu();
    EXPECT_TRUE(pad.generatedButtons().empty());
    EXPECT_EQ(scene.host->getSelection(), nullptr);
}

}  // namespace

}  // namespace DPadTests
