// Chains of tables: which rows each table shows, the current row across the chain, paging at the root, moving to
// the end of the list, and the paging actions.
#include <algorithm>
#include <cstring>
#include <memory>

#include "QV_View/Controls/Table/QV_View_AbstractTableControl.h"
#include "QV_View/Controls/Table/QV_View_AbstractTablePageActions.h"
#include "VoxarumFrame/Base/QV_STD.h"

QV_View_AbstractTable_NextPageAction::QV_View_AbstractTable_NextPageAction(QV_View_AbstractTableControl* table)
    : View_ButtonAction(table, "next Page", false), table_(table) {}

void QV_View_AbstractTable_NextPageAction::perform() {
    // No range check is needed at either end, since setPage clamps the number; on a slave both
    // calls go up to the root.
    if (table_) table_->setPage(table_->getPage() + 1);
}

QV_View_AbstractTable_PreviousPageAction::QV_View_AbstractTable_PreviousPageAction(
    QV_View_AbstractTableControl* table)
    : View_ButtonAction(table, "previous Page", false), table_(table) {}

void QV_View_AbstractTable_PreviousPageAction::perform() {
    if (table_) table_->setPage(table_->getPage() - 1);
}

void QV_View_AbstractTableControl::createButtonActions() {
    addAction(std::make_unique<QV_View_AbstractTable_NextPageAction>(this));
    addAction(std::make_unique<QV_View_AbstractTable_PreviousPageAction>(this));
}

// Ends because setMasterTable refuses links that would close a ring.
QV_View_AbstractTableControl* QV_View_AbstractTableControl::getRootTable() {
    QV_View_AbstractTableControl* root = this;
    while (root->masterTable) root = root->masterTable;
    return root;
}

// Counts the list rows that come before this table. Masters below the root add one screen each,
// and the root adds all its pages up to the current one: with three tables of 10 rows and the root
// on page 2, the third gets 10 + 10 * 3 = 40.
int QV_View_AbstractTableControl::getMasterRows() {
    if (!masterTable) return 0;
    int rows = 0;
    QV_View_AbstractTableControl* table = masterTable;
    for (; table->masterTable; table = table->masterTable) rows += table->maxDisplayedRows;
    return rows + table->maxDisplayedRows * (table->page + 1);
}

int QV_View_AbstractTableControl::getAbsoluteRow(int visibleRow) { return visibleRow + firstRow + getMasterRows(); }

// A slave with 40 master rows in a list of 45 shows 5 rows; when the list ends before the slave
// starts, the clamp gives 0 instead of a negative count.
int QV_View_AbstractTableControl::getVisibleRowCount() {
    return std::clamp(getListLength() - getMasterRows(), 0, int(maxDisplayedRows));
}

// A row of -1 means no current row. The two flags clear the rest of the chain, and each recursive
// call passes on only its own direction, so the tables do not call each other back and forth.
void QV_View_AbstractTableControl::setCurrentRow(int visibleRow, bool clearMasters, bool clearSlaves) {
    currentVisibleRow = visibleRow;
    currentRow = visibleRow == -1 ? -1 : visibleRow + getMasterRows() + firstRow;
    if (clearMasters && masterTable) masterTable->setCurrentRow(-1, true, false);
    if (clearSlaves && slaveTable) slaveTable->setCurrentRow(-1, false, true);
    redraw();
}

int QV_View_AbstractTableControl::getPage() { return masterTable ? masterTable->getPage() : page; }

// Counts how many pages the root can move on before the last row shows in the last table. Two
// tables of 10 with 45 rows and an extra row leave 45 - 10 - 10 + 1 = 26, rounded up to 3, so
// pages run from 0 to 3.
int QV_View_AbstractTableControl::getHighestPage() {
    QV_View_AbstractTableControl* root = getRootTable();
    QV_View_AbstractTableControl* last = root;
    int remaining = root->getNumRows() - root->maxDisplayedRows;
    for (QV_View_AbstractTableControl* slave = root->slaveTable; slave; slave = slave->slaveTable) {
        remaining -= slave->maxDisplayedRows;
        last = slave;
    }
    remaining += last->extraRow ? 1 : 0;
    if (remaining <= 0 || last->maxDisplayedRows <= 0) return 0;
    return (remaining + last->maxDisplayedRows - 1) / last->maxDisplayedRows;
}

int QV_View_AbstractTableControl::getLastPage() {
    // Masters are refreshed first because the page count below is worked out from the root's row
    // count.
    for (QV_View_AbstractTableControl* master = masterTable; master; master = master->masterTable)
        master->refreshRows();
    return getHighestPage();
}

// Moves the current row to the neighbouring table so that it stays on the same list entry after a
// page step. With two tables of 10, row 3 of the root on page 1 is entry 13; on page 0 the slave
// takes it as 3 + 10 = 13. The root's page and firstRow must already be the new ones, as the
// taker's currentRow is computed from them.
void QV_View_AbstractTableControl::carryCurrentRow(bool pageWentDown) {
    QV_View_AbstractTableControl* holder = this;
    while (holder && holder->currentVisibleRow == -1) holder = holder->slaveTable;
    if (!holder) return;
    if (QV_View_AbstractTableControl* taker = pageWentDown ? holder->slaveTable : holder->masterTable) {
        taker->currentVisibleRow = holder->currentVisibleRow;
        taker->currentRow = taker->currentVisibleRow + taker->getMasterRows() + taker->firstRow;
        taker->redraw();
    }
    // Cleared even without a neighbour to take over, so a row that leaves the chain's ends is no
    // longer current.
    holder->currentVisibleRow = -1;
    holder->currentRow = -1;
    holder->redraw();
}

void QV_View_AbstractTableControl::setPage(int wanted) {
    // Only the root turns pages; slaves derive their offset from its page through getMasterRows.
    if (masterTable) {
        masterTable->setPage(wanted);
        return;
    }
    const int old = page;
    page = std::clamp(wanted, 0, getHighestPage());
    firstRow = maxDisplayedRows * page;
    // A request clamped back to the old page must not move the current row, so the chain is
    // touched only on a real change.
    if (page != old && slaveTable) {
        carryCurrentRow(page < old);
        slaveTable->notifySlaves();
    }
    redraw();
}

void QV_View_AbstractTableControl::flowRows(bool withExtraRow) {
    // A full table hands the request down, so the extra row lands in the first table with room, or
    // in the last one if all are full.
    if (slaveTable && getNumRows() - getMasterRows() >= maxDisplayedRows) {
        slaveTable->flowRows(withExtraRow);
        return;
    }
    extraRow = withExtraRow;
    if (masterTable) {
        setPage(getLastPage());
    } else {
        firstRow = getNumRows() == 0 ? 0 : kFlowRowLimit;
        // Limits the scroll to the last full screen: with a list of 17 and 10 displayed rows
        // firstRow is at most 7, and a list that fits gives 0.
        firstRow = std::clamp(firstRow, 0, std::max(0, getListLength() - maxDisplayedRows));
    }
    redraw();
}

void QV_View_AbstractTableControl::notifySlaves() {
    if (slaveTable) slaveTable->notifySlaves();
    redraw();
    refreshRows();
}

void QV_View_AbstractTableControl::notifyMasters() {
    if (masterTable) masterTable->notifyMasters();
    redraw();
    refreshRows();
}

void QV_View_AbstractTableControl::setSlaveTable(QV_View_AbstractTableControl* slave) { setSlave(slave); }

// Sets one side of the link only; setMasterTable keeps both sides in step.
void QV_View_AbstractTableControl::setSlave(QV_View_AbstractTableControl* slave) { slaveTable = slave; }

bool QV_View_AbstractTableControl::setMasterTable(QV_View_AbstractTableControl* master) {
    if (master) {
        // Refusals are settled before a pointer changes, so a refused call leaves the chain as it
        // was. A null master skips the tests and detaches the table.
        const char* refusal = nullptr;
        if (master == this) refusal = "itself";
        else if (std::strcmp(master->getTypeName(), getTypeName()) != 0) refusal = "a table of another type";
        for (QV_View_AbstractTableControl* up = master; up && !refusal; up = up->masterTable)
            if (up == this) refusal = "a table that follows it";
        if (refusal) {
            QV_STD::printMessage("QV_View_AbstractTableControl %s: master table %s refused (%s)", getName(),
                                 master->getName(), refusal);
            return false;
        }
    }
    // The old master lets go before the new link is made; otherwise it would go on passing calls
    // to a table that no longer follows it.
    if (masterTable && masterTable->slaveTable == this) masterTable->setSlave(nullptr);
    // A master has one slave: the one it had before is a chain of its own from now on.
    if (master && master->slaveTable && master->slaveTable != this && master->slaveTable->masterTable == master)
        master->slaveTable->masterTable = nullptr;
    masterTable = master;
    if (master) master->setSlaveTable(this);
    // Width and toolbar depend on whether the table is chained, so the layout has to follow the
    // new links.
    layoutTable();
    redraw();
    return true;
}
