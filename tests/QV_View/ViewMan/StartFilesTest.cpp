// A start reads files the user's own programs can put something else in the place of: a named pipe made there (by
// any program, or by a sync or backup tool that restores special files) or a folder. Each reader of the start goes
// on without reading it and says so; none waits in the open for a writer that never comes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Platform/CoreGraphics/PngDecoder.h"
#include "Platform/CoreText/Font.h"
#include "Platform/Foundation/StandardFolders.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/Database/QV_MetaBlockReader.h"
#include "QV_Files/Sqlite/QV_Sqlite.h"
#include "QV_Files/Tags/QV_SmallTextFile.h"
#include "QV_View/SVG/SvgImage.h"
#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "VoxarumFrame/Filesystem/QV_StartFile.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "tests/VoxarumFrame/Midi/PreferenceFixtures.h"

namespace StartFilesTests {

namespace {

// Collects what a reader said: its log, and the text of what it threw.
template <typename Read>
std::string said(Read read) {
    LogCapture log;
    std::string thrown;
    try {
        read();
    } catch (const std::exception& e) {
        thrown = e.what();
    }
    return log.text() + thrown;
}

struct StartRead {
    const char* what;
    // Where the reader looks, in the test's folder (or the maker's folder of the preferences).
    std::function<std::string()> path;
    // Reads as the start does; answers what the reader said of the file (log lines, its error).
    std::function<std::string(const std::string& path)> read;
};

// Runs the read on a thread of its own and answers whether it waited in the open of the named pipe. A reader that
// has not come back within the grace time is looked at through the pipe: a writer's open that does not wait succeeds
// only while a reader holds the pipe open, and a reader that opens without waiting lets go of it at once. Opening the
// writer's end also lets a waiting reader go on, so the read always ends and the thread is joined.
bool waitsInTheOpen(const std::string& pipe, const std::function<void()>& read) {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::thread reader([&] {
        read();
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        ended.notify_all();
    });
    bool waited = false;
    {
        std::unique_lock<std::mutex> guard(lock);
        ended.wait_for(guard, std::chrono::seconds(10), [&] { return done; });
        while (!done) {
            guard.unlock();
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                waited = true;
                ::close(writer);
            }
            guard.lock();
            ended.wait_for(guard, std::chrono::milliseconds(100), [&] { return done; });
        }
    }
    reader.join();
    return waited;
}

class StartFiles : public ::testing::Test {
protected:
    PreferenceFixtures::MakersFolder maker_;
    TempFolder folder_;
    PreferenceFixtures::FakeParameterProvider provider_{{}, {}};
};

}  // namespace

TEST_F(StartFiles, ANamedPipeOrAFolderAtAStartPathIsRefusedWithoutWaiting) {
    const auto at = [this](const char* name) { return [this, name] { return folder_.file(name); }; };
    const StartRead reads[] = {
        {"preferences", [this] { return maker_.file("com.Maker.Sub.Preferences.txt").string(); },
         [this](const std::string&) {
             struct Storage : QV_IPreferencesStorage {
                 void setPreference(const char*, const char*, const char*, int, int, bool) override {}
                 const char* getPreference(const char*, const char*, int) override { return nullptr; }
                 void setAuthor(const char*) override {}
             } storage;
             return said([&] { QV_Preferences::loadPreferences(maker_.description, storage); });
         }},
        {"MIDI assignments", at("com.Maker.Sub.midiassign.txt"),
         [this](const std::string& path) {
             MidiAssignMap map;
             return said([&] { map.readFile(path, &provider_); });
         }},
        {"locale", at("en.krl-locale"),
         [](const std::string& path) {
             QV_FileArchive::ZIP::Reader reader;
             return said([&] { reader.load(path, QV_FileArchive::Reader::Archive, {}); });
         }},
        {"skin script, patch (mapped)", at("Pindra3.txt"),
         [](const std::string& path) { return said([&] { QV_FileView::FileMap map(path); }); }},
        {"skin text (read whole)", at("Pindra3default.txt"),
         [](const std::string& path) { return said([&] { QV_StartFile::read(path); }); }},
        {"skin image", at("Knob.png"),
         [](const std::string& path) {
             std::string reason;
             Platform::CoreGraphics::decodePngFile(path, &reason);
             return reason;
         }},
        {"skin font", at("Font.ttf"),
         [](const std::string& path) {
             std::string reason;
             Platform::CoreText::Font::createFromFile(path, &reason);
             return reason;
         }},
        {"skin drawing", at("Icon.svg"), [](const std::string& path) { return said([&] { Svg::parseFile(path); }); }},
        {"tags definitions", at("tags.json"),
         [](const std::string& path) { return said([&] { QV_FileView::readSmallFile(path); }); }},
        {"tags and presets database", at("tags.db"),
         [](const std::string& path) { return said([&] { QV_Sqlite::Database database(path.c_str()); }); }},
        {"preset in a scan", at("Lead.kfp"),
         [](const std::string& path) { return said([&] { QV_Presets::MetaBlockReader().read(path); }); }},
    };
    for (const StartRead& r : reads) {
        SCOPED_TRACE(r.what);
        const std::string path = r.path();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        std::string text;
        EXPECT_FALSE(waitsInTheOpen(path, [&] { text = r.read(path); })) << "the start waited at " << path;
        EXPECT_NE(text.find("a named pipe"), std::string::npos) << text;
        std::filesystem::remove(path);

        std::filesystem::create_directory(path);
        EXPECT_NE(r.read(path).find("a folder"), std::string::npos);
        std::filesystem::remove(path);
    }
}

}  // namespace StartFilesTests
