/*
 * Feeds prepared answers to the open panel in place of a user and checks what runOpenPanel
 * returns, logs and asks for. Each answer is queued before the call that uses it, and the queue
 * keeps the requests for inspection.
 */
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AppKit/OpenPanel.h"
#include "QV_Files/EditorServices/QV_OpenPanel.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Installs a queue of answers for the test's lifetime.
struct QueuedPanel {
    // The provider is set as a plain pointer to the member, so the destructor takes it back before
    // the queue is gone.
    QueuedPanel() { Platform::AppKit::setOpenPanelProvider(&queue); }
    ~QueuedPanel() { Platform::AppKit::setOpenPanelProvider(nullptr); }
    Platform::AppKit::QueuedOpenPanel queue;
};

}  // namespace

TEST(OpenPanel, OffersTheExtensionsWithoutTheirDotAndChecksTheAnswer) {
    TempFolder temp;
    const std::string preset = temp.file("Bass.kfp");
    const std::string notes = temp.file("notes.txt");
    std::ofstream(preset) << "x";
    std::ofstream(notes) << "x";
    // A folder with the right extension shows that the name alone is not enough.
    boost::filesystem::create_directory(temp.file("Folder.kfp"));
    const std::vector<std::string> kfp{".kfp"};

    struct Case {
        std::optional<std::vector<std::string>> extensions;
        std::optional<std::string> answer;  // none: cancel
        bool chosen;
        const char* log;
    } cases[] = {
        {kfp, preset, true, nullptr},
        {kfp, std::nullopt, false, nullptr},
        {std::nullopt, notes, true, nullptr},  // no list: any file
        {kfp, notes, false, "is not a file of the kinds offered"},
        {kfp, temp.file("Gone.kfp"), false, "is not an existing file"},
        {kfp, temp.file("Folder.kfp"), false, "is not an existing file"},
        {std::vector<std::string>{".kfp", ".txt"}, notes, true, nullptr},
    };
    QueuedPanel panel;
    for (const Case& c : cases) {
        if (c.answer) panel.queue.queuePath(*c.answer);
        else panel.queue.queueCancel();
        LogCapture log;
        const std::optional<std::string> path = runOpenPanel("Open a preset", {"Presets", c.extensions}, std::nullopt);
        // A rejected answer looks to the caller just like a cancel: both give no path, and only
        // the log tells them apart.
        EXPECT_EQ(path, c.chosen ? c.answer : std::nullopt) << c.answer.value_or("cancel");
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log)) << log.text();
        }
        const Platform::AppKit::OpenPanelRequest& asked = panel.queue.requests().back();
        EXPECT_EQ(asked.message, "Open a preset");
        std::vector<std::string> types;
        // Extensions go in as ".kfp" and must reach the panel as "kfp"; with no list the panel
        // gets an empty one.
        for (const std::string& extension : c.extensions.value_or(std::vector<std::string>{}))
            types.push_back(extension.substr(1));
        EXPECT_EQ(asked.allowedTypes, types);
    }

    // The start folder is a path; a file URL is decoded. Nothing queued: nothing chosen.
    LogCapture log;
    // The queue is empty from here on, yet the request is still recorded, so its start folder can
    // be checked: %20 arrives as a space.
    EXPECT_EQ(runOpenPanel("m", {"", kfp}, std::string("file:///tmp/My%20Presets")), std::nullopt);
    EXPECT_EQ(panel.queue.requests().back().directory, std::optional<std::string>("/tmp/My Presets"));
    EXPECT_TRUE(log.contains("open panel: no answer queued")) << log.text();
    // The result does not matter here; a plain path must reach the panel unchanged.
    runOpenPanel("m", {"", kfp}, std::string("/home/user/Presets"));
    EXPECT_EQ(panel.queue.requests().back().directory, std::optional<std::string>("/home/user/Presets"));
}
