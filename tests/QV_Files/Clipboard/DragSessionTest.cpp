/*
 * Drives a drag session directly: offered operations, modifier keys and Info texts go in, and the
 * chosen operation, the shown text and the text-updated flag are read back. The first two tests
 * build a fresh Session per case. The last one keeps a single Session, so its calls build on each
 * other and their order matters.
 */
#include <gtest/gtest.h>

#include "QV_Files/Clipboard/QV_Clipboard.h"

namespace drag_session_test {

using namespace QV_DragDrop;

namespace {

constexpr int kShift = 1;
constexpr int kOption = 4;
constexpr int kCommand = 8;

Info feedback(const std::string& message, const std::string& argument, const std::string& key = "") {
    Info info;
    info.mMessage = message;
    info.mMessageArg = argument;
    info.mMessageKey = key;
    return info;
}

}  // namespace

TEST(DragSession, OperationFollowsOfferAllowanceModifiersAndPreference) {
    struct Case {
        int offered;
        int allowed;
        bool preferMove;
        int modifiers;
        int expected;
    };
    // Offered and allowed are bit masks, and a bit must be in both to be chosen. 55 is
    // 32+16+4+2+1, so 8 against 55 and 6 against 1 leave nothing and the answer is 0. With 48 both
    // private bits remain and preferMove decides between them. A modifier cannot force an
    // operation that is not on offer: Option with 1 against 1 still ends at kGeneric.
    const Case cases[] = {
        {7, 55, true, 0, Operation::kMove},          {7, 55, true, kOption, Operation::kCopy},
        {7, 55, true, kShift, Operation::kMove},     {7, 55, false, 0, Operation::kCopy},
        {7, 55, false, kCommand, Operation::kMove},  {1, 55, true, 0, Operation::kGeneric},
        {1, 1, false, kOption, Operation::kGeneric}, {16, 55, true, 0, Operation::kPrivate1},
        {48, 55, true, 0, Operation::kPrivate2},     {48, 55, false, 0, Operation::kPrivate1},
        {8, 55, true, 0, 0},                         {6, 1, true, 0, 0},
    };
    for (const Case& c : cases) {
        Session session;
        session.getClipboard()->setAllowedOperations(c.allowed);
        session.setFlags(c.modifiers);
        Info info;
        // The choice is returned and also stored in the info and the session, so all three must
        // agree.
        EXPECT_EQ(session.chooseOperation(info, c.offered, c.preferMove), c.expected)
            << c.offered << "/" << c.allowed << " move " << c.preferMove << " keys " << c.modifiers;
        EXPECT_EQ(info.mOperation, c.expected);
        EXPECT_EQ(session.getOperation(), c.expected);
    }
}

TEST(DragSession, DisplayTextFillsTheMarkerOrTheNamedPlaceholder) {
    struct Case {
        Info info;
        const char* shown;
    };
    // A repeated %1 is filled once. A name in braces is filled when it equals the message key; any
    // other key leaves the text as it was.
    const Case cases[] = {
        {feedback("install '%1'", "A"), "install 'A'"},
        {feedback("%1 and %1", "A"), "A and %1"},
        {feedback("Tag with {tagName}", "Warm", "tagName"), "Tag with Warm"},
        {feedback("Tag with {tagName}", "Warm", "other"), "Tag with {tagName}"},
        {feedback("No placeholder", "Warm", "tagName"), "No placeholder"},
        {feedback("Not Allowed", ""), "Not Allowed"},
    };
    for (const Case& c : cases) {
        Session session;
        Info info = c.info;
        session.setInfo(std::move(info));
        EXPECT_EQ(session.getInfoString(), c.shown);
        EXPECT_EQ(session.getInfo2String(), "");
    }
}

TEST(DragSession, TextUpdatesAreNotedOnlyWhenTheShownTextChanges) {
    Session session;
    session.setInfo(feedback("Copy %1", "A"));
    EXPECT_TRUE(session.takeInfoTextUpdated());
    session.setInfo(feedback("Copy %1", "A"));
    EXPECT_FALSE(session.takeInfoTextUpdated());
    // Key, operation and item count differ here, but the shown text is still "Copy A", so no
    // update may be noted.
    Info sameTextOtherOperation = feedback("Copy %1", "A", "key");
    sameTextOtherOperation.mOperation = Operation::kCopy;
    sameTextOtherOperation.mAffectedItems = 2;
    session.setInfo(std::move(sameTextOtherOperation));
    EXPECT_FALSE(session.takeInfoTextUpdated());
    session.setInfo(feedback("Copy %1", "B", "key"));
    EXPECT_TRUE(session.takeInfoTextUpdated());
    session.resetInfo();
    EXPECT_TRUE(session.takeInfoTextUpdated());
    EXPECT_EQ(session.getInfo().mMessage, "Not Allowed");
    // The reset replaces the message but keeps the key of the info before it.
    EXPECT_EQ(session.getInfo().mMessageKey, "key");

    for (int i = 0; i < 3; ++i) {
        QV_Clipboard::Item item;
        item.addString("x", QV_Clipboard::kText);
        session.getClipboard()->addItem(std::move(item));
    }
    EXPECT_EQ(session.closeInfo(), 3);
    EXPECT_TRUE(session.takeInfoTextUpdated());
    EXPECT_EQ(session.getInfo().mAffectedItems, 3);
    EXPECT_EQ(session.getInfo().mMessage, "");
    EXPECT_EQ(session.getInfo().mOperation, 0);
    // Closing again gives the same count, and the text is already empty, so no second update is
    // noted.
    EXPECT_EQ(session.closeInfo(), 3);
    EXPECT_FALSE(session.takeInfoTextUpdated());

    session.setWasDroppedOnTarget(true);
    EXPECT_TRUE(session.getWasDroppedOnTarget());
}

}  // namespace drag_session_test
