/*
 * Checks where a control host sends the enter, update, exit and drop calls of a drag session. Two
 * receiving controls stand apart under one root and append to one shared call list, so the order
 * of calls across both can be compared as a whole. Each entry also holds the message the session
 * carried at that moment, which shows when the host resets it. The second test hands the host an
 * override receiver and then drives a drop through the native drag-and-drop class.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QV_View/Linux/QV_LinuxDragDrop.h"
#include "tests/QV_View/Input/ControlFixtures.h"

namespace drag_routing_test {

using namespace ControlFixtures;
using Platform::AppKit::DropData;
namespace Op = QV_DragDrop::Operation;

namespace {

using Calls = std::vector<std::string>;

// Writes every call into the shared list, with the feedback the session held at that moment.
class LoggingReceiver : public QV_DragDrop::Receiver {
public:
    LoggingReceiver(std::string name, Calls& calls, int operation)
        : name_(std::move(name)), calls_(calls), operation_(operation) {}
    void dragEntered(QV_DragDrop::Session* session) override { log("entered", session); }
    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session* session) override {
        // Logged before the answer is built, so the entry shows the message left by the previous
        // step. A first update therefore reads [Not Allowed] and the next one [left %1].
        log("updated", session);
        QV_DragDrop::Info info;
        info.mMessage = name_ + " %1";
        info.mOperation = operation_;
        return info;
    }
    void dragExited(QV_DragDrop::Session* session) override { log("exited", session); }
    bool performDrop(QV_DragDrop::Session* session) override {
        log("drop", session);
        return true;
    }

private:
    void log(const char* call, QV_DragDrop::Session* session) {
        calls_.push_back(name_ + " " + call + " [" + session->getInfo().mMessage + "]");
    }
    std::string name_;
    Calls& calls_;
    int operation_;
};

class ReceivingControl : public TableControl, public LoggingReceiver {
public:
    ReceivingControl(QV_ControlHost* host, const QV_Rect& bounds, const std::string& name, Calls& calls, int operation)
        : TableControl(host, bounds), LoggingReceiver(name, calls, operation) {}
};

struct RoutingEditor : Editor {
    Calls calls;
    ReceivingControl* left = nullptr;
    ReceivingControl* right = nullptr;
    explicit RoutingEditor(int rightOperation = Op::kCopy) {
        // The bounds leave x from 100 to 200 uncovered, so a point at 150 reaches neither control.
        left = new ReceivingControl(&host, {0, 0, 100, 100}, "left", calls, Op::kCopy);
        right = new ReceivingControl(&host, {200, 0, 100, 100}, "right", calls, rightOperation);
        for (ReceivingControl* control : {left, right}) {
            control->setEditMode(false);
            root->addControl(control, QV_ViewControl::kAllLayers, false);
        }
        leaveEditMode();
        session.getClipboard()->setAllowedOperations(Op::kCopy);
    }
    int update(float x, float y) {
        session.setPosition({x, y});
        return host.dragUpdated(&session);
    }
    QV_DragDrop::Session session;
};

}  // namespace

// Moving from left to right, the message falls back to Not Allowed before left hears its exit,
// then right is entered and updated, all within one dragUpdated call.
TEST(DragRouting, TargetsChangeInTheOrderResetExitEnterUpdate) {
    RoutingEditor editor;
    EXPECT_EQ(editor.update(50, 50), Op::kCopy);
    EXPECT_EQ(editor.update(60, 50), Op::kCopy);
    EXPECT_EQ(editor.update(250, 50), Op::kCopy);
    EXPECT_EQ(editor.session.getInfo().mMessage, "right %1");
    EXPECT_EQ(editor.update(150, 50), 0);
    EXPECT_EQ(editor.session.getInfo().mMessage, "Not Allowed");
    // No receiving control is under the drag at x 150, so the drop is refused and adds no entry to
    // the list.
    EXPECT_TRUE(editor.host.performDrop(&editor.session) == false);
    editor.update(250, 50);
    EXPECT_TRUE(editor.host.performDrop(&editor.session));
    editor.host.dragExited(&editor.session);
    EXPECT_EQ(editor.calls, (Calls{
                                "left entered [Not Allowed]",
                                "left updated [Not Allowed]",
                                "left updated [left %1]",
                                "left exited [Not Allowed]",
                                "right entered [Not Allowed]",
                                "right updated [Not Allowed]",
                                "right exited [Not Allowed]",
                                "right entered [Not Allowed]",
                                "right updated [Not Allowed]",
                                "right drop [right %1]",
                                "right exited [right %1]",
                            }));
    // The last exit is still logged with right's message; the text is empty only once that exit
    // has been delivered.
    EXPECT_EQ(editor.session.getInfo().mMessage, "");
}

// The override gets updates without a preceding enter, and moving from 50 to 250 causes no exit,
// because the controls below no longer count as targets.
TEST(DragRouting, AnOverrideReceiverTakesEveryCallAndADropWithoutOperationIsRefused) {
    RoutingEditor editor;
    Calls overrideCalls;
    editor.host.setArchiveReceiver(std::make_unique<LoggingReceiver>("archive", overrideCalls, Op::kCopy));
    editor.update(50, 50);
    editor.update(250, 50);
    EXPECT_TRUE(editor.host.performDrop(&editor.session));
    editor.host.dragExited(&editor.session);
    EXPECT_TRUE(editor.calls.empty());
    EXPECT_EQ(overrideCalls, (Calls{"archive updated [Not Allowed]", "archive updated [archive %1]",
                                    "archive drop [archive %1]", "archive exited [archive %1]"}));

    // Through the native view: a target that answers no operation never gets the drop.
    RoutingEditor refusing(0);
    QV_DragDrop::SessionCore core;
    QV_LinuxDragDrop dnd(core, &refusing.host);
    DropData data;
    data.text = "dropped text";
    EXPECT_FALSE(dnd.simulateDrop(data, 250, 50, 0));
    EXPECT_EQ(std::count(refusing.calls.begin(), refusing.calls.end(), "right drop [right %1]"), 0);
    // The same data over left is accepted, so the refusal above comes from right's answer of 0 and
    // not from the dropped text.
    EXPECT_TRUE(dnd.simulateDrop(data, 50, 50, 0));
}

}  // namespace drag_routing_test
