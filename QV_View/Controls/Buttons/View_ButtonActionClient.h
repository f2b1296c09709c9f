#pragma once
// The side of a button action that a button holds: the actions bound to it, in binding order, the
// "buttonAction" script property ("Table1->next Page") that binds them by provider and action name, the lines it
// writes back, and running them on a click. The actions belong to their providers; when one is destroyed every
// client lets go of it at once, so a client never holds a dangling action.
#include <cstdio>
#include <vector>

class QV_GuiObject;
class View_ButtonAction;

class View_ButtonActionClient {
public:
    // Longest provider or action name the property looks up, in bytes.
    static constexpr size_t kMaxNameLength = 30;

    View_ButtonActionClient();
    virtual ~View_ButtonActionClient();
    View_ButtonActionClient(const View_ButtonActionClient&) = delete;
    View_ButtonActionClient& operator=(const View_ButtonActionClient&) = delete;

    // Overrides return the client's name as the script knows it.
    virtual const char* getClientName() const = 0;
    // Appends the action; binding one twice is allowed and performs it twice.
    virtual void addButtonAction(View_ButtonAction* action);

    // Every binding of the action goes.
    void removeButtonAction(View_ButtonAction* action);
    bool isBound(const View_ButtonAction* action) const;
    const std::vector<View_ButtonAction*>& getButtonActions() const { return actions_; }
    // Binds or unbinds, as a ticked menu entry toggles.
    void toggleButtonAction(View_ButtonAction* action);

    // Handles "buttonAction" (other names are ignored: false). The provider is searched depth first from `root`;
    // a value without "->" or a provider that no control bears is logged and binds nothing.
    bool setButtonActionProperty(const char* name, const char* value, QV_GuiObject* root);
    // One "buttonAction" line per binding, in list order; a binding whose names hold "->" is logged instead, as
    // the script could not read it back.
    void writeButtonActionProperties(FILE* file) const;
    // Runs every bound action in list order.
    void performButtonActions();

private:
    std::vector<View_ButtonAction*> actions_;
};
