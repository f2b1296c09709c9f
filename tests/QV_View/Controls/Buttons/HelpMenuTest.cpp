// The web button's help menu and numbered help commands: entries and their order, the build-information copies,
// the user-guide search in the documentation folder, and the addresses handed to the editor.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstring>
#include <fstream>

#include "Platform/AppKit/OpenPanel.h"
#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_View/Controls/Buttons/QV_HelpProduct.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "tests/QV_View/Controls/Buttons/ButtonFixtures.h"

namespace HelpMenuTests {

namespace fs = boost::filesystem;

namespace {

// Keeps each message to the engine as one "addressee|subject|payload" string, so that a test can
// compare a whole message with a single literal.
struct ComEngine : MenuPicking::StateEngine {
    void sendCom(const char* addressee, const char* subject, const char* payload) override {
        coms.push_back(std::string(addressee) + "|" + subject + "|" + payload);
    }
    std::vector<std::string> coms;
};

// These two lists stand outside the fixture because the hooks installed in SetUp are lambdas
// without captures, which can reach only objects of static storage. SetUp empties both, so no test
// sees the paths of an earlier one.
std::vector<std::string> openedDocuments;
std::vector<std::string> shownFolders;

struct HelpMenuTest : ::testing::Test {
    TextControlFixtures::BasicTextEditor<ComEngine, ButtonFixtures::CommandViewMan> editor{{0, 0, 400, 300}};
    QV_ProcessDescription description;
    QV_View_Button* button = nullptr;

    void SetUp() override {
        std::strcpy(description.manufacturer, "vost");
        std::strcpy(description.main, "P");
        std::strcpy(description.sub, "Q");
        // Major, minor and patch take one byte each from bit 16 downwards; this value is the
        // "version: 1.2.3" expected in the copied build information.
        description.Version = (1 << 16) | (2 << 8) | 3;
        editor.host.setProcessDescription(&description);
        button = editor.make<QV_View_Button>("Button On-Off", {10, 10, 26, 12});
        // The button's name doubles as the address its site entry opens. "help" is no web address,
        // so that entry hands on "(null)" unless a test renames the button.
        button->setName("help");
        button->setActionId(QV_View_Button::kWebAction);
        openedDocuments.clear();
        shownFolders.clear();
        // The comma expression stores the path and then yields true, so the caller sees a
        // successful open while nothing is started on the desktop.
        QV_HelpProduct::openDocument = [](const fs::path& p) { return openedDocuments.push_back(p.string()), true; };
        QV_HelpProduct::showFolder = [](const fs::path& p) { return shownFolders.push_back(p.string()), true; };
        // The overload with an error code does not throw. Each test must begin without the folder,
        // because several of them depend on which files exist, and one on the folder being absent.
        boost::system::error_code error;
        fs::remove_all(documentationFolder(), error);
    }
    // The three names must equal those put into the description in SetUp; otherwise the tests
    // would fill one folder while the button searches another. The result is dereferenced
    // unchecked, so the look-up has to succeed.
    fs::path documentationFolder() const {
        return *QV_FilesystemSupport::findDirectory(12, 1, "vost", "P", "Q", 2);
    }
    // An empty list creates the folder and nothing in it. Each stream is a temporary that closes
    // at the end of its statement, so the file is complete before the button looks for it.
    void makeDocuments(std::initializer_list<const char*> names) {
        fs::create_directories(documentationFolder());
        for (const char* name : names) std::ofstream(fs::path(documentationFolder() / name).string()) << "pdf";
    }
    // Opens the help menu with the modifiers and chooses the entry (none: only looks).
    void press(uint32_t modifiers, const std::string& pick = {}) {
        editor.host.pick = pick;
        button->mouseDown({12, 12}, modifiers);
    }
    std::string clipboardText() {
        return editor.host.getClipboard().getString(QV_Clipboard::kText).value_or("(none)");
    }
    // Runs a numbered command without opening a menu. The id holds the entry number from bit 16
    // upwards and the action kind below it, and the true argument marks the entry as chosen.
    bool command(int entry, void* data = nullptr) {
        QV_MenuItemRecord record;
        record.id = (entry << 16) | QV_View_Button::kActionKind;
        record.data = data;
        return button->performMenuCommand({0, 0}, 0, true, &record);
    }
};

TEST_F(HelpMenuTest, ShiftPutsTheCopiesFirstAndThePressDispatchesNothing) {
    const std::string site = QV_HelpProduct::webAddresses().siteText;
    press(0);
    EXPECT_EQ(editor.host.texts(), (std::vector<std::string>{site, "Docs Folder", "Support Forum",
                                                                "vost on Social Media", "vost on YouTube",
                                                                "Install Soundset..."}));
    // The button carries an action id, yet opening the menu without choosing anything must not
    // send that action.
    EXPECT_TRUE(editor.host.commands.empty());
    press(QV_Keys::kShift);
    const std::vector<std::string> texts = editor.host.texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Copy Build Information");
    EXPECT_EQ(texts[1], "Copy Commit Full SHA1");
    EXPECT_EQ(texts[2], site);
    // The record of shown items includes separators while texts() leaves them out. That is why
    // index 2 is the separator here but the site entry in the texts above.
    ASSERT_GE(editor.host.shown.size(), 3u);
    EXPECT_TRUE(editor.host.shown[2].separator());
}

TEST_F(HelpMenuTest, CopiesTheBuildIdentifiersAsText) {
    const QV_HelpProduct::BuildInfo& build = QV_HelpProduct::buildInfo();
    press(QV_Keys::kShift, "Copy Build Information");
    EXPECT_EQ(clipboardText(), std::string("product: P plugin: Q version: 1.2.3 branch: HEAD hash: ") +
                                   build.shortCommit + " (" + build.fullCommit + ")");
    // The short form has 10 characters; the full one has 40, the length of a SHA-1 in hexadecimal
    // digits.
    EXPECT_EQ(std::strlen(build.shortCommit), 10u);
    EXPECT_EQ(std::strlen(build.fullCommit), 40u);
    press(QV_Keys::kShift, "Copy Commit Full SHA1");
    EXPECT_EQ(clipboardText(), build.fullCommit);

    const struct {
        int entry;
        std::string text;
    } copies[] = {{624, build.shortCommit}, {625, build.fullCommit}, {626, std::to_string(build.buildNumber)},
                  {627, "HEAD"}};
    // Every copy replaces the clipboard's text, and neighbouring entries expect different texts,
    // so a command that copied nothing would leave the previous text and fail.
    for (const auto& copy : copies) {
        command(copy.entry);
        EXPECT_EQ(clipboardText(), copy.text) << copy.entry;
    }
}

TEST_F(HelpMenuTest, UserGuideOnlyWhenTheFolderNamesOneClearly) {
    // A guide named after the plug-in ("Q") wins over any number of others. Without it, a single
    // "... user guide.pdf" is accepted, but two are ambiguous and give no entry, as does a folder
    // without a guide.
    const struct {
        std::initializer_list<const char*> files;
        const char* guide;  // null: no entry
    } cases[] = {
        {{"Q user guide.pdf", "Old user guide.pdf", "Other user guide.pdf"}, "Q user guide.pdf"},
        {{"Old user guide.pdf", "Other user guide.pdf"}, nullptr},
        {{"Old user guide.pdf", "readme.txt"}, "Old user guide.pdf"},
        {{"readme.txt"}, nullptr},
    };
    for (const auto& c : cases) {
        fs::remove_all(documentationFolder());
        makeDocuments(c.files);
        // Asked directly as well as through the menu, so that the search, the listed entry and the
        // opened path are shown to agree.
        const std::optional<fs::path> found = button->findUserGuide();
        press(0);
        const bool listed = editor.host.find("User Guide") != nullptr;
        if (!c.guide) {
            EXPECT_FALSE(found);
            EXPECT_FALSE(listed);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->filename().string(), c.guide);
        EXPECT_TRUE(listed);
        // An earlier case may have opened a guide already, and the comparison below wants this
        // case's path alone.
        openedDocuments.clear();
        press(0, "User Guide");
        EXPECT_EQ(openedDocuments, std::vector<std::string>{found->string()});
    }
}

TEST_F(HelpMenuTest, DocsFolderShowsOnlyAnExistingFolderAndIsNeverCreated) {
    press(0, "Docs Folder");
    // The numbered command must behave like the menu entry while the folder is missing: nothing is
    // shown, and nothing is created on the way.
    command(621);
    EXPECT_TRUE(shownFolders.empty());
    EXPECT_FALSE(fs::exists(documentationFolder()));
    makeDocuments({});
    press(0, "Docs Folder");
    EXPECT_EQ(shownFolders, std::vector<std::string>{documentationFolder().string()});
}

TEST_F(HelpMenuTest, TheSiteEntryOpensTheButtonsOwnWebAddressOnly) {
    // Only the name with a web scheme is handed on. For the others the command is still sent once,
    // with "(null)" as its address, so the receiver has to cope with that text.
    const struct {
        const char* name;
        const char* address;
    } cases[] = {{"https://example.org", "https://example.org"}, {"ftp://x", "(null)"}, {"help", "(null)"}};
    for (const auto& c : cases) {
        button->setName(c.name);
        editor.host.commands.clear();
        press(0, QV_HelpProduct::webAddresses().siteText);
        ASSERT_EQ(editor.host.commands.size(), 1u) << c.name;
        EXPECT_EQ(editor.host.commands[0].first, QV_View_Button::kWebAction);
        EXPECT_EQ(editor.host.commands[0].second, c.address) << c.name;
    }
    // The editor itself opens only web and mail addresses.
    EXPECT_FALSE(editor.host.QV_ViewMan::openWebAddress("ftp://x"));
}

TEST_F(HelpMenuTest, NumberedCommandsHandOnOnlyTheCopiesAndSoundsetInstall) {
    EXPECT_TRUE(command(617));
    ASSERT_EQ(editor.host.commands.size(), 1u);
    EXPECT_EQ(editor.host.commands[0].second, QV_HelpProduct::webAddresses().forum);
    EXPECT_TRUE(command(622));
    EXPECT_EQ(editor.engine.coms, std::vector<std::string>{"AudioMan|create report|for me"});
    // With the chosen argument false the call still returns true, but it sends nothing: the count
    // of commands stays at the one from entry 617.
    QV_MenuItemRecord notChosen;
    notChosen.id = (616 << 16) | QV_View_Button::kActionKind;
    EXPECT_TRUE(button->performMenuCommand({0, 0}, 0, false, &notChosen));
    EXPECT_EQ(editor.host.commands.size(), 1u);
}

TEST_F(HelpMenuTest, InstallSoundsetAsksForAnArchiveAndKeepsNoReceiverWhenCancelled) {
    Platform::AppKit::QueuedOpenPanel panel;
    Platform::AppKit::setOpenPanelProvider(&panel);
    // The answer is queued ahead of the action that asks for it. One cancel is needed for each of
    // the two routes, the menu entry and command 623.
    panel.queueCancel();
    press(0, "Install Soundset...");
    panel.queueCancel();
    command(623);
    // The panel is a local object, so the provider is taken away before it dies. This comes ahead
    // of the ASSERT because a failing ASSERT leaves the function at once.
    Platform::AppKit::setOpenPanelProvider(nullptr);
    ASSERT_EQ(panel.requests().size(), 2u);
    EXPECT_EQ(panel.requests()[0].message, "Select a Soundset");
    EXPECT_EQ(panel.requests()[1].message, "Select a Soundset");
    EXPECT_EQ(editor.host.getArchiveReceiver(), nullptr);
}

}  // namespace

}  // namespace HelpMenuTests
