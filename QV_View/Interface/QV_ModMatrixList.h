#pragma once
// The modulation matrix's list of sources and targets as the editor's matrix views read it. The views that fill
// and show it are not built yet: for now the list only knows the view interface it belongs to.
class QV_View_Interface;

class QV_ModMatrixList {
public:
    explicit QV_ModMatrixList(QV_View_Interface* source) : source_(source) {}
    QV_View_Interface* getSource() const { return source_; }

private:
    QV_View_Interface* source_;
};
