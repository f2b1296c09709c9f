#pragma once
// Named commands that a control offers to buttons elsewhere in the editor ("Table1:next"). The providing control
// mixes in View_AbstractButtonActionProvider, which owns its actions; buttons find an action by its full name
// among the actions of all providers and run it.

#include <memory>
#include <string>
#include <vector>

class View_AbstractButtonActionProvider;

class View_ButtonAction {
public:
    // The full name is made here, once: the provider's control name (or its type name, with useTypeName), ":"
    // and the action name.
    View_ButtonAction(View_AbstractButtonActionProvider* provider, std::string name, bool useTypeName = false);
    virtual ~View_ButtonAction();

    // One hook for the process, told of each action as it is destroyed, so that the buttons bound to it can let
    // it go before the pointer dangles (the editor runs on one thread).
    using GoneHook = void (*)(View_ButtonAction* action);
    static void setGoneHook(GoneHook hook);

    // Overrides run the command.
    virtual void perform() = 0;

    View_AbstractButtonActionProvider* getProvider() const { return provider_; }
    const std::string& getFullName() const { return fullName_; }
    const std::string& getName() const { return name_; }
    bool usesTypeName() const { return useTypeName_; }

private:
    View_AbstractButtonActionProvider* provider_;
    std::string fullName_;
    std::string name_;
    bool useTypeName_;
};

class View_AbstractButtonActionProvider {
public:
    virtual ~View_AbstractButtonActionProvider();

    // Appends the provider's actions, in the order they were added, after what `out` holds; the pointers stay
    // valid until the provider is destroyed or clears its actions.
    virtual void getButtonActions(std::vector<View_ButtonAction*>& out) const;
    // Overrides return the control's name.
    virtual const char* getProviderName() const = 0;
    // Overrides return the control's type name.
    virtual const char* getProviderTypeName() const = 0;
    // Deletes every action.
    virtual void clearButtonActions();

    // The provider owns the action from now on.
    void addAction(std::unique_ptr<View_ButtonAction> action);

private:
    std::vector<std::unique_ptr<View_ButtonAction>> actions_;
};
