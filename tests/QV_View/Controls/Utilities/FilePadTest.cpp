// The file pad: which port a path goes to, drops and pastes of WAV files, the menu's entries, the open panel and
// the sample folder, and the colour it shows.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cstring>
#include <fstream>

#include "Platform/AppKit/OpenPanel.h"
#include "QV_View/Controls/Utilities/QV_FilePad.h"
#include "VoxarumFrame/Filesystem/QV_StandardFolders.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/LogCapture.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"

namespace FilePadTests {

namespace fs = boost::filesystem;

namespace {

// Text parameters that keep what the pad sends them.
class PathEngine : public TextControlFixtures::TextEngine {
public:
    // The base class sees the value first. The pointer is read as a C string just for ids that are
    // already in texts, so a value sent to another parameter is never taken for text and adds no
    // entry.
    void view_setParameter(int index, const void* value) override {
        TextEngine::view_setParameter(index, value);
        if (texts.count(index) != 0) texts[index] = static_cast<const char*>(value);
    }
};

class PadViewMan : public MenuPicking::PickingViewMan {
public:
    using PickingViewMan::PickingViewMan;
    // Setting blocked makes the host report the preset database as not ready, which is how a test
    // gets the pad to refuse a drop.
    bool presetListDatabaseReady(ModulePresetList*) override { return !blocked; }
    bool blocked = false;
};

// Installs its own queue as the open panel provider for as long as it lives. The destructor has to
// reset the provider, or it would go on pointing at a destroyed queue in later tests.
struct QueuedPanel {
    QueuedPanel() { Platform::AppKit::setOpenPanelProvider(&queue); }
    ~QueuedPanel() { Platform::AppKit::setOpenPanelProvider(nullptr); }
    Platform::AppKit::QueuedOpenPanel queue;
};

QV_Clipboard::Item wavItem(const std::string& path) {
    QV_Clipboard::Item item;
    item.addPath(fs::path(path), QV_Clipboard::kWav_Audio);
    return item;
}

// Holds one pad with its editor. A test first calls bind to give the pad ports, then acts through
// drop or press, and reads the outcome with text.
struct FilePadTest : ::testing::Test {
    TextControlFixtures::BasicTextEditor<PathEngine, PadViewMan> editor;
    QV_ProcessDescription description;
    QV_FilePad* pad = nullptr;

    void SetUp() override {
        // These three names are the ones folder passes to findDirectory, so the two must be
        // changed together for the tests to prepare the directory the pad looks in.
        std::strcpy(description.manufacturer, "vost");
        std::strcpy(description.main, "Pad");
        std::strcpy(description.sub, "Pad");
        editor.host.setProcessDescription(&description);
        pad = editor.make<QV_FilePad>("FilePad", {10, 10, 64, 64});
    }
    // Text parameters on the ports 0 .. count - 1 of the pad with the texts given (ids firstId + port).
    void bind(std::vector<std::string> texts, QV_FilePad* target = nullptr, int32_t base = 100) {
        // text adds its port number to this base, so it reads the parameters of the latest bind,
        // whichever pad that was for.
        firstId = base;
        for (size_t port = 0; port < texts.size(); ++port) {
            const int32_t id = base + int32_t(port);
            QV_ParameterInfo* parameter =
                editor.engine.addText("Pad", id, ("F" + std::to_string(id)).c_str(), 1024, texts[port]);
            (target ? target : pad)->connectParameterPort(int(port), parameter);
        }
    }
    std::string text(int port) { return editor.engine.texts[firstId + port]; }
    int32_t firstId = 100;
    // The result of findDirectory is dereferenced unchecked, so this needs a kind and domain for
    // which a directory is found. The tests create the directory themselves afterwards.
    fs::path folder(int kind, int domain) {
        return *QV_FilesystemSupport::findDirectory(unsigned(kind), domain, "vost", "Pad", "Pad", 2);
    }
    // Every path becomes a clipboard item of its own in a single session, so several paths make
    // one drop, not several.
    bool drop(std::initializer_list<std::string> paths) {
        QV_DragDrop::Session session;
        for (const std::string& path : paths) session.getClipboard()->addItem(wavItem(path));
        return pad->performDrop(&session);
    }
    // The pick is stored before the click because the menu is opened and answered inside
    // mouseDown. An empty pick just lists the entries, which stay readable in the host.
    void press(const std::string& pick = {}) {
        editor.host.pick = pick;
        pad->mouseDown({20, 20}, 0);
    }
};

TEST_F(FilePadTest, APathGoesToTheFirstEmptyBoundPortElseTheLast) {
    const struct {
        std::vector<std::string> texts;
        int target;
    } cases[] = {
        {{"a.wav", "b.wav", "", ""}, 2},
        {{"a.wav", "b.wav", "c.wav", "d.wav"}, 3},
        {{}, 0},
        {{"a", "b", "c", "d", "e", "f", "g", "h"}, 7},
        {{"a", "b", "c", "d", "e", "f", "g", ""}, 7},
    };
    int32_t base = 200;
    for (const auto& c : cases) {
        auto* fresh = editor.make<QV_FilePad>("FilePad", {100, 10, 64, 64});
        bind(c.texts, fresh, base);
        // No case binds more than eight texts, so steps of ten keep the parameter ids of the pads
        // apart.
        base += 10;
        EXPECT_EQ(fresh->targetPort(), c.target) << c.texts.size();
    }
    // Back to the fixture's own pad and ids from 100. All four ports are taken, so the drop
    // replaces the text of port 3.
    bind({"a.wav", "b.wav", "c.wav", "d.wav"});
    EXPECT_TRUE(drop({"/s/new.wav"}));
    EXPECT_EQ(text(3), "/s/new.wav");
}

TEST_F(FilePadTest, DroppedFilesFillSuccessivePortsAndLongPathsAreCut) {
    bind({"", "", "", ""});
    LogCapture log;
    EXPECT_TRUE(drop({"/s/one.wav", "/s/two.wav", "/s/three.wav"}));
    EXPECT_EQ(text(0), "/s/one.wav");
    EXPECT_EQ(text(1), "/s/two.wav");
    EXPECT_EQ(text(2), "/s/three.wav");
    EXPECT_EQ(log.count("Drop: "), 3u);
    // One slash and 599 letters make 600 characters, of which the first 510 are kept. Ports 0 to 2
    // are full by now, so the path lands in port 3.
    const std::string longPath = "/" + std::string(599, 'x');
    EXPECT_TRUE(drop({longPath}));
    EXPECT_EQ(text(3), longPath.substr(0, 510));
    EXPECT_TRUE(log.contains("cut to 510"));

    LogCapture none;
    QV_DragDrop::Session textOnly;
    QV_Clipboard::Item item;
    item.addString("words", QV_Clipboard::kText);
    textOnly.getClipboard()->addItem(std::move(item));
    EXPECT_FALSE(pad->performDrop(&textOnly));
    EXPECT_TRUE(none.contains("No Wav files in clipboard..."));

    // Port 3 is full and last, so a drop that got through would overwrite it. Finding the old text
    // there shows that nothing was sent.
    editor.host.blocked = true;
    EXPECT_FALSE(drop({"/s/late.wav"}));
    EXPECT_EQ(text(3), longPath.substr(0, 510));
}

TEST_F(FilePadTest, ColourFollowsTheDragAndTheLastPath) {
    bind({"", ""});
    using Fill = QV_FilePad::Fill;
    const auto is = [](Fill f, Fill want) { return f.r == want.r && f.g == want.g && f.b == want.b && f.a == want.a; };
    const Fill black{0, 0, 0, 1}, grey{0.7f, 0.7f, 0.7f, 1}, green{0, 1, 0, 1}, red{1, 0, 0, 1};
    EXPECT_TRUE(is(pad->fillColour(), black));
    QV_DragDrop::Session wav;
    wav.getClipboard()->addItem(wavItem("/s/a.wav"));
    EXPECT_EQ(pad->dragUpdated(&wav).mMessage, "Load Sample");
    EXPECT_TRUE(is(pad->fillColour(), green));
    QV_DragDrop::Session empty;
    // A session without WAV files is refused with operation 0, and the pad turns red until the
    // drag leaves.
    const QV_DragDrop::Info refused = pad->dragUpdated(&empty);
    EXPECT_EQ(refused.mMessage, "Not Allowed");
    EXPECT_EQ(refused.mOperation, 0);
    EXPECT_TRUE(is(pad->fillColour(), red));
    pad->dragExited(&empty);
    // Nine characters leave the pad black and ten turn it grey: the colour depends on the length
    // of the last path, not on whether a port holds text.
    pad->sendPath("123456789");
    EXPECT_TRUE(is(pad->fillColour(), black));
    pad->sendPath("1234567890");
    EXPECT_TRUE(is(pad->fillColour(), grey));
    // Clear empties both ports, not just the one filled last, and takes the colour back to black.
    press("Clear");
    EXPECT_TRUE(is(pad->fillColour(), black));
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(1), "");
}

TEST_F(FilePadTest, MenuOffersPasteOnlyForWavFilesAndSendsEachOne) {
    bind({"", "", ""});
    // Nothing is on the clipboard yet, so Paste is missing from the list. It comes first once WAV
    // items are there.
    press();
    EXPECT_EQ(editor.host.texts(), (std::vector<std::string>{"Clear", "Pick File"}));
    editor.host.getClipboard().addItem(wavItem("/s/p1.wav"));
    editor.host.getClipboard().addItem(wavItem("/s/p2.wav"));
    LogCapture log;
    press("Paste");
    EXPECT_EQ(editor.host.texts(), (std::vector<std::string>{"Paste", "Clear", "Pick File"}));
    EXPECT_EQ(text(0), "/s/p1.wav");
    EXPECT_EQ(text(1), "/s/p2.wav");
    EXPECT_TRUE(log.contains("Paste: /s/p2.wav"));
}

TEST_F(FilePadTest, PickFileStartsInTheWavetablesFolderOnlyWhenItExists) {
    bind({""});
    QueuedPanel panel;
    LogCapture log;
    // The folder has not been created yet, so the command is logged but no panel is requested.
    press("Pick File");
    EXPECT_TRUE(panel.queue.requests().empty());
    EXPECT_TRUE(log.contains("Pick File..."));

    const fs::path wavetables = folder(15, 0);
    fs::create_directories(wavetables);
    const std::string chosen = (wavetables / "Chosen.wav").string();
    std::ofstream(chosen) << "RIFF";
    // The answer has to be queued before the click, since the panel is asked for and answered
    // during it. Cancelling still records a request but leaves the port empty.
    panel.queue.queueCancel();
    press("Pick File");
    ASSERT_EQ(panel.queue.requests().size(), 1u);
    EXPECT_EQ(panel.queue.requests()[0].message, "Select a Sample");
    EXPECT_EQ(panel.queue.requests()[0].allowedTypes, std::vector<std::string>{"wav"});
    EXPECT_EQ(panel.queue.requests()[0].directory, wavetables.string());
    EXPECT_EQ(text(0), "");
    panel.queue.queuePath(chosen);
    press("Pick File");
    EXPECT_EQ(text(0), chosen);
}

TEST_F(FilePadTest, SampleEntriesOnlyWithTheAttribute) {
    bind({""});
    const fs::path samples = folder(27, 1);
    fs::create_directories(samples);
    std::ofstream((samples / "Kick.wav").string()) << "RIFF";
    press();
    EXPECT_EQ(editor.host.find("Kick"), nullptr);
    pad->useSampleFolder = true;
    // The entry shows the file name without its extension, while the port receives the full path.
    press("Kick");
    EXPECT_NE(editor.host.find("Kick"), nullptr);
    EXPECT_EQ(text(0), (samples / "Kick.wav").string());
}

}  // namespace

}  // namespace FilePadTests
