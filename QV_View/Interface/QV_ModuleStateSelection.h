#pragma once
// The engine reads and writes one module's state through the patch state while "PCore"/"SelMod" names that
// module. A format that moves states through its host brackets the transfer with this: a module-preset list
// (kind 2) selects its module for the object's lifetime and sets the selector back to 0 at the end; every other
// list leaves the selector alone.
class QV_View_Interface;

class QV_ModuleStateSelection {
public:
    QV_ModuleStateSelection(QV_View_Interface& view, const char* moduleName);
    ~QV_ModuleStateSelection();
    QV_ModuleStateSelection(const QV_ModuleStateSelection&) = delete;
    QV_ModuleStateSelection& operator=(const QV_ModuleStateSelection&) = delete;

    // Whether the name belongs to a module-preset list.
    bool isModuleList() const { return moduleList_; }

private:
    QV_View_Interface& view_;
    bool moduleList_ = false;
    int selector_ = -1;
};
