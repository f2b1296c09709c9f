// Two instances writing one preset folder. The other instance acts at the one moment that matters, told by the
// file layer's steps, so each case happens on every run instead of now and then.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/QV_Files/Archives/ArchiveJobFixtures.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/Tags/QV_MetaBlockWriter.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/PresetList/QV_PresetStateFile.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace preset_write_race {

namespace fs = boost::filesystem;
using FileFixtures::readFile;
using FileFixtures::writeFile;
using Step = QV_ReplacingFile::Step;

std::vector<uint8_t> savedPreset(int version) {
    const std::string text = "/*@Meta\nAuthor:\n'saver'\n\n*/\n#version " + std::to_string(version) + "\npatch";
    return {text.begin(), text.end()};
}

size_t entriesIn(const fs::path& folder) {
    return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// One byte at a time between the two processes; a closed end reads as 0.
class Channel {
public:
    Channel() { EXPECT_EQ(::pipe(fd_), 0); }
    ~Channel() {
        ::close(fd_[0]);
        ::close(fd_[1]);
    }
    void send(char c) { EXPECT_EQ(::write(fd_[1], &c, 1), 1); }
    char receive() {
        char c = 0;
        return ::read(fd_[0], &c, 1) == 1 ? c : 0;
    }

private:
    int fd_[2] = {-1, -1};
};

// Ends the other process however the test ends.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

class OnStep {
public:
    explicit OnStep(std::function<void(const Step&)> action) { QV_ReplacingFile::setObserverForTesting(std::move(action)); }
    ~OnStep() { QV_ReplacingFile::setObserverForTesting(nullptr); }
};

// The tagging instance reads the preset and is about to put its rewrite in place when the saving instance saves:
// every round, the rewrite must find the new save, read it again and keep it.
TEST(PresetWriteRace, AMetaRewriteNeverUndoesASaveOfAnotherProcess) {
    constexpr int kRounds = 20;
    TempFolder temp;
    const std::string path = temp.file("P.kfp");
    ASSERT_TRUE(ModulePresetList::writeStateFile(path, savedPreset(0)));
    Channel toSaver;
    Channel toTagger;
    const pid_t tagger = ::fork();
    ASSERT_GE(tagger, 0);
    if (tagger == 0) {
        bool paused = false;
        QV_ReplacingFile::setObserverForTesting([&](const Step& step) {
            if (step.kind != Step::LockFolder || paused) return;
            paused = true;
            toSaver.send('r');
            toTagger.receive();
        });
        for (int round = 1; round <= kRounds; ++round) {
            paused = false;
            QV_Presets::MetaData meta;
            meta.author = "tagger " + std::to_string(round);
            const bool rewritten = QV_Presets::rewriteMetaData(path, meta, static_cast<const QV_Tags::Description*>(nullptr));
            toSaver.send(rewritten ? 'y' : 'n');
        }
        ::_exit(0);
    }
    ChildGuard guard{tagger};
    int undone = 0;
    for (int round = 1; round <= kRounds; ++round) {
        ASSERT_EQ(toSaver.receive(), 'r') << "round " << round;
        ASSERT_TRUE(ModulePresetList::writeStateFile(path, savedPreset(round)));
        toTagger.send('g');
        EXPECT_EQ(toSaver.receive(), 'y') << "round " << round;
        const std::string text = readFile(path);
        undone += text.find("#version " + std::to_string(round) + "\n") == std::string::npos;
        EXPECT_NE(text.find("'tagger " + std::to_string(round) + "'"), std::string::npos) << text;
    }
    EXPECT_EQ(undone, 0) << "acknowledged saves undone in " << kRounds << " rounds";
    EXPECT_EQ(entriesIn(temp.path()), 1u) << "no temporary file is left";
}

// A rewrite that loses to other writers on every attempt gives up with a clear error instead of waiting for ever.
TEST(PresetWriteRace, ARewriteThatKeepsLosingFailsClearly) {
    TempFolder temp;
    const std::string path = temp.file("P.kfp");
    ASSERT_TRUE(ModulePresetList::writeStateFile(path, savedPreset(0)));
    int saves = 0;
    bool saving = false;
    OnStep otherInstance([&](const Step& step) {
        if (step.kind != Step::LockFolder || saving) return;
        saving = true;
        EXPECT_TRUE(ModulePresetList::writeStateFile(path, savedPreset(++saves)));
        saving = false;
    });
    LogCapture log;
    QV_Presets::MetaData meta;
    meta.author = "tagger";
    EXPECT_FALSE(QV_Presets::rewriteMetaData(path, meta, static_cast<const QV_Tags::Description*>(nullptr)));
    EXPECT_TRUE(log.contains("was changed by another writer on each of 5 attempts")) << log.text();
    EXPECT_NE(readFile(path).find("#version " + std::to_string(saves) + "\n"), std::string::npos);
}

// Another instance takes the name after the caller found it free and before the rename: its file stays, the
// writer fails and leaves nothing behind.
TEST(PresetWriteRace, ANameTakenJustBeforeTheRenameIsNeverOverwritten) {
    struct Case {
        const char* name;
        const char* target;
        std::function<bool(TempFolder&)> write;
    };
    const Case cases[] = {
        {"save onto a free name", "New.kfp",
         [](TempFolder& temp) { return QV_PresetStateFile::write(temp.file("New.kfp"), savedPreset(1), true); }},
        {"rename of a preset", "Renamed.kfp",
         [](TempFolder& temp) {
             writeFile(temp.file("Old.kfp"), "mine");
             boost::system::error_code error;
             const bool renamed = QV_ReplacingFile::renameToFreeName(temp.file("Old.kfp"), temp.file("Renamed.kfp"), error);
             EXPECT_EQ(error.value(), renamed ? 0 : EEXIST);
             EXPECT_EQ(readFile(temp.file("Old.kfp")), "mine");
             return renamed;
         }},
        {"backup before a save", "Kept.kfp.bak",
         [](TempFolder& temp) {
             writeFile(temp.file("Kept.kfp"), "mine");
             const bool failed = ModulePresetList::moveToBackup(temp.file("Kept.kfp")).failed;
             EXPECT_EQ(readFile(temp.file("Kept.kfp")), "mine");
             return !failed;
         }},
        {"unpack into a free folder", "Set",
         [](TempFolder& temp) {
             ArchiveJobFixtures::writeZip(temp.file("Set.zip"), {{"a.kfp", "new"}});
             return QV_FileArchive::unpackSynced(temp.file("Set.zip"), temp.file("Set"), false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string target = temp.file(c.target);
        OnStep otherInstance([&](const Step& step) {
            if (step.kind == Step::RenameToFreeName && fs::path(step.target) == target) writeFile(target, "theirs");
        });
        LogCapture log;
        EXPECT_FALSE(c.write(temp));
        EXPECT_EQ(readFile(target), "theirs");
        for (fs::directory_iterator entry(temp.path()), end; entry != end; ++entry)
            EXPECT_FALSE(QV_ReplacingFile::isTemporaryName(entry->path().filename().string()) ||
                         entry->path().filename().string().front() == '.')
                << entry->path();
    }
}

}  // namespace preset_write_race
