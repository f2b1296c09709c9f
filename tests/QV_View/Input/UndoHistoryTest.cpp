/*
 * Exercises the undo history and the text input of the view manager, using a fake engine and a
 * host that notes dialogs instead of showing them. An undoable change has a fixed order: a record
 * goes in through addUndoObject, the value is altered, then closeUndoStep ends the step, so the
 * record can compare both sides. Undo and redo write the kept values back into the int that the
 * test reads. The text input tests look at the caller's buffer and at the end message that reaches
 * the client control; in the dialog test they call the stored answer callback by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/LogCapture.h"
#include "tests/QV_View/Input/ControlFixtures.h"

namespace UndoHistoryTests {

using namespace ControlFixtures;

namespace {

// One value of a document: the record keeps the value before and after the step.
class ValueRecord : public QV_UndoObject {
public:
    // The record holds a reference, not a copy, so the int has to be there for as long as undo and
    // redo can reach the record.
    explicit ValueRecord(int& value) : QV_UndoObject("value"), value_(value) {}
    void beginStep() override { before_ = value_; }
    // Returning false tells the history that nothing changed, and such a step is not counted:
    // setting 1 over 1 leaves countSteps as it was.
    bool commit() override {
        after_ = value_;
        return after_ != before_;
    }
    void undo() override { value_ = before_; }
    void redo() override { value_ = after_; }

private:
    int& value_;
    int before_ = 0;
    int after_ = 0;
};

// Keeps a deleted control the way a deletion step does: the control goes when the step goes, and only then.
struct KeptControl {
    // The counter lives outside the record, so the test can still read it after the history has
    // destroyed the object.
    int& deletions;
    ~KeptControl() { ++deletions; }
};
class KeepingRecord : public ValueRecord {
public:
    KeepingRecord(int& value, int& deletions) : ValueRecord(value), kept_(new KeptControl{deletions}) {}
    ~KeepingRecord() override { delete kept_; }

private:
    KeptControl* kept_;
};

class ButtonViewMan : public ControlViewMan {
public:
    using ControlViewMan::ControlViewMan;
    // Uses find instead of operator[] so that looking up an unknown name does not add an empty
    // entry; such a name gives nullptr.
    QV_Graphic* findGraphic(const char* name) override {
        auto found = graphics.find(name);
        return found == graphics.end() ? nullptr : found->second;
    }
    // Returns without answering, so the input stays open until the test calls answer itself. The
    // values and the callback are replaced by each dialog, while the names pile up, which lets a
    // test count how many were opened.
    void runDialog(const std::string& name, const std::map<std::string, std::string>& values,
                   DialogAnswer onClose) override {
        dialogs.push_back(name);
        shown = values;
        answer = std::move(onClose);
    }
    void confirmTextInput() override { ++confirmations; }
    std::map<std::string, QV_Graphic*> graphics;
    std::vector<std::string> dialogs;
    std::map<std::string, std::string> shown;
    DialogAnswer answer;
    int confirmations = 0;
};

struct UndoEditor {
    FakeControlInterface engine;
    // Declared after the engine because it is built with the engine's address, and so that it is
    // destroyed before the engine.
    ButtonViewMan host{&engine};
    int value = 0;

    UndoEditor() {
        auto* root = new TableControl(&host, {0, 0, 100, 100});
        host.setRootControl(root);
    }
    // The record must go in before the assignment: beginStep has to see the old value, while
    // commit reads the new one when the step closes.
    void change(int to) {
        host.addUndoObject(new ValueRecord(value));
        value = to;
        host.closeUndoStep();
    }
};

// Keeps the messages of the end of a text input.
class TextClient : public TableControl {
public:
    using TableControl::TableControl;
    // The number given when the input was started comes back in the data pointer itself, so it is
    // cast to an integer and not dereferenced.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        if (type == QV_ControlMessage::kTextInputEnded) ended.push_back({argument, reinterpret_cast<uintptr_t>(data)});
        TableControl::receiveMessage(sender, type, argument, data);
    }
    std::vector<std::pair<int32_t, uintptr_t>> ended;
};

}  // namespace

TEST(UndoHistory, KeepsThirtyStepsAndUndoesBackToTheFirst) {
    UndoEditor editor;
    // The changes run 0 to 1, 1 to 2, up to 30 to 31. With room for 30 steps the first one is
    // dropped, so 30 undos end at 1 instead of 0 and one more undo has nothing to do.
    for (int step = 1; step <= 31; ++step) editor.change(step);
    EXPECT_EQ(editor.host.getUndoHistory().countSteps(), 30);
    for (int i = 0; i < 30; ++i) editor.host.undo();
    EXPECT_EQ(editor.value, 1);
    editor.host.undo();
    EXPECT_EQ(editor.value, 1);
    editor.host.redo();
    EXPECT_EQ(editor.value, 2);
}

TEST(UndoHistory, NewChangesDropTheRedoTail) {
    struct Case {
        int undos;
        int stepsAfter;
    };
    // After values 1, 2, 3, two undos leave one step in front of the new change, which makes 2 in
    // all; three undos leave none, which makes 1.
    for (Case c : {Case{2, 2}, Case{3, 1}}) {
        UndoEditor editor;
        for (int step = 1; step <= 3; ++step) editor.change(step);
        LogCapture log;
        for (int i = 0; i < c.undos; ++i) editor.host.undo();
        EXPECT_EQ(log.count("undo!\n"), size_t(c.undos));
        editor.change(10);
        EXPECT_EQ(editor.host.getUndoHistory().countSteps(), c.stepsAfter);
        EXPECT_FALSE(editor.host.getUndoHistory().canRedo());
        editor.host.redo();
        EXPECT_EQ(editor.value, 10);
    }
}

TEST(UndoHistory, ButtonsShowWhatIsPossibleAndUnchangedStepsLeaveThemAlone) {
    UndoEditor editor;
    CountingGraphic undoLight("UndoHighlight"), redoLight("RedoHighlight");
    editor.host.graphics = {{"UndoHighlight", &undoLight}, {"RedoHighlight", &redoLight}};
    auto* undoButton = new TableControl(&editor.host, {0, 0, 10, 10}, {{}, {}, {}, {"graphic"}});
    auto* redoButton = new TableControl(&editor.host, {10, 0, 10, 10}, {{}, {}, {}, {"graphic"}});
    // Nothing else ties the buttons to the history: they get these names and a place under the
    // root, and the highlights come from the host's graphics map.
    undoButton->setName("UndoButton");
    redoButton->setName("RedoButton");
    editor.host.getRootViewControl()->addControl(undoButton, QV_ViewControl::kAllLayers, false);
    editor.host.getRootViewControl()->addControl(redoButton, QV_ViewControl::kAllLayers, false);

    editor.change(1);
    EXPECT_EQ(undoButton->getGraphic(0), &undoLight);
    EXPECT_EQ(redoButton->getGraphic(0), nullptr);
    editor.change(1);  // nothing changed
    EXPECT_EQ(editor.host.getUndoHistory().countSteps(), 1);
    EXPECT_EQ(undoButton->getGraphic(0), &undoLight);
    // Undoing the sole step empties the undo slot and fills the redo slot, so both buttons swap
    // their state in one call.
    editor.host.undo();
    EXPECT_EQ(undoButton->getGraphic(0), nullptr);
    EXPECT_EQ(redoButton->getGraphic(0), &redoLight);

    const int redraws = undoButton->getRedrawCount();
    editor.host.closeUndoStep();  // without open step the buttons are left alone
    EXPECT_EQ(undoButton->getRedrawCount(), redraws);
}

TEST(UndoHistory, WorksWithoutUndoButtonsAndFlushes) {
    UndoEditor editor;
    editor.change(4);
    editor.host.undo();
    EXPECT_EQ(editor.value, 0);
    LogCapture log;
    // The undone step still counts as a step that could be redone, so this shows that flushing
    // clears the redo side too.
    editor.host.flushUndoHistory();
    EXPECT_TRUE(log.contains("flushing Undo History"));
    EXPECT_EQ(editor.host.getUndoHistory().countSteps(), 0);
}

TEST(UndoHistory, AStepThatFallsOffDeletesWhatItKeptOnce) {
    int deletions = 0;
    {
        UndoEditor editor;
        editor.host.addUndoObject(new KeepingRecord(editor.value, deletions));
        editor.value = 1;
        editor.host.closeUndoStep();
        // The keeping step and these 29 changes make exactly 30, the most that is kept, so nothing
        // may be deleted yet. The next change pushes the oldest step out.
        for (int step = 2; step <= 30; ++step) editor.change(step);
        EXPECT_EQ(deletions, 0);
        editor.change(31);
        EXPECT_EQ(deletions, 1);
    }
    // Checked again after the editor is gone, because tearing down the history must not delete the
    // dropped record a second time.
    EXPECT_EQ(deletions, 1);
}

TEST(UndoHistory, StepsLeftOpenCloseBeforeUndo) {
    UndoEditor editor;
    // Both records join one open step and closeUndoStep is not called. Undo has to close the step
    // itself before reverting it, and the count of 1 shows that the two records were not split
    // into two steps.
    editor.host.addUndoObject(new ValueRecord(editor.value));
    editor.host.addUndoObject(new ValueRecord(editor.value));
    editor.value = 5;
    editor.host.setUndoStepOpen(true);
    editor.host.undo();
    EXPECT_EQ(editor.value, 0);
    EXPECT_EQ(editor.host.getUndoHistory().countSteps(), 1);
}

TEST(TextInput, TheDialogCutsConfirmedTextsAndReportsCancels) {
    struct Case {
        std::string button;
        std::string typed;
        std::string buffer;
        int32_t argument;
    };
    // The buffer has 8 chars, so 7 letters and the terminator fit and "abcdefghijkl" becomes
    // "abcdefg". The button text is compared with its case: "ok" counts as a cancel, leaving the
    // buffer alone and reporting 1.
    const Case cases[] = {{"OK", "abcdefghijkl", "abcdefg", 0},
                          {"OK", "xyz", "xyz", 0},
                          {"Cancel", "abcdefghijkl", "start", 1},
                          {"ok", "abc", "start", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button + " " + c.typed);
        UndoEditor editor;
        TextClient client(&editor.host, {0, 0, 10, 10});
        char buffer[8] = "start";
        editor.host.startTextInputInplace(&client, 8, buffer, 77);
        ASSERT_EQ(editor.host.dialogs, std::vector<std::string>{"QV_View.TextInput"});
        EXPECT_EQ(editor.host.shown.at("NameText"), "start");
        EXPECT_EQ(editor.host.shown.at("NameSize"), "8");
        // The second request is dropped while the first is open, so 78 must not turn up in the
        // messages below.
        editor.host.startTextInputInplace(&client, 8, buffer, 78);  // one at a time
        EXPECT_EQ(editor.host.dialogs.size(), 1u);
        editor.host.answer(c.button, {{"NameText", c.typed}, {"NameSize", "8"}});
        EXPECT_EQ(std::string(buffer), c.buffer);
        EXPECT_EQ(client.ended, (std::vector<std::pair<int32_t, uintptr_t>>{{c.argument, 77}}));
        EXPECT_EQ(editor.host.getTextInputMode(), 0);
    }
}

TEST(TextInput, AbortTellsTheControlAndReturnConfirms) {
    UndoEditor editor;
    TextClient client(&editor.host, {0, 0, 10, 10});
    char buffer[32] = "name";
    editor.host.startTextInput(&client, 32, buffer, 5);
    EXPECT_EQ(editor.host.getTextInputCount(), 1);
    LogCapture log;
    // An abort reaches the control just as a cancel does, with argument 1 and the number of the
    // input, here 5.
    editor.host.abortTextInput(true);
    EXPECT_EQ(client.ended, (std::vector<std::pair<int32_t, uintptr_t>>{{1, 5}}));
    EXPECT_EQ(editor.host.getTextInputCount(), 0);
    EXPECT_TRUE(log.contains("QV_ViewMan::abortTextInput called"));

    editor.host.setModal(true);
    editor.host.setTextInputMode(1);
    // 13 is the carriage return. In this state it is consumed and confirms the input, while an
    // ordinary letter is reported as not handled and adds no confirmation.
    EXPECT_TRUE(editor.host.handleKeyEvent(13, 0));
    EXPECT_FALSE(editor.host.handleKeyEvent('a', 0));
    EXPECT_EQ(editor.host.confirmations, 1);
}

}  // namespace UndoHistoryTests
