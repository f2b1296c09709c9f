#pragma once
// What the module grid needs of the module-groups view: the view shows a selection and forgets removed modules,
// and tells its selection delegate (the grid) when the user changes the selection.
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"

namespace QV_View_Groups {

class SelectionDelegate {
public:
    // The user chose these modules in the groups view.
    virtual void selectionChanged(const std::vector<std::string>& names) = 0;
    // The groups view asks for the current selection; true when it was handed over.
    virtual bool selectionRequested() = 0;
    virtual void selectionDelegateNotice() {}

protected:
    ~SelectionDelegate() = default;
};

class Control : public QV_ViewControl {
public:
    using QV_ViewControl::QV_ViewControl;
    virtual void showSelection(const std::vector<std::string>& names) = 0;
    virtual void removeModule(const char* name) = 0;
    // Null detaches the delegate.
    virtual void setSelectionDelegate(SelectionDelegate* delegate) = 0;
};

}  // namespace QV_View_Groups
