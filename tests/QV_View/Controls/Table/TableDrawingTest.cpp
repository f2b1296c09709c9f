// What the table and its cells draw: value bars and markers, unset rows, the toolbar buttons' states, and golden
// pictures of the whole table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Fonts/QV_Font.h"
#include "support/GoldenImage.h"
#include "support/TestFonts.h"
#include "tests/QV_View/Controls/Table/TableFixtures.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"

// Inside the fixtures' namespace, so that nothing of them leaks into the files a unity batch puts after this one.
namespace TableFixtures {

namespace TableDrawingTests {

namespace {

void setTableColour(QV_ViewControl& control, QV_ViewMan& host, const char* slot, const char* name) {
    control.setColourByName(host.findColour(name), slot);
}

// Whether a pixel word (0xAABBGGRR) shows the packed opaque colour 0xRRGGBBAA, edge coverage allowed for.
bool nearTableColour(uint32_t pixel, uint32_t packed) {
    // The two words store their channels in opposite order: red is the lowest byte of the pixel
    // but the highest of the packed colour. Channel 1 thus compares pixel bits 8 to 15 with packed
    // bits 16 to 23. Alpha is not compared.
    for (int channel = 0; channel < 3; ++channel) {
        const int got = int((pixel >> (8 * channel)) & 0xFFu);
        const int wanted = int((packed >> (24 - 8 * channel)) & 0xFFu);
        // A channel may be off by up to 4 of 255 and still count as the same colour.
        if (std::abs(got - wanted) > 4) return false;
    }
    return true;
}

}  // namespace

TEST(TableCells, ValueBarsGrowFromTheMiddleOfBipolarRangesAndFromTheLeftOfOthers) {
    TableData data;
    GenericTableColumn_FloatValueSlider slider("Level", 1, 0, new LevelInteraction(&data, true));
    const QV_Rect track{10, 0, 100, 12};
    struct Case {
        float v, lo, hi;
        bool drawn;
        float x, w;
    };
    // The track runs from x 10 to 110 with its middle at 60. In -1..1 a value of 0.5 covers half
    // of the right half, 25 wide from 60; in 1..3 a value of 2 fills 50 from the left edge. No bar
    // is expected for 0.5 in a range that ends at 0, nor for a range whose ends are equal.
    const Case cases[] = {
        {0, -1, 1, true, 60, 0},    {-1, -1, 1, true, 10, 50}, {1, -1, 1, true, 60, 50}, {0.5f, -1, 1, true, 60, 25},
        {0, 0, 1, true, 10, 0},     {1, 0, 1, true, 10, 100},  {2, 1, 3, true, 10, 50},  {0.5f, -1, 0, false, 0, 0},
        {0.3f, 0.3f, 0.3f, false, 0, 0},
    };
    for (const Case& c : cases) {
        QV_Rect bar{};
        ASSERT_EQ(slider.barRect(track, c.v, c.lo, c.hi, &bar), c.drawn) << c.v << " in " << c.lo << ".." << c.hi;
        // Without a bar the rectangle has no meaning, so only the return value is checked.
        if (!c.drawn) continue;
        EXPECT_FLOAT_EQ(bar.x, c.x) << c.v << " in " << c.lo << ".." << c.hi;
        EXPECT_FLOAT_EQ(bar.w, c.w) << c.v << " in " << c.lo << ".." << c.hi;
        // The bar is 1 high and centred in the 12 high track: (12 - 1) / 2 = 5.5.
        EXPECT_FLOAT_EQ(bar.y, 5.5f);
        EXPECT_FLOAT_EQ(bar.h, 1.0f);
    }
}

TEST(TableCells, TheMarkerIsNeutralAtTheReferenceAndUnsetRowsShowADash) {
    TableEditor editor;
    QV_ViewMan& host = *editor.rig.host;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Level, Column::LevelText}, false, 2);
    setTableColour(*table, host, "SliderHandle", "yellow");
    setTableColour(*table, host, "SliderHandleNeutral", "green");
    setTableColour(*table, host, "ValueMeter", "orange");
    table->data.rows[1].unset = true;
    struct Case {
        float level;
        uint32_t marker;
    };
    // Level 0 is the reference and expects the green neutral marker; 0.25 expects the yellow one.
    for (const Case& c : {Case{0.0f, 0x00ff00ffu}, Case{0.25f, 0xffff00ffu}}) {
        table->data.rows[0].level = c.level;
        // A new context for each case, so that the recorded text lines hold one drawing only and
        // the dashes can be counted.
        SoftwareContext context;
        context.setScale(1.0f, 300.0f, 400.0f);
        context.setSize(300, 400);
        table->draw(&context);
        // The middle of the track is 14 + 46 = 60, where level 0 puts the marker. Level 0.25 moves
        // it by 0.25 * 0.5 * 92 = 11.5, cut to 11, so the pixel looked at is x 71.
        const int markerX = 60 + int(c.level * 0.5f * 92.0f);  // the track is 92 wide from x 14
        EXPECT_TRUE(nearTableColour(context.pixel(markerX, 12), c.marker)) << c.level;
        // The unset row shows a dash in the slider and in the value text; the set row its value.
        EXPECT_EQ(std::count(context.drawnLines.begin(), context.drawnLines.end(), "-"), 2) << c.level;
        EXPECT_NE(std::find(context.drawnLines.begin(), context.drawnLines.end(), c.level == 0 ? "0.000000" : "0.250000"),
                  context.drawnLines.end());
    }
}

TEST(TableCells, EnumCellsShowTheNameOfTheValueAndNothingOutsideTheNames) {
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Mode}, false, 3);
    auto* modes = static_cast<GenericTableColumn_Enum*>(table->getColumns()[0]);
    // Values past the last name and below zero must both give an empty text instead of reading
    // outside the list of names.
    table->data.rows[2].mode = 7;
    EXPECT_STREQ(modes->getCellText(1), "Low");
    EXPECT_STREQ(modes->getCellText(2), "");
    table->data.rows[2].mode = -1;
    EXPECT_STREQ(modes->getCellText(2), "");
}

TEST(TableToolbar, ButtonsAreInactiveWhenTheirActionHasNothingToDo) {
    TableEditor editor;
    auto* pane = new EditorTickFixtures::RecordingControl(editor.rig.host, {500, 10, 50, 50});
    editor.root->addControl(pane, QV_ViewControl::kAllLayers, false);
    struct Case {
        bool extraRow;
        bool withPane;
        bool paneVisible;
        int rows;
        bool addInactive;
        bool deleteAllInactive;
    };
    // The add button is inactive while the extra line is already shown. The delete-all button is
    // inactive without a pane, while the pane is already open, and when the table has no rows;
    // each of these three has a case of its own.
    const Case cases[] = {
        {false, true, false, 3, false, false}, {true, true, false, 3, true, false}, {false, false, false, 3, false, true},
        {false, true, true, 3, false, true},   {false, true, false, 0, false, true},
    };
    for (const Case& c : cases) {
        TestTable* table = editor.add("T", std::vector<Column>{Column::Channel}, true, c.rows);
        table->setExtraRowForTest(c.extraRow);
        table->setDeleteAllPaneForTest(c.withPane ? pane : nullptr);
        // The pane is shared by all cases, so its visibility is set anew for each one.
        pane->setVisible(c.paneVisible, QV_ViewControl::kAllLayers, false);
        // The buttons are fetched by position, add first and delete-all second. The checked casts
        // turn a changed order into a failed assertion instead of a wrong read.
        auto* add = dynamic_cast<TableToolbarAddRowButton*>(table->getToolbarButtons()[0]);
        auto* clear = dynamic_cast<TableToolbarDeleteAllButton*>(table->getToolbarButtons()[1]);
        ASSERT_TRUE(add && clear);
        // The pointer difference prints the index of the failing case.
        EXPECT_EQ(add->isInactive(), c.addInactive) << &c - cases;
        EXPECT_EQ(clear->isInactive(), c.deleteAllInactive) << &c - cases;
    }
}

TEST(TableGolden, TheTestTableScrolledAndAtItsEnd) {
    TableEditor editor;
    QV_ViewMan& host = *editor.rig.host;
    QV_Font font("DejaVuSans", kDejaVuSansPath);
    TestTable* table = editor.add("T1",
                                  std::vector<Column>{Column::Delete, Column::Channel, Column::Mode, Column::Level,
                                                      Column::Amount, Column::LevelText},
                                  true, 14);
    for (const auto& [slot, name] : std::vector<std::pair<const char*, const char*>>{
             {"Background", "grey20"},       {"Border", "greyA0"},         {"Text", "white"},
             {"BackgroundInactive", "grey40"}, {"TextInactive", "greyA0"}, {"ScrollbarBG", "grey40"},
             {"ScrollbarHandle", "greyC0"},  {"HeaderTextColour", "yellow"}, {"ValueMeter", "orange"},
             {"SliderHandle", "white"},      {"SliderHandleNeutral", "green"}, {"currentRowBG", "blue"}})
        setTableColour(*table, host, slot, name);
    // Six of the fourteen rows fit, so the table has to scroll, and the fixed widths and offsets
    // keep the layout the same from run to run.
    for (const auto& [property, value] : std::vector<std::pair<const char*, const char*>>{
             {"maxDisplayedRows", "6"}, {"widthChannel", "40"}, {"widthMode", "50"}, {"widthLevel", "80"},
             {"widthAmount", "80"}, {"widthValue", "70"}, {"widthAdd", "60"}, {"widthClear", "60"},
             {"offsetXClear", "20"}, {"offsetXRowIndex", "45"}, {"valueBarHeightShrink", "2"}})
        table->setProperty(property, 0, value);
    // Levels run from -1 in row 0 through 0 in row 7 to 6/7 in row 13, and amounts from 0 to 1, so
    // the rows cover bars on both sides of the middle as well as the neutral marker.
    for (int i = 0; i < 14; ++i) {
        table->data.rows[size_t(i)].level = float(i - 7) / 7.0f;
        table->data.rows[size_t(i)].amount = float(i) / 13.0f;
    }
    table->data.rows[6].unset = true;

    auto render = [&](const char* name) {
        // The bitmap grows with the scale while drawing stays in the table's own units, so the
        // same calls fill it at 1x and 2x. Each scale has its own reference picture.
        for (int scale : {1, 2}) {
            const int w = int(table->getBounds().w), h = int(table->getBounds().h);
            QV_CG_Context bitmap(w * scale, h * scale);
            bitmap.setScale(float(scale), float(w * scale), float(h * scale));
            bitmap.setColour(0x101010FFu);
            bitmap.fillRect({0, 0, float(w), float(h)});
            bitmap.setFont(&font);
            bitmap.setTextAntialiasing(true);
            table->draw(&bitmap);
            EXPECT_TRUE(GoldenImage::matchesReference(bitmap, "table", name, scale)) << name << " @" << scale << "x";
        }
    };
    // Scrolled to the middle with a current row; the delete-all pane is hidden, so that button is active.
    auto* pane = new EditorTickFixtures::RecordingControl(editor.rig.host, {500, 10, 50, 50});
    editor.root->addControl(pane, QV_ViewControl::kAllLayers, false);
    pane->setVisible(false, QV_ViewControl::kAllLayers, false);
    table->setDeleteAllPaneForTest(pane);
    table->setFirstRow(4);
    table->mouseDown(cellPoint(*table, 1, 2), 0);
    table->mouseUp({}, 0);
    render("scrolled");

    // At the end with the extra line: the add-row button goes inactive.
    table->flowRows(true);
    render("end");
}

}  // namespace TableDrawingTests

}  // namespace TableFixtures
