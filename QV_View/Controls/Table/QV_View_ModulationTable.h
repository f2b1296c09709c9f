#pragma once
// The table of one modulation source's routings: every slot (a source selector and its depth parameter of one
// module) whose selector picks the watched source is a row with the slot's name, its depth as a bar and as a
// number, and a delete cell; the add row offers the free slots of the active modules. Changes reach the engine as
// parameter values with undo steps. Tables chain as master and follow-on to continue one list. GUI thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Table/QV_View_AbstractTableControl.h"

class AbstractTableColumnInteraction;
struct QV_ParameterInfo;

struct ModulationSlot {
    QV_ParameterInfo* selector = nullptr;
    // Null when the selector's second short name names no parameter of its module.
    QV_ParameterInfo* depth = nullptr;
    // The module's index; -1 without one.
    int32_t moduleId = -1;
    float lastDepth = 0.0f;
};

// Made before the table (first base) and gone after it: the "Add" button's interaction.
struct QV_ModulationTableParts {
    QV_ModulationTableParts();
    std::unique_ptr<AbstractTableColumnInteraction> addInteraction;
    std::vector<AbstractTableColumn*> madeColumns;
    std::vector<TableToolbarButton*> madeButtons;
};

class QV_View_ModulationTable : public QV_ModulationTableParts, public QV_View_AbstractTableControl {
public:
    enum ColumnId : int { kParameterColumn, kDepthColumn, kDepthTextColumn, kDeleteColumn };
    static constexpr int kChoiceItem = 5;
    static constexpr int kSourceItem = 1;
    static constexpr int kSlotItem = 2;
    static constexpr int kUpdateTicks = 15;
    // Menu texts the view manager copies hold at most this many bytes.
    static constexpr size_t kMenuTextLength = 63;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_ModulationTable(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_ModulationTable() override;

    const char* getTypeName() const override { return "ModulationTable"; }
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void setSlaveTable(QV_View_AbstractTableControl* slave) override;
    int getNumRows() override { return int(rows.size()); }
    void refreshRows() override { updateRows(); }

    // Every source selector that can pick the watched source, into the target (the candidates when null).
    void parseParameterList(std::vector<ModulationSlot>* target);
    void updateRows();
    // The assign menu of the add row at the point.
    void openAssignMenu(vecT<float> point);
    void buildAssignMenu();
    void deleteRow(int row);
    // The slot of a row; null for the add row and beyond.
    ModulationSlot* slotAt(int row) { return row >= 0 && row < int(rows.size()) ? &rows[size_t(row)] : nullptr; }
    std::string parameterText(int row);
    // The source's name at a selector value (or the watched source); its number when the list has none.
    std::string sourceName(int value) const;
    // The first table of the master chain (this one without a master).
    QV_View_ModulationTable* chainRoot();
    std::string moduleName(int32_t moduleId);
    // A parameter change of its own undo step.
    void setWithUndo(QV_ParameterInfo* parameter, float value);
    void openDepthUndo(QV_ParameterInfo* depth) { addParameterUndo("Change Parameter", depth); }
    void closeDepthUndo();

    static int getInstanceCount();

    int watchedModSource = -1;
    std::vector<ModulationSlot> candidates;
    std::vector<ModulationSlot> rows;
    std::vector<std::string> sourceNames;
    int sourceMinimum = 0;
    int sourceMaximum = 0;
    int tickCounter = 0;

private:
    bool setWatchedSourceByName(const char* name);
};
