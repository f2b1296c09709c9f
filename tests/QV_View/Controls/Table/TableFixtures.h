#pragma once
// A small table of our own over the real Linux view manager (offscreen): rows of a channel number (dragged), a
// mode (chosen from a menu, shown by name), a bipolar level and a unipolar amount (sliders), the level as text, a
// delete trigger, and a toolbar with add-row and delete-all buttons. Interactions write what they are told into
// the table's log.
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Table/GenericTableColumns.h"
#include "QV_View/Controls/Table/QV_View_AbstractTableControl.h"
#include "QV_View/Controls/Table/TableToolbarButton.h"
#include "QV_View/Controls/Table/TableValueInteractions.h"
#include "tests/QV_View/Drawing/SoftwareContext.h"
#include "tests/QV_View/Linux/LinuxEditorRig.h"

namespace TableFixtures {

struct Row {
    int channel = 1;
    int mode = 0;
    float level = 0.0f;
    float amount = 0.0f;
    bool unset = false;
};

struct TableData {
    std::vector<Row> rows;
    Row pending;  // the extra line's record
    std::vector<std::string> log;
    int refreshes = 0;
    Row& at(int row) { return row >= 0 && row < int(rows.size()) ? rows[size_t(row)] : pending; }
};

inline const QV_View_Property::NameCell kModeNames[] = {"Off", "Low", "High"};

class ChannelInteraction : public DragIntValueInteraction {
public:
    explicit ChannelInteraction(TableData* data) : data_(data) {
        minimum = 1;
        maximum = 16;
    }
    int getValue(int row) override { return data_->at(row).channel; }
    void setValue(int row, int value) override { data_->at(row).channel = value; }

private:
    TableData* data_;
};

class ModeInteraction : public ValueChooserMenuInteraction {
public:
    explicit ModeInteraction(TableData* data) : data_(data) {}
    int getValue(int row) override { return data_->at(row).mode; }
    void setValue(int row, int value) override { data_->at(row).mode = value; }
    bool onMouseDown(vecT<float>, uint32_t, int row) override {
        data_->log.push_back("choose " + std::to_string(row));
        return true;
    }

private:
    TableData* data_;
};

// The level (bipolar, -1..1, reference 0) or the amount (unipolar, 0..1, reference 1).
class LevelInteraction : public DragFloatValueInteraction {
public:
    LevelInteraction(TableData* data, bool bipolar) : data_(data), bipolar_(bipolar) {
        minimum = bipolar ? -1.0f : 0.0f;
        maximum = 1.0f;
        range = maximum - minimum;
        sensitivity = 50.0f;
    }
    float getValue(int row) override { return bipolar_ ? data_->at(row).level : data_->at(row).amount; }
    void setValue(int row, float value) override { (bipolar_ ? data_->at(row).level : data_->at(row).amount) = value; }
    float getMinimum(int) override { return minimum; }
    float getMaximum(int) override { return maximum; }
    float getReference(int) override { return bipolar_ ? 0.0f : 1.0f; }
    bool isUnset(int row) override { return data_->at(row).unset; }

private:
    TableData* data_;
    bool bipolar_;
};

class LoggingTrigger : public AbstractTriggerColumnInteraction {
public:
    LoggingTrigger(TableData* data, std::string word) : data_(data), word_(std::move(word)) {}
    bool onMouseDown(vecT<float>, uint32_t, int row) override {
        data_->log.push_back(word_ + " " + std::to_string(row));
        return true;
    }

private:
    TableData* data_;
    std::string word_;
};

// The channel as its number.
class ChannelColumn : public AbstractTableColumn {
public:
    ChannelColumn(int id, ChannelInteraction* interaction)
        : AbstractTableColumn("Channel", 1, id, interaction), channels_(interaction) {}
    void drawCell(QV_Context* context, int row, QV_Colour* border, QV_Colour* text, QV_Colour* background, float y,
                  float) override {
        const std::string value = std::to_string(channels_->getValue(row));
        table->drawCellText(context, value.c_str(), border, text, background, x, y, width, alignment);
    }

private:
    ChannelInteraction* channels_;
};

enum class Column { Delete, Channel, Mode, Level, Amount, LevelText, Blank, Scroll };

// Made before the table and gone after it: the rows, and the toolbar buttons' interactions, which the table's
// buttons use but do not own.
struct TableParts {
    TableData data;
    std::vector<std::unique_ptr<AbstractTableColumnInteraction>> toolbarInteractions;
    std::vector<AbstractTableColumn*> columns;
    std::vector<TableToolbarButton*> buttons;

    TableParts(const std::vector<Column>& kinds, bool toolbar) {
        int id = 0;
        for (Column kind : kinds) {
            switch (kind) {
                case Column::Delete:
                    columns.push_back(new GenericTableColumn_NoHeaderTrigger("Delete", 1, id, new LoggingTrigger(&data, "delete"),
                                                                             "DeleteIcon"));
                    break;
                case Column::Channel: columns.push_back(new ChannelColumn(id, new ChannelInteraction(&data))); break;
                case Column::Mode:
                    columns.push_back(new GenericTableColumn_Enum("Mode", 0, id, new ModeInteraction(&data), kModeNames, 3));
                    break;
                case Column::Level:
                    columns.push_back(new GenericTableColumn_FloatValueSlider("Level", 1, id, new LevelInteraction(&data, true)));
                    break;
                case Column::Amount:
                    columns.push_back(new GenericTableColumn_FloatValueSlider("Amount", 1, id, new LevelInteraction(&data, false)));
                    break;
                case Column::LevelText:
                    columns.push_back(new GenericTableColumn_FloatValueDisplay("Value", 2, id, new LevelInteraction(&data, true)));
                    break;
                case Column::Blank:
                    columns.push_back(new GenericTableColumn_FloatValueDisplay("Blank", 1, AbstractTableColumn::kIgnorePresses,
                                                                               new LevelInteraction(&data, true)));
                    break;
                case Column::Scroll:
                    columns.push_back(new GenericTableColumn_FloatValueDisplay("Scroll", 1, AbstractTableColumn::kScrollbarPresses,
                                                                               new LevelInteraction(&data, true)));
                    break;
            }
            ++id;
        }
        if (!toolbar) return;
        toolbarInteractions.push_back(std::make_unique<LoggingTrigger>(&data, "add"));
        toolbarInteractions.push_back(std::make_unique<LoggingTrigger>(&data, "delete all"));
        buttons.push_back(new TableToolbarAddRowButton("Add", toolbarInteractions[0].get(), 0));
        buttons.push_back(new TableToolbarDeleteAllButton("Clear", toolbarInteractions[1].get(), 1));
    }
};

// TableParts comes first among the bases, so it is built before the table and destroyed after it.
class TestTable : public TableParts, public QV_View_AbstractTableControl {
public:
    TestTable(QV_ViewMan* host, const std::vector<Column>& kinds, bool toolbar = false, int rows = 0,
              std::string typeName = "TestTable")
        : TableParts(kinds, toolbar),
          QV_View_AbstractTableControl(host, {0, 0, 100, 100}, TableParts::columns, TableParts::buttons),
          typeName_(std::move(typeName)) {
        for (int i = 0; i < rows; ++i) data.rows.push_back(Row{1 + i % 16, i % 3, 0.0f, 0.5f, false});
        setFontSize(10);
        layoutTable();
    }
    const char* getTypeName() const override { return typeName_.c_str(); }
    int getNumRows() override { return int(data.rows.size()); }
    void refreshRows() override { ++data.refreshes; }
    // The chooser menu of the mode column: the names with the row's mode checked.
    bool openModeChooser(int row) {
        chooserRow_ = row;
        QV_IMenuBuilder* menus = editorMenus();
        menus->beginMenu(this, 0, 0, 0);
        addChoiceItems(2, 0, 2, data.at(row).mode, kModeNames);
        return menus->showMenu();
    }
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override {
        if (kind == 0 && chosen && item) {
            for (int i = 0; i < 3; ++i)
                if (item->data == kModeNames[i]) data.at(chooserRow_).mode = i;
            chosenIds.push_back(item->id);
            return true;
        }
        return QV_View_AbstractTableControl::performMenuCommand(point, kind, chosen, item);
    }
    void setDeleteAllPaneForTest(QV_ViewControl* pane) { deleteAllPane = pane; }
    void setExtraRowForTest(bool on) { extraRow = on; }

    std::vector<int> chosenIds;

private:
    std::string typeName_;
    int chooserRow_ = 0;
};

// The Linux editor with its standard colours and a root over the window; tables go into the root.
struct TableEditor {
    LinuxEditorRig::Rig rig{640.0, 480.0};
    QV_ViewControl* root = nullptr;

    TableEditor() {
        rig.host->registerControlTypes();
        root = rig.makeRoot();
        root->setVisible(true, QV_ViewControl::kAllLayers, false);
    }
    template <typename... Args>
    TestTable* add(const char* name, Args&&... args) {
        auto* table = new TestTable(rig.host, std::forward<Args>(args)...);
        table->setName(name);
        root->addControl(table, QV_ViewControl::kAllLayers, false);
        table->setEditMode(false);
        return table;
    }
};

// The point of a cell: the column's middle and the slot's middle, in root coordinates.
inline vecT<float> cellPoint(QV_View_AbstractTableControl& table, int column, int slot) {
    AbstractTableColumn* c = table.getColumns()[size_t(column)];
    const QV_Rect& b = table.getBounds();
    return {b.x + c->getX() + 5.0f,
            b.y + table.getHeaderOffsetY() + float(slot) * table.getRowPitch() + 3.0f};
}

// One draw into a context of nothing but the software renderer (what a draw computes is what tests read).
inline void drawOnce(QV_ViewControl& control) {
    SoftwareContext context;
    context.setScale(1.0f, 700.0f, 500.0f);
    context.setSize(700, 500);
    control.draw(&context);
}

}  // namespace TableFixtures
