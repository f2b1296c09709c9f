#pragma once
// The table of MIDI-controller assignments: one row per record of the editor-side assignment map (parameter,
// channel, controller, mode, type and a delete cell), an add row for a new assignment, and a toolbar with "Add"
// and "Delete All". Edits go to the engine side's preference store as messages; the store rewrites the
// assignment file and answers with its write count, and the table reads the file again. GUI thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Table/QV_View_AbstractTableControl.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"

class AbstractTableColumnInteraction;
struct QV_ParameterInfo;

// Made before the table (first base) and gone after it: the toolbar buttons' interactions, which the buttons use
// but do not own.
struct QV_MidiAssignMenuParts {
    QV_MidiAssignMenuParts();
    std::vector<std::unique_ptr<AbstractTableColumnInteraction>> toolbarInteractions;
    // Handed to the table's base, which owns them from then on.
    std::vector<AbstractTableColumn*> madeColumns;
    std::vector<TableToolbarButton*> madeButtons;
};

class QV_View_MidiAssignMenu : public QV_MidiAssignMenuParts, public QV_View_AbstractTableControl {
public:
    // Column ids; the "Last Clicked Control" entries of the parameter menu use 5 and 6.
    enum ColumnId : int { kParameterColumn, kChannelColumn, kControllerColumn, kModeColumn, kTypeColumn, kDeleteColumn };
    static constexpr int kParameterItem = 6;
    static constexpr int kChoiceItem = 5;
    static constexpr int32_t kLastClickedItem = 0x50005;
    static constexpr int32_t kLastClickedFineItem = 0x60005;
    static constexpr uint8_t kSelectedMode = 6;
    static constexpr uint8_t kFineSelectedMode = 7;
    static constexpr int kRefreshTicks = 25;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_MidiAssignMenu(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_MidiAssignMenu() override;

    // --- The control base and the table.
    void receiveCom(const char* subject, const char* payload) override;
    const char* getTypeName() const override { return "MidiAssignMenu"; }
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    void copyStyleTo(QV_ViewControl*) override {}
    void flowRows(bool extraRow) override;
    int getNumRows() override;
    void refreshRows() override {}

    // --- The table's own.
    // The record of a data row, newAssign for the add row; null for anything else.
    MidiAssignRecord* recordAt(int row);
    // The parameter menu of the pressed row, begun at the point.
    void buildParameterMenu();
    // The pressed row's record as "SINGLE_MIDI_ASSIGN_CHANGED".
    void sendAssignChanged();
    void deleteAllMidiAssigns();
    void saveCurrentControlAB_asDefault();
    // The mode or type chooser of the pressed row at the point.
    void openChooser(int column, vecT<float> point);
    void openParameterMenu(vecT<float> point);
    // The delete cell of a row was pressed.
    void deleteRow(int row);
    // The Parameter cell's text of a row.
    std::string parameterText(int row);
    int getFirstMode() const { return 1; }
    int getLastMode() const { return lastMode; }

    std::vector<QV_ParameterInfo*> learnableParameters;
    std::vector<std::string> moduleNames;
    std::vector<std::string> unprefixedModules;
    MidiAssignRecord newAssign;
    int tickCounter = 0;
    uint64_t lastTimerRun = 0;
    int lastWriteCount = -1;
    uint8_t suspendedPanes[3] = {};

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    bool rowEditedByDrag = false;

    void collectLearnableParameters();
    void sendCom(const char* subject, const char* payload);
    // Reads the file again and remembers the count.
    void reload(int count);
    // The data row of the pressed row (the add row's index for the add row); -1 when none is pressed.
    int pressedDataRow() const { return getCurrentRow(); }
    int lastMode = 3;
};
