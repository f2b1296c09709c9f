// The table's geometry, colour fallbacks, attributes and script properties.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "QV_View/Drawing/QV_Colour.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Table/TableFixtures.h"

// Inside the fixtures' namespace, so that nothing of them leaks into the files a unity batch puts after this one.
namespace TableFixtures {

namespace TableLayoutTests {

namespace {

// Lets the table fill a fixed array of descriptors and copies the names of the n filled entries
// into strings, which stay valid after the array is gone. A caller that needs the returned number
// itself passes count; null leaves it out.
std::vector<std::string> tableAttributeNames(QV_View_AbstractTableControl& table, int* count = nullptr) {
    QV_View_Property descriptors[iView_PropertyInterface::kMaxProperties];
    const int n = table.getAttributeNames(descriptors);
    if (count) *count = n;
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.emplace_back(descriptors[i].name);
    return names;
}

// outputProperties writes to a C FILE, so the text takes a detour through a temporary file, which
// is removed when it is closed.
std::string tableWrittenProperties(QV_ViewControl& control) {
    FILE* file = std::tmpfile();
    control.outputProperties(file);
    // C requires a repositioning call between writing to a stream and reading from it; this one
    // also goes back to where the text begins.
    std::rewind(file);
    std::string text;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    std::fclose(file);
    return text;
}

}  // namespace

TEST(TableLayout, DefaultAttributesAndFontSizeTenGiveTheRowsColumnsAndScrollbar) {
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Channel, Column::LevelText});
    // Rows are 12 high with gaps of 10, so the pitch is 22, and 15 rows need 15 * 12 + 14 * 10 =
    // 320. The header's 15 points above them make the height 335.
    EXPECT_FLOAT_EQ(table->getRowHeight(), 12.0f);
    EXPECT_FLOAT_EQ(table->getRowPitch(), 22.0f);
    EXPECT_FLOAT_EQ(table->getRowsHeight(), 320.0f);
    EXPECT_EQ(table->getBounds().h, 335.0f);
    // Each column of 100 is followed by a gap of 10: the first starts at 10, the next at 10 + 100
    // + 10 = 120, and the scroll bar at 230. Its width of 15 ends the table at 245.
    EXPECT_EQ(table->getColumns()[0]->getX(), 10.0f);
    EXPECT_EQ(table->getColumns()[1]->getX(), 120.0f);
    EXPECT_EQ(table->getScrollbarX(), 230.0f);
    EXPECT_EQ(table->getBounds().w, 245.0f);

    // A trigger column is as wide as a row is high; the toolbar lays out under the rows and makes the table taller.
    TestTable* withTrigger = editor.add("T2", std::vector<Column>{Column::Delete, Column::Channel}, true);
    EXPECT_EQ(withTrigger->getColumns()[0]->getWidth(), 12.0f);
    EXPECT_EQ(withTrigger->getColumns()[1]->getX(), 32.0f);
    const auto& buttons = withTrigger->getToolbarButtons();
    EXPECT_EQ(buttons[0]->getX(), 10.0f);
    EXPECT_EQ(buttons[1]->getX(), 160.0f);  // after 100 of the first, its own default offset of 50
    // Measured from the top of the rows: 320 of rows and 20 of offset. With the header and the
    // button's own height the table is 15 + 340 + 12 = 367 high.
    EXPECT_EQ(buttons[0]->getY(), 340.0f);
    EXPECT_EQ(buttons[1]->getHeight(), 12.0f);
    EXPECT_EQ(withTrigger->getBounds().h, 367.0f);
}

TEST(TableLayout, ColoursFallBackToStandardColoursAndFollowTheirSlots) {
    TableEditor editor;
    QV_ViewMan& host = *editor.rig.host;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Channel});
    drawOnce(*table);
    EXPECT_EQ(table->getBorderColour(), host.findColour("black"));
    EXPECT_EQ(table->getTextColour(), host.findColour("white"));
    EXPECT_EQ(table->getHighlightTextColour(), host.findColour("red"));
    EXPECT_EQ(table->getCurrentRowBackground(), host.findColour("blue"));
    // Unset, the header text takes the border colour: black here, and green once Border is set
    // below.
    EXPECT_EQ(table->getHeaderTextColour(), table->getBorderColour());

    // Set slots win, and the fallbacks that lean on another colour follow it; edit mode resolves at every draw.
    table->setEditMode(true);
    table->setColourByName(host.findColour("green"), "Border");
    table->setColourByName(host.findColour("grey"), "Background");
    drawOnce(*table);
    EXPECT_EQ(table->getHeaderTextColour(), host.findColour("green"));
    EXPECT_EQ(table->getCurrentRowBackground(), host.findColour("grey"));
    // The current row's own slot goes before Background: blue with neither set, grey with only
    // Background, orange now.
    table->setColourByName(host.findColour("orange"), "currentRowBG");
    drawOnce(*table);
    EXPECT_EQ(table->getCurrentRowBackground(), host.findColour("orange"));
}

TEST(TableScript, AttributesListTheTablesThenEachElementsAndSetByName) {
    TableEditor editor;
    TestTable* table = editor.add("T1", std::vector<Column>{Column::Channel, Column::Level}, true);
    const std::vector<std::string> names = tableAttributeNames(*table);
    // The order is part of the check: the table's own 14 names, then the columns from left to
    // right, then the buttons. A slider column adds two value bar names after its width, and a
    // button has an offset beside its width.
    const std::vector<std::string> expected = {
        "FontSize",        "FontVOffset",   "FontAlignment",   "FontVAlignment",  "headerFontSize",
        "maxDisplayedRows", "gapYRow",      "gapXColumn",      "rowHeightFactor", "headerOffsetY",
        "offsetYToolbar",  "offsetXRowIndex", "widthScrollbar", "offsetXScrollbar", "widthChannel",
        "widthLevel",      "valueBarHeightShrink", "valueBarHeightYOffset", "widthAdd", "offsetXAdd",
        "widthClear",      "offsetXClear"};
    EXPECT_EQ(names, expected);

    // Setting the property lays the table out again at once: the second column moves to 10 + 150 +
    // 10 = 170 without a layoutTable() call here.
    table->setProperty("widthChannel", 0, "150");
    EXPECT_EQ(table->getColumns()[1]->getX(), 170.0f);
    table->setProperty("maxDisplayedRows", 0, "4");
    EXPECT_FLOAT_EQ(table->getRowsHeight(), 4 * 12.0f + 3 * 10.0f);
    // These two names are not in the list above, yet they are accepted and set the font alignment
    // and vertical offset.
    table->setProperty("displayTextAlignment", 0, "2");
    table->setProperty("displayTextVOffset", 0, "3.5");
    EXPECT_EQ(table->getFontAlignment(), 2);
    EXPECT_EQ(table->getFontVOffset(), 3.5f);

    // A long column name gives an attribute name cut to 30 characters.
    struct LongColumn : GenericTableColumn_FloatValueDisplay {
        explicit LongColumn(TableData* data)
            : GenericTableColumn_FloatValueDisplay("AVeryLongColumnNameOf27Char", 1, 0, new LevelInteraction(data, true)) {}
    };
    // Declared before the column and so destroyed after it, because the column's interaction keeps
    // a pointer to this data.
    TableData data;
    QV_View_Property descriptor[iView_PropertyInterface::kMaxProperties];
    LongColumn column(&data);
    ASSERT_EQ(column.getAttributeNames(descriptor), 1);
    // The prefix "width" and the 27 characters of the name make 32, so the last two, "ar", are
    // dropped.
    EXPECT_EQ(std::string(descriptor[0].name), "widthAVeryLongColumnNameOf27Ch");
}

TEST(TableScript, MoreThanAHundredAttributesStopAtAHundred) {
    TableEditor editor;
    LogCapture log;
    // A width attribute for each of the 120 columns already passes the limit, without the table's
    // own. The capture is opened first, so a message written while the table is built would be
    // caught too.
    TestTable* table = editor.add("T1", std::vector<Column>(120, Column::Channel));
    int count = 0;
    tableAttributeNames(*table, &count);
    EXPECT_EQ(count, 100);
    EXPECT_TRUE(log.contains("ERROR: wow?! many properties?"));
}

TEST(TableScript, PaneAndMasterAreWrittenAndReadBackAndMissingNamesAreReported) {
    TableEditor editor;
    TestTable* first = editor.add("T1", std::vector<Column>{Column::Channel});
    TestTable* second = editor.add("T2", std::vector<Column>{Column::Channel});
    auto* pane = new EditorTickFixtures::RecordingControl(editor.rig.host, {400, 10, 50, 50});
    // The deleteAllPane property below refers to the pane by this name, so it has to be set first.
    pane->setName("ClearPane");
    editor.root->addControl(pane, QV_ViewControl::kAllLayers, false);

    second->setProperty("masterTable", 1, "T1");
    second->setProperty("deleteAllPane", 1, "ClearPane");
    EXPECT_EQ(second->getMasterTable(), first);
    // Setting the master on T2 also records T2 as the slave of T1, so the link is held at both
    // ends.
    EXPECT_EQ(first->getSlaveTable(), second);
    EXPECT_EQ(second->getDeleteAllPane(), pane);

    const std::string written = tableWrittenProperties(*second);
    EXPECT_NE(written.find("\nPROPERTY control='T2' name='deleteAllPane' id='1' value='ClearPane'"), std::string::npos)
        << written;
    EXPECT_NE(written.find("\nPROPERTY control='T2' name='masterTable' id='1' value='T1'"), std::string::npos);

    // Read back into a fresh table, line by line as a script gives them.
    TestTable* copy = editor.add("T3", std::vector<Column>{Column::Channel});
    // The three groups are the arguments of setProperty: name, id and value. The pattern is a
    // named object because the iterator keeps a pointer to it; the iterator also points into
    // written, so both must outlive the loop.
    const std::regex line(R"(PROPERTY control='T2' name='(\w+)' id='(\d+)' value='([^']*)')");
    for (std::sregex_iterator it(written.begin(), written.end(), line), end; it != end; ++it)
        copy->setProperty((*it)[1].str().c_str(), std::stoi((*it)[2].str()), (*it)[3].str().c_str());
    EXPECT_EQ(copy->getDeleteAllPane(), pane);
    EXPECT_EQ(copy->getMasterTable(), first);

    // These messages go to standard output, not to the log. The comparison is exact, so the two
    // calls may print nothing else.
    testing::internal::CaptureStdout();
    copy->setProperty("masterTable", 1, "Nowhere");
    copy->setProperty("deleteAllPane", 1, "NoPane");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "WOOOPS... T3 wants masterTable Nowhere, but it doesn't exist...\n"
                       "WOOOPS... T3 wants deleteAllPane NoPane, but it doesn't exist...\n");
    EXPECT_EQ(copy->getMasterTable(), first) << "a missing master changes nothing";
    // Unlike the master, the pane is cleared by an unknown name: it was still ClearPane after the
    // read-back.
    EXPECT_EQ(copy->getDeleteAllPane(), nullptr);
}

}  // namespace TableLayoutTests

}  // namespace TableFixtures
