#pragma once
// The paging commands a table offers to buttons elsewhere in the editor: "<table name>:next Page" and
// "<table name>:previous Page".
#include "QV_View/Controls/Base/View_ButtonAction.h"

class QV_View_AbstractTableControl;

class QV_View_AbstractTable_NextPageAction : public View_ButtonAction {
public:
    explicit QV_View_AbstractTable_NextPageAction(QV_View_AbstractTableControl* table);
    void perform() override;

private:
    QV_View_AbstractTableControl* table_;
};

class QV_View_AbstractTable_PreviousPageAction : public View_ButtonAction {
public:
    explicit QV_View_AbstractTable_PreviousPageAction(QV_View_AbstractTableControl* table);
    void perform() override;

private:
    QV_View_AbstractTableControl* table_;
};
