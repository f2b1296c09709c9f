#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/View_ButtonAction.h"

namespace ButtonActionTests {

namespace {

class CountingAction : public View_ButtonAction {
public:
    CountingAction(View_AbstractButtonActionProvider* provider, const char* name, bool useTypeName, int& performed)
        : View_ButtonAction(provider, name, useTypeName), performed_(performed) {}
    // The count is shared by all actions of the program, so a test that reads it must reset it
    // first.
    ~CountingAction() override { ++destroyed; }
    void perform() override { ++performed_; }
    static inline int destroyed = 0;

private:
    // Refers to a member of TableStandIn, which ends before the base class that holds the actions.
    // The destructor must therefore leave it alone.
    int& performed_;
};

class TableStandIn : public View_AbstractButtonActionProvider {
public:
    const char* getProviderName() const override { return "Table1"; }
    const char* getProviderTypeName() const override { return "Table"; }
    void add(const char* name, bool useTypeName = false) {
        addAction(std::make_unique<CountingAction>(this, name, useTypeName, performed));
    }
    int performed = 0;
};

TEST(ButtonActions, FullNamesCarryTheProviderNameOrItsTypeName) {
    TableStandIn table;
    table.add("next");
    // With useTypeName the prefix is the provider's type name, "Table", instead of its own name,
    // "Table1".
    table.add("previous", true);
    std::vector<View_ButtonAction*> actions;
    table.getButtonActions(actions);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->getFullName(), "Table1:next");
    EXPECT_EQ(actions[0]->getName(), "next");
    EXPECT_EQ(actions[1]->getFullName(), "Table:previous");
    EXPECT_EQ(actions[1]->getProvider(), &table);
    actions[1]->perform();
    EXPECT_EQ(table.performed, 1);
}

TEST(ButtonActions, ProviderOwnsAndClearsItsActions) {
    CountingAction::destroyed = 0;
    {
        TableStandIn table;
        for (const char* name : {"a", "b", "c"}) table.add(name);
        // The null entry must survive in front of the three actions, which makes four.
        std::vector<View_ButtonAction*> actions(1, nullptr);  // appended after what is there
        table.getButtonActions(actions);
        ASSERT_EQ(actions.size(), 4u);
        EXPECT_EQ(actions[0], nullptr);
        EXPECT_EQ(actions[3]->getName(), "c");

        table.clearButtonActions();
        EXPECT_EQ(CountingAction::destroyed, 3);
        // Emptied by hand, because getButtonActions appends and the old pointers now dangle.
        actions.clear();
        table.getButtonActions(actions);
        EXPECT_TRUE(actions.empty());

        table.add("again");
        table.getButtonActions(actions);
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0]->getFullName(), "Table1:again");
    }
    // Three destroyed by clearButtonActions and one, "again", together with the table.
    EXPECT_EQ(CountingAction::destroyed, 4);
}

}  // namespace

}  // namespace ButtonActionTests
