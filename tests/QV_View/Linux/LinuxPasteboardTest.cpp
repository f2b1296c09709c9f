/*
 * Tests the exchange between an editor's clipboard and the process-wide pasteboard in both
 * directions. A copy session writes its content when it is destroyed, and a paste session hands
 * back the editor's own clipboard, refilled from the pasteboard if someone else has written since.
 * The bridge functions that turn clipboard items into pasteboard items and back are also called
 * directly. Pasteboard::general() is shared between the tests, so those that read it write to it
 * first. Scopes matter throughout, since closing one is what triggers a session's write.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <fmt/format.h>

#include <fstream>
#include <memory>

#include "Platform/AppKit/Pasteboard.h"
#include "Platform/AppKit/UriList.h"
#include "QV_View/Linux/QV_LinuxPasteboardBridge.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "tests/QV_View/Linux/LinuxEditorRig.h"

namespace linux_pasteboard_test {

namespace fs = boost::filesystem;
namespace Bridge = QV_LinuxPasteboard;
using namespace QV_Clipboard;
using Platform::AppKit::Pasteboard;
using Platform::AppKit::PasteboardItem;
using Platform::AppKit::PasteboardItemPtr;
using LinuxEditorRig::Rig;

namespace {

// The pasteboard type that stands for kText, both when the editor writes and when it reads.
const char* const kPlainText = "text/plain;charset=utf-8";

// Another program writes the pasteboard.
void writeAsAnotherProgram(const std::vector<std::pair<std::string, std::string>>& values) {
    // The values become the types of a single item. Writing straight to the pasteboard bypasses
    // the editor, so its remembered change count falls behind and its next paste has to read. A
    // failed ASSERT_TRUE leaves just this helper, not the calling test.
    auto item = std::make_shared<PasteboardItem>();
    for (const auto& [type, value] : values) item->setString(type, value);
    Pasteboard::general().clearContents();
    ASSERT_TRUE(Pasteboard::general().writeObjects({item}));
}

// Reads one pasteboard item back as clipboard items.
Clipboard readBack(const std::vector<PasteboardItemPtr>& items) {
    // Starts from an empty clipboard, so the result holds what the bridge accepted and nothing
    // else; refused items simply do not appear.
    Clipboard clipboard;
    Bridge::addItemsFromPasteboard(&clipboard, items);
    return clipboard;
}

// Builds an item without touching the shared pasteboard, for tests that call the bridge directly.
PasteboardItemPtr itemOf(const std::vector<std::pair<std::string, std::string>>& values) {
    auto item = std::make_shared<PasteboardItem>();
    for (const auto& [type, value] : values) item->setString(type, value);
    return item;
}

// Keeps the order of the entries, so comparisons check the order of the kinds as well.
std::vector<Type> typesOf(const Item& item) {
    std::vector<Type> types;
    for (const Entry& entry : item.getEntries()) types.push_back(entry.type);
    return types;
}

struct Source : Initiator {
    void writeItems(Clipboard*) override {}
    int getAllowedOperations() override { return 5; }
};

// Writes a real file when its promise is called in. The counter shows whether that happened, which
// lets a test prove that a refused request got no further than the pasteboard item.
struct Writer : Promiser {
    int written = 0;
    std::optional<fs::path> promisePath(Item&, Type, const fs::path& folder) override {
        ++written;
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream((folder / "Pad.kfp").string()) << "#QV=Pindra3\n";
        return folder / "Pad.kfp";
    }
    std::optional<Bytes> promiseData(Item&, Type) override { return std::nullopt; }
    std::optional<std::string> promiseString(Item&, Type) override { return std::nullopt; }
};

}  // namespace

TEST(LinuxPasteboard, CopySessionsWriteOnlyChangedContentAndTheLastToGoWins) {
    Rig rig;
    QV_Linux_ViewMan& editor = *rig.host;
    {
        // The session writes when it goes out of scope, so the braces must close before the
        // pasteboard is examined.
        auto session = editor.createCopySession();
        Item item;
        item.addString("first", kText);
        session->getClipboard()->addItem(std::move(item));
    }
    ASSERT_EQ(Pasteboard::general().items().size(), 1u);
    EXPECT_EQ(Pasteboard::general().items()[0]->stringForType(kPlainText), "first");
    // After its own write the editor holds the pasteboard's current change count, which is how it
    // later tells its own content from another program's.
    EXPECT_EQ(editor.getPasteboardChangeCount(), Pasteboard::general().changeCount());
    EXPECT_EQ(editor.getPasteboardKinds({}), std::vector<Type>{kText});

    const uint64_t written = Pasteboard::general().changeCount();
    { auto unchanged = editor.createCopySession(); }
    // A session closed without a change leaves the count alone; a needless write would make other
    // readers load the same content again.
    EXPECT_EQ(Pasteboard::general().changeCount(), written);
    EXPECT_EQ(editor.getClipboard().getString(kText), "first");

    {
        auto earlier = editor.createCopySession();
        auto later = editor.createCopySession();
        Item a;
        a.addString("from the earlier", kText);
        earlier->getClipboard()->addItem(std::move(a));
        Item b;
        b.addString("from the later", kText);
        later->getClipboard()->addItem(std::move(b));
        // Destroys the later session first. The earlier one then goes at the end of the scope and
        // overwrites it, so destruction order decides, not creation order.
        later.reset();
        EXPECT_EQ(editor.getClipboard().getString(kText), "from the later");
    }
    EXPECT_EQ(editor.getClipboard().getString(kText), "from the earlier");
    EXPECT_EQ(Pasteboard::general().items()[0]->stringForType(kPlainText), "from the earlier");

    { editor.createCopySession()->getClipboard()->clear(); }
    // Clearing counts as a change too. The temporary session died at the end of its statement and
    // wrote an empty clipboard.
    EXPECT_TRUE(editor.getClipboard().getItems().empty());
    EXPECT_TRUE(Pasteboard::general().items().empty());
    EXPECT_TRUE(editor.getPasteboardKinds({}).empty());
}

TEST(LinuxPasteboard, PastesKeepTheEditorsOwnCopyAndReadWhatOthersWrote) {
    Rig rig;
    QV_Linux_ViewMan& editor = *rig.host;
    Source source;
    Writer writer;
    {
        auto session = editor.createCopySession();
        Clipboard* clipboard = session->getClipboard();
        clipboard->setInitiator(&source);
        clipboard->setAllowedOperations(5);
        Item item;
        item.addPromise(&writer, kEntryPath, kKFPPreset);
        item.addString("main", kShortModuleType);
        item.setUserData(kUD_DropName, std::string("Pad.kfp"));
        clipboard->addItem(std::move(item));
    }
    {
        // The session is gone after this statement, but the pointer stays valid because it refers
        // to the editor's own clipboard, as the next check shows.
        Clipboard* pasted = editor.createPasteSession()->getClipboard();
        EXPECT_EQ(pasted, &editor.getClipboard());
        EXPECT_EQ(pasted->getInitiator(), &source);
        EXPECT_EQ(pasted->getAllowedOperations(), 5);
        ASSERT_EQ(pasted->getItems().size(), 1u);
        // The promise is still a promise: pasting in the same editor does not ask the writer for a
        // file.
        EXPECT_TRUE(pasted->getItems()[0].getEntries()[0].promised);
        EXPECT_EQ(pasted->getItems()[0].getDropName(), "Pad.kfp");
    }

    // A second editor of the process has not seen this pasteboard: it reads it.
    {
        Rig second;
        Clipboard* pasted = second.host->createPasteSession()->getClipboard();
        ASSERT_EQ(pasted->getItems().size(), 1u);
        EXPECT_EQ(pasted->getInitiator(), nullptr);
        // Just the plain string crosses to the second editor. The initiator is lost and the
        // promised preset does not show up as an entry.
        EXPECT_EQ(typesOf(pasted->getItems()[0]), std::vector<Type>{kShortModuleType});
    }

    // This write moves the change count, so the next paste replaces the editor's own content and
    // resets its initiator and allowed operations.
    writeAsAnotherProgram({{kPlainText, "from elsewhere"}});
    Clipboard* pasted = editor.createPasteSession()->getClipboard();
    ASSERT_EQ(pasted->getItems().size(), 1u);
    EXPECT_EQ(pasted->getString(kText), "from elsewhere");
    EXPECT_EQ(pasted->getInitiator(), nullptr);
    EXPECT_EQ(pasted->getAllowedOperations(), 0);
    EXPECT_EQ(editor.pasteText(), "from elsewhere");
    editor.copyText("typed");
    EXPECT_EQ(Pasteboard::general().items()[0]->stringForType(kPlainText), "typed");

    // The window system's clipboard, owned by another program, is read in as the paste starts.
    Pasteboard::general().setSystemReader([] { writeAsAnotherProgram({{kPlainText, "from the X server"}}); });
    EXPECT_EQ(editor.pasteText(), "from the X server");
    // The reader is installed on the shared pasteboard and would outlast this test, putting its
    // text into later pastes.
    Pasteboard::general().setSystemReader(nullptr);
}

TEST(LinuxPasteboard, WrittenItemsReadBackAsTheirKinds) {
    TempFolder folder;
    Item text;
    text.addString("hello", kText);
    const Clipboard textBack = readBack({Bridge::createPasteboardItem(text, nullptr)});
    ASSERT_EQ(textBack.getItems().size(), 1u);
    EXPECT_EQ(typesOf(textBack.getItems()[0]), std::vector<Type>{kText});
    EXPECT_EQ(textBack.getItems()[0].findString(), "hello");

    Item promisedPatch;
    promisedPatch.addPromisedPath([](Item&, const fs::path&) { return std::optional<fs::path>(); }, kPatch);
    PasteboardItemPtr written = Bridge::createPasteboardItem(promisedPatch, nullptr);
    // One promised path is written as two types, one for the file and one for its kind.
    EXPECT_EQ(written->types(), (std::vector<std::string>{Bridge::kPromisedFileURLType, Bridge::kPromisedContentType}));
    EXPECT_EQ(written->stringForType(Bridge::kPromisedContentType), "");
    // The clipboard item remembers the serial number of the pasteboard item made from it. any_cast
    // needs exactly uint64_t here and throws on another integer type.
    EXPECT_EQ(fmt::format("{}", std::any_cast<uint64_t>(*promisedPatch.getUserData(Bridge::kUD_PasteboardItem))),
              fmt::format("{}", written->serial()));

    Item empty;
    EXPECT_TRUE(Bridge::createPasteboardItem(empty, nullptr)->types().empty());
    Clipboard two;
    two.addItem(Item());
    two.addItem(text);
    // An item with nothing to write still gets its place, so two clipboard items give two
    // pasteboard items.
    EXPECT_EQ(Bridge::createPasteboardItems(two, nullptr).size(), 2u);

    // The preset and preset-name types are written for other programs only.
    Item preset;
    preset.addString("Lead", kPresetName);
    preset.addString("state", kPreset);
    EXPECT_EQ(Bridge::createPasteboardItem(preset, nullptr)->types(),
              (std::vector<std::string>{"com.vost.preset-name", "com.vost.preset"}));
    EXPECT_TRUE(readBack({Bridge::createPasteboardItem(preset, nullptr)}).getItems().empty());

    // The capture has to exist before the calls whose messages it should collect.
    LogCapture log;
    Item unwritable;
    unwritable.addData(Bytes(), kWav_Audio);
    unwritable.addString("not audio", kWav_Audio);
    // Empty bytes and a string under an audio kind both fail, each with its own message, and the
    // item ends up without types instead of being dropped.
    EXPECT_TRUE(Bridge::createPasteboardItem(unwritable, nullptr)->types().empty());
    EXPECT_TRUE(log.contains("ERROR[createPasteboardItem]: Could not get data for type <kWav_Audio>."));
    EXPECT_TRUE(log.contains("ERROR[createPasteboardItem]: Could not get string for type kWav_Audio."));
}

TEST(LinuxPasteboard, FilesFromOtherProgramsAreRefinedAndUntrustedContentIsSkipped) {
    TempFolder folder;
    const fs::path tuning = folder.file("Just.tun");
    std::ofstream(tuning.string()) << "! just\n";
    const std::string tuningURL = Platform::AppKit::makeFileUriList({tuning.string()});
    const std::string folderURL = Platform::AppKit::makeFileUriList({folder.path()});

    const Clipboard files = readBack({
        itemOf({{Bridge::kFileURLType, tuningURL}, {kPlainText, "Just.tun"}}),
        itemOf({{Bridge::kFileURLType, folderURL}, {kPlainText, "folder"}}),
        itemOf({{Bridge::kFileURLType, "file:///presets/Lead.kfp"},
                {"com.vost.short-module-type", "main"},
                {"com.vost.sub-product", "Pindra3"}}),
        itemOf({{Bridge::kFileURLType, "file:///presets/Wobble.kfp"}, {"com.vost.short-module-type", "LFO1"},
                {"com.vost.sub-product", "Pindra3"}}),
    });
    ASSERT_EQ(files.getItems().size(), 4u);
    // The file's extension decides the first kind. The file name that came along as plain text
    // does not become a text entry.
    EXPECT_EQ(typesOf(files.getItems()[0]), (std::vector<Type>{kTune, kShortModuleType}));
    EXPECT_EQ(files.getItems()[0].getPath(), tuning);
    EXPECT_EQ(typesOf(files.getItems()[1]), std::vector<Type>{kFolder});
    // Both paths end in .kfp, so the extension cannot tell them apart: the module type "main"
    // makes a whole preset and "LFO1" a module preset. Neither file is created by this test.
    EXPECT_EQ(typesOf(files.getItems()[2]).front(), kKFPPreset);
    EXPECT_EQ(typesOf(files.getItems()[3]).front(), kModulePreset);

    const Clipboard folderOfOtherEditor = readBack({itemOf(
        {{Bridge::kPromisedFileURLType, ""}, {"com.vost.folder-db-path", "/Presets/Pads"}})});
    ASSERT_EQ(folderOfOtherEditor.getItems().size(), 1u);
    // Copied out of the const clipboard, because a promise is called in on an item that can be
    // changed.
    Item folderItem = folderOfOtherEditor.getItems()[0];
    EXPECT_EQ(typesOf(folderItem), (std::vector<Type>{kFolderDBPath, kFolder}));
    EXPECT_TRUE(folderItem.getEntries()[1].promised);
    EXPECT_FALSE(folderItem.getPromisedPath(folder.path(), kFolder));

    LogCapture log;
    // One byte over the limit, the smallest size that is refused.
    const std::string tooLarge(Bridge::kMaxItemData + 1, 'x');
    // None of the five gives an item: a web address is not a file, \xC3 must be followed by a
    // continuation byte and \x28 is not one, the third is over the limit, and the last two carry
    // types that are not read in.
    const Clipboard untrusted = readBack({
        itemOf({{Bridge::kFileURLType, "https://example.org/a.kfp"}}),
        itemOf({{kPlainText, std::string("bad \xC3\x28 text")}}),
        itemOf({{kPlainText, tooLarge}}),
        itemOf({{"com.vost.preset", "state"}, {"com.vost.preset-name", "Lead"}}),
        itemOf({{"application/zip", "PK"}, {"audio/midi", "MThd"}}),
    });
    EXPECT_TRUE(untrusted.getItems().empty());
    EXPECT_TRUE(log.contains("is not UTF-8 text"));
    EXPECT_TRUE(log.contains("is too large"));
}

TEST(LinuxPasteboard, TheEditorServesPromisedFilesIntoTheReadersFolderOnly) {
    TempFolder destination;
    Writer writer;
    // Held by pointer so that the test can destroy the editor while the pasteboard still offers
    // its item.
    auto rig = std::make_unique<Rig>();
    {
        auto session = rig->host->createCopySession();
        Item item;
        item.addPromise(&writer, kEntryPath, kKFPPreset);
        item.addString("Pad", kText);
        session->getClipboard()->addItem(std::move(item));
    }
    PasteboardItemPtr offered = Pasteboard::general().items().at(0);
    EXPECT_EQ(offered->stringForType(kPlainText), "Pad");
    // Without a destination, or with one that is no folder, nothing is written.
    EXPECT_FALSE(offered->stringForType(Bridge::kPromisedFileURLType));
    // The reader names its folder by setting this type on the item before it asks for the file.
    offered->setString(Bridge::kPasteLocationType, destination.file("missing"));
    EXPECT_FALSE(offered->stringForType(Bridge::kPromisedFileURLType));
    EXPECT_EQ(writer.written, 0);

    offered->setString(Bridge::kPasteLocationType, destination.path());
    // Reading the type is what runs the promise: the writer puts Pad.kfp into the folder and the
    // answer is its file address.
    const std::optional<std::string> url = offered->stringForType(Bridge::kPromisedFileURLType);
    ASSERT_TRUE(url);
    EXPECT_EQ(Platform::AppKit::parseFileUriList(*url), std::vector<std::string>{destination.file("Pad.kfp")});
    EXPECT_TRUE(fs::exists(destination.file("Pad.kfp")));

    // Once the editor is gone its promises answer nothing; plain values stay.
    rig.reset();
    EXPECT_FALSE(offered->stringForType(Bridge::kPromisedFileURLType));
    EXPECT_EQ(writer.written, 1);
    EXPECT_EQ(offered->stringForType(kPlainText), "Pad");
}

}  // namespace linux_pasteboard_test
