/*
 * Drives the editor's drag and drop in both directions: drags that come in from outside and drags
 * that start on one of its own controls. DropData or a DragSource fills the session's clipboard,
 * dropUpdated asks the receiver under the pointer for an operation, and a drop hands that receiver
 * the clipboard items. The session then goes back to idle with an empty clipboard. Calls follow
 * the order of a drag: enter or start, update, then drop, or exit and end. Further tests cover
 * operation masks, promised files and the text form of file lists.
 */
#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AppKit/UriList.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "tests/QV_View/Input/ControlFixtures.h"
#include "QV_View/Linux/QV_LinuxDragDrop.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace LinuxDragDropTests {

using namespace ControlFixtures;
using Platform::AppKit::DropData;
namespace PlatformOp = Platform::AppKit::DragOperation;
namespace Op = QV_DragDrop::Operation;

namespace {

// A control that takes drops: it answers its operation and, optionally, feedback text; it keeps what was dropped.
class DropReceiver : public TableControl, public QV_DragDrop::Receiver {
public:
    DropReceiver(QV_ControlHost* host, const QV_Rect& bounds, int operation)
        : TableControl(host, bounds), operation_(operation) {}
    QV_DragDrop::Info dragUpdated(QV_DragDrop::Session* session) override {
        ++updates;
        QV_DragDrop::Info info;
        if (!feedback.empty()) info.mMessage = feedback;
        info.mOperation = operation_;
        // Set on the session as well as in the returned info, because performDrop reads the
        // operation back from the session.
        session->setOperation(operation_);
        return info;
    }
    bool performDrop(QV_DragDrop::Session* session) override {
        for (const QV_Clipboard::Item& item : session->getClipboard()->getItems()) {
            // Only the first entry of an item is recorded, so an item must have at least one
            // entry, and one with both a path and a text is kept under whichever was added first.
            const QV_Clipboard::Entry& entry = item.getEntries().front();
            if (const auto* path = std::get_if<boost::filesystem::path>(&entry.payload))
                dropped.push_back({path->string(), entry.type});
            if (const auto* text = std::get_if<std::string>(&entry.payload)) dropped.push_back({*text, entry.type});
        }
        droppedOperation = session->getOperation();
        return true;
    }
    std::vector<std::pair<std::string, QV_Clipboard::Type>> dropped;
    int droppedOperation = 0;
    int updates = 0;
    std::string feedback;

private:
    int operation_;
};

// A control the editor's own drags start from.
class DragSource : public QV_Clipboard::Initiator {
public:
    // Runs when beginDrag is called, not when the drag is started: the clipboard is still empty
    // after startDragFromControl and holds this one item after beginDrag.
    void writeItems(QV_Clipboard::Clipboard* clipboard) override {
        QV_Clipboard::Item item;
        item.addPath("/presets/Bass.kfp", QV_Clipboard::kKFPPreset);
        clipboard->addItem(item);
    }
    int getAllowedOperations() override { return Op::kMove | Op::kCopy; }
};

struct DragEditor : Editor {
    // Must stay above dnd: members are initialised in declaration order and dnd is built from
    // core. The host belongs to the base class, so it is ready before either.
    QV_DragDrop::SessionCore core;
    QV_LinuxDragDrop dnd{core, &host};
    DropReceiver* receiver = nullptr;
    explicit DragEditor(int operation = Op::kCopy) {
        // The tests aim at these bounds: 120, 121 and 125 hit the receiver, while x 10 misses it.
        receiver = new DropReceiver(&host, {100, 100, 50, 50}, operation);
        receiver->setEditMode(false);
        root->addControl(receiver, QV_ViewControl::kAllLayers, false);
        leaveEditMode();
    }
};

using Dropped = std::vector<std::pair<std::string, QV_Clipboard::Type>>;

}  // namespace

// The private operation has one bit on the platform side and two in the editor, so conversion is
// not reversible: 0 goes out as kPrivate, and kPrivate comes in as kPrivate1 and kPrivate2. The
// literal 25 is copy, move and private together. Delete has no counterpart in the editor and
// becomes 0.
TEST(LinuxDragDrop, OperationsConvertBothWaysWithPrivateAlwaysOffered) {
    const std::pair<int, uint32_t> toPlatform[] = {
        {0, PlatformOp::kPrivate},
        {Op::kMove | Op::kCopy, 25},
        {Op::kGeneric, PlatformOp::kGeneric | PlatformOp::kPrivate},
        {Op::kLink | Op::kPrivate1 | Op::kPrivate2, PlatformOp::kLink | PlatformOp::kPrivate},
        {63, PlatformOp::kCopy | PlatformOp::kLink | PlatformOp::kGeneric | PlatformOp::kMove | PlatformOp::kPrivate},
    };
    for (const auto& [bits, platform] : toPlatform) EXPECT_EQ(QV_DragDrop::toPlatformOperations(bits), platform) << bits;
    const std::pair<uint32_t, int> fromPlatform[] = {
        {PlatformOp::kEvery, 63},
        {PlatformOp::kPrivate, Op::kPrivate1 | Op::kPrivate2},
        {PlatformOp::kDelete, 0},
        {PlatformOp::kMove | PlatformOp::kCopy, Op::kMove | Op::kCopy},
    };
    for (const auto& [platform, bits] : fromPlatform)
        EXPECT_EQ(QV_DragDrop::fromPlatformOperations(platform), bits) << platform;
}

TEST(LinuxDragDrop, IncomingDragAnswersNoneAtEnterThenTheReceiversOperation) {
    DragEditor editor;
    QV_LinuxDragDrop& dnd = editor.dnd;
    DropData data;
    data.files = {"/music/a.wav", "/music/b.mid"};
    // Entering only fills the clipboard and records what the source allows. No receiver has been
    // asked yet, so the answer is kNone, without even the private bit that each later update adds.
    EXPECT_EQ(dnd.dropEntered(data, PlatformOp::kCopy | PlatformOp::kMove), PlatformOp::kNone);
    EXPECT_EQ(dnd.getValidItems(), 2);
    EXPECT_EQ(dnd.getCore().mState, QV_DragDrop::SessionCore::kFromOutside);
    EXPECT_EQ(dnd.getCore().getClipboard()->getAllowedOperations(), Op::kCopy | Op::kMove);
    // Outside any receiver: nothing chosen, and a drop would be refused.
    EXPECT_EQ(dnd.dropUpdated(10, 10, 0), PlatformOp::kPrivate);
    // The kPrivate answered above is just the converted form of operation 0; a drop is accepted
    // only once a receiver has chosen an operation.
    EXPECT_FALSE(dnd.prepareForDragOperation());
    // Over the receiver: its operation, with the private one added.
    EXPECT_EQ(dnd.dropUpdated(120, 120, 0), PlatformOp::kCopy | PlatformOp::kPrivate);
    EXPECT_TRUE(dnd.prepareForDragOperation());
    // Entering again while the drag is on keeps it and answers the chosen operation.
    EXPECT_EQ(dnd.dropEntered({}, PlatformOp::kEvery), PlatformOp::kCopy | PlatformOp::kPrivate);
    // The second enter carried no data, so two items prove that the first clipboard was kept.
    EXPECT_EQ(dnd.getCore().getClipboard()->getItems().size(), 2u);
    dnd.dropExited(300, 300, 0);
    dnd.dropEnded();
    EXPECT_TRUE(dnd.getCore().getClipboard()->getItems().empty());
    EXPECT_EQ(dnd.getCore().mState, QV_DragDrop::SessionCore::kIdle);
    EXPECT_EQ(dnd.getCore().getOperation(), 0);
    EXPECT_TRUE(editor.receiver->dropped.empty());
}

TEST(LinuxDragDrop, SimulatedDropsReachTheReceiverClassifiedButNeverOpened) {
    TempFolder folder;
    const std::string presetFolder = folder.file("Presets");
    boost::filesystem::create_directories(presetFolder);
    struct Case {
        const char* name;
        DropData data;
        double x;
        bool taken;
        Dropped dropped;
    };
    DropData files;
    // Nothing needs to exist at the first path, so its type has to come from the name. The second
    // is a real directory, created above, and is classified as a folder.
    files.files = {"/nowhere/Lead.kfp", presetFolder};
    DropData text;
    // Percent sequences must arrive unchanged, which would fail if the text were ever used as a
    // format string.
    text.text = "%s%n plain text";
    DropData typed;
    // The unknown type is left out, so one item is dropped instead of two.
    typed.typed = {{"image/svg+xml", "<svg/>"}, {"application/x-unknown", "?"}};
    const Case cases[] = {
        {"two files", files, 120, true, {{"/nowhere/Lead.kfp", QV_Clipboard::kModulePreset}, {presetFolder, QV_Clipboard::kFolder}}},
        {"text", text, 120, true, {{"%s%n plain text", QV_Clipboard::kText}}},
        {"typed data", typed, 120, true, {{"<svg/>", QV_Clipboard::kSVG_Image}}},
        {"dropped beside the receiver", files, 10, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new editor for each case, so dropped and droppedOperation start empty.
        DragEditor editor;
        EXPECT_EQ(editor.dnd.simulateDrop(c.data, c.x, 120, 0), c.taken);
        EXPECT_EQ(editor.receiver->dropped, c.dropped);
        if (c.taken) { EXPECT_EQ(editor.receiver->droppedOperation, Op::kCopy); }
        EXPECT_TRUE(editor.dnd.getCore().getClipboard()->getItems().empty());
    }
}

TEST(LinuxDragDrop, FeedbackTextChangesAreAnnouncedOnce) {
    DragEditor editor;
    editor.receiver->feedback = "Copy %1";
    MessageProbe probe(editor.host.getObjectRegistry(), QV_ControlMessage::kInfoText);
    DropData data;
    data.files = {"/a.wav"};
    editor.dnd.dropEntered(data, PlatformOp::kEvery);
    editor.dnd.dropUpdated(120, 120, 0);
    editor.dnd.dropUpdated(121, 120, 0);
    // The two updates return the same text at different points, so only the first sends a message.
    EXPECT_EQ(probe.received.size(), 1u);
    EXPECT_EQ(editor.dnd.getCore().getInfo().mMessage, "Copy %1");
    // Leaving the editor clears the text; the drag ending after that changes nothing more.
    editor.dnd.dropExited(500, 500, 0);
    EXPECT_EQ(probe.received.size(), 2u);
    EXPECT_EQ(editor.dnd.getCore().getInfo().mMessage, "");
    editor.dnd.dropEnded();
    EXPECT_EQ(probe.received.size(), 2u);
}

TEST(LinuxDragDrop, DragsOfTheEditorStayInTheProcessAndResetWhenTheyEnd) {
    DragEditor editor(Op::kMove);
    DragSource source;
    QV_LinuxDragDrop& dnd = editor.dnd;
    QV_DragDrop::Session* session = dnd.startDragFromControl(&source, {5, 6});
    ASSERT_EQ(session, dnd.getCurrentSession());
    EXPECT_EQ(dnd.getCore().mState, QV_DragDrop::SessionCore::kFromEditor);
    EXPECT_EQ(dnd.getCore().mLocalMousePoint.x, 5);
    EXPECT_TRUE(session->getClipboard()->getItems().empty());
    // Below the threshold nothing was dragged: a release ends nothing.
    dnd.finishDrag(120, 120, 0);
    // The point lies over the receiver, so the empty list shows that the missing beginDrag stopped
    // the drop, not the position.
    EXPECT_TRUE(editor.receiver->dropped.empty());

    dnd.beginDrag();
    EXPECT_EQ(session->getClipboard()->getItems().size(), 1u);
    EXPECT_EQ(dnd.sourceOperationMask(), PlatformOp::kMove | PlatformOp::kCopy | PlatformOp::kPrivate);
    // The source allows move and copy, but the receiver answers move alone, so copy is gone from
    // the result.
    EXPECT_EQ(dnd.dropUpdated(120, 120, 0), PlatformOp::kMove | PlatformOp::kPrivate);
    dnd.finishDrag(125, 125, 0);
    EXPECT_EQ(editor.receiver->dropped, (Dropped{{"/presets/Bass.kfp", QV_Clipboard::kKFPPreset}}));
    EXPECT_EQ(editor.receiver->droppedOperation, Op::kMove);
    EXPECT_FALSE(dnd.isDragging());
    EXPECT_EQ(dnd.getCore().mState, QV_DragDrop::SessionCore::kIdle);
    EXPECT_TRUE(session->getClipboard()->getItems().empty());
    // The initiator is a raw pointer to a local DragSource, so the session must let go of it when
    // the drag ends.
    EXPECT_EQ(session->getClipboard()->getInitiator(), nullptr);
}

TEST(LinuxDragDrop, ItemsGiveTextAndFileListsAndPromisedFilesStayInTheDestination) {
    QV_Clipboard::Item item;
    item.addPath("/presets/My Bass.kfp", QV_Clipboard::kKFPPreset);
    item.addString("My Bass", QV_Clipboard::kText);
    DragEditor editor;
    // The requested type selects the entry: plain text takes the string, and the URI list takes
    // the path, with its space escaped as %20 and the line ended by CRLF. A type that no entry can
    // serve gives no value.
    EXPECT_EQ(editor.dnd.provideData(item, "text/plain;charset=utf-8"), "My Bass");
    EXPECT_EQ(editor.dnd.provideData(item, "text/uri-list"), "file:///presets/My%20Bass.kfp\r\n");
    EXPECT_EQ(editor.dnd.provideData(item, "image/png"), std::nullopt);

    struct FilePromiser : QV_Clipboard::Promiser {
        std::string name;
        std::optional<boost::filesystem::path> promisePath(QV_Clipboard::Item&, QV_Clipboard::Type,
                                                           const boost::filesystem::path& folder) override {
            boost::filesystem::path path = folder / name;
            // The temporary stream closes at the end of this statement, so the file is complete
            // before its path is returned.
            std::ofstream(path.string()) << "preset";
            return path;
        }
        std::optional<std::vector<uint8_t>> promiseData(QV_Clipboard::Item&, QV_Clipboard::Type) override {
            return std::nullopt;
        }
        std::optional<std::string> promiseString(QV_Clipboard::Item&, QV_Clipboard::Type) override {
            return std::nullopt;
        }
    };
    TempFolder folder;
    // A subfolder of the temporary folder, so the file promised as ../escaped.kfp lands one level
    // up and is still within the temporary folder.
    const std::string inside = folder.file("in");
    boost::filesystem::create_directories(inside);
    struct Case {
        std::string promised;
        std::optional<std::string> answer;
    };
    // The first name is sanitised, so its slash becomes a dash and the file stays in the
    // destination. The second skips that step on purpose, to reach the check on the finished path.
    for (const Case& c : {Case{QV_LinuxDragDrop::sanitisePromisedFileName("Bass/Lead.kfp"), "Bass-Lead.kfp"},
                          Case{"../escaped.kfp", std::nullopt}}) {
        SCOPED_TRACE(c.promised);
        FilePromiser promiser;
        promiser.name = c.promised;
        DragSource source;
        editor.dnd.startDragFromControl(&source, {0, 0});
        QV_Clipboard::Item promisedItem;
        promisedItem.addPromise(&promiser, QV_Clipboard::kEntryPath, QV_Clipboard::kKFPPreset);
        editor.dnd.getCore().getClipboard()->addItem(promisedItem);
        LogCapture log;
        EXPECT_EQ(editor.dnd.namesOfPromisedFilesDroppedAtDestination(inside), c.answer);
        EXPECT_EQ(editor.dnd.namesOfPromisedFilesDroppedAtDestination(""), std::nullopt);
        if (!c.answer) { EXPECT_TRUE(log.contains("is not inside the drop destination")); }
    }
    // Names that are empty or just two dots become Untitled. Elsewhere only the slashes are
    // replaced, and dots inside a name are kept, since without a separator they cannot lead out of
    // the folder.
    for (const auto& [name, safe] : std::vector<std::pair<std::string, std::string>>{
             {"..", "Untitled"}, {"", "Untitled"}, {"a/../b", "a-..-b"}, {"Pad..Wide", "Pad..Wide"}})
        EXPECT_EQ(QV_LinuxDragDrop::sanitisePromisedFileName(name), safe) << name;
}

TEST(UriList, OnlyLocalFileUrisBecomePaths) {
    using namespace std::string_literals;
    // The s suffix covers the whole joined literal and keeps its length; a plain literal would end
    // at the raw NUL and lose the entries after it. Lines may end in CRLF or LF, and the last
    // needs no ending. Entries with another scheme or host, a malformed escape, or a control
    // character, raw or escaped, are skipped without stopping the rest.
    const std::string list =
        "# comment\r\n"
        "file:///music/a%20b.wav\r\n"
        "file://localhost/x.mid\n"
        "http://example.invalid/preset.kfp\r\n"
        "file://otherhost/y.wav\r\n"
        "file:///bad%zz\r\n"
        "file:///nul%00byte\r\n"
        "file:///raw\0nul.kfp\r\n"
        "file:///raw\ttab.kfp\r\n"
        "file:///raw\x1F.kfp\r\n"
        "file:///raw\x7F.kfp\r\n"
        "file:///last"s;
    EXPECT_EQ(Platform::AppKit::parseFileUriList(list),
              (std::vector<std::string>{"/music/a b.wav", "/x.mid", "/last"}));
    // The percent sign must itself be escaped when the list is made, or the parser would reject
    // the entry as a malformed escape. The first path tests a space and a character of more than
    // one byte.
    const std::vector<std::string> paths = {"/a b/ü.kfp", "/100%.txt"};
    EXPECT_EQ(Platform::AppKit::parseFileUriList(Platform::AppKit::makeFileUriList(paths)), paths);
}

}  // namespace LinuxDragDropTests
