// Two processes on one preset library, each an instance of the product: the one that owns the library rescans it,
// both save new presets, save over their presets and mark them, for a bounded time. Afterwards a restart checks
// that every saved preset has its row and its last mark, that every scan finished, and that no failure of
// "database is locked" reached either instance.
//   preset_library_trial [--seconds N] [--folder DIR]      exit 0 = nothing lost
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using QV_Presets::Database;

struct Library {
    std::string dir;
    std::string presets() const { return dir + "/Presets"; }
    std::string database() const { return dir + "/Test_Presets.presetsdb"; }
    std::string tags() const { return dir + "/Test_Presets.tags"; }
    std::string preset(const std::string& name) const { return presets() + "/" + name + ".kfp"; }

    // Opens as a plug-in start does and follows the timer until the library can be used.
    std::unique_ptr<Database> open() const {
        auto d = std::make_unique<Database>(database());
        d->addRootFolder("/User", presets());
        d->initialize(tags(), dir + "/none.nksmap", false, false, false);
        for (int tick = 0; tick < 6000 && !ready(*d); ++tick) {
            d->getImpl().timerTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return d;
    }
    static bool ready(Database& d) { return d.getImpl().state == Database::Ready && !d.getImpl().scanRunning; }
};

void writePreset(const std::string& path, int version) {
    std::ofstream(path) << "/*@Meta\nAuthor:\n'trial'\n\n*/\n#patch " << version << "\n";
}

struct Counts {
    int scans = 0, unfinishedScans = 0, saves = 0, savesOver = 0, marks = 0, failures = 0, refusals = 0;
};

// One instance: works until the deadline, then writes what it did and what it expects to find.
int runInstance(const Library& lib, int index, double seconds) {
    LogCapture log;
    auto d = lib.open();
    Database::Impl& impl = d->getImpl();
    std::mt19937 random(unsigned(index * 7919 + 1));
    Counts counts;
    std::vector<std::string> own;
    std::map<std::string, int> expectedMarks;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int next = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        impl.timerTick();
        // The browser offers changes only while the library is ready.
        if (!Library::ready(*d)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const unsigned op = random() % 20;
        if (op == 0) {
            if (!d->ensureLock() || !d->startScan(false, false, 0)) continue;
            impl.scanThread.join();
            impl.timerTick();
            ++counts.scans;
            if (impl.readScanValue() != 0) ++counts.unfinishedScans;
        } else if (op < 8 || own.empty()) {
            const std::string name = "I" + std::to_string(index) + "_" + std::to_string(next++);
            writePreset(lib.preset(name), 0);
            if (d->addPreset(lib.preset(name), 0, false).second) {
                own.push_back(name);
                ++counts.saves;
            } else {
                // The user was told the save failed; the trial takes the file back so that it expects no row.
                ++counts.failures;
                fs::remove(lib.preset(name));
            }
        } else {
            const std::string& name = own[random() % own.size()];
            const auto id = d->findPresetID(name, ".kfp", "/User");
            if (!id.second) {
                ++counts.failures;
                continue;
            }
            if (op < 12) {
                writePreset(lib.preset(name), int(random() % 1000));
                if (d->replacePreset(id.first, lib.preset(name), true).second) ++counts.savesOver;
                else ++counts.failures;
            } else {
                const int mark = int(random() % 3) + 1;
                if (d->setFavourite(id.first, mark)) {
                    expectedMarks[name] = mark;
                    ++counts.marks;
                } else {
                    ++counts.failures;
                }
            }
        }
    }
    // A refusal while the other instance scanned is logged as such; anything else counted above is a failure.
    counts.refusals = int(log.count("another instance is scanning the preset library"));
    std::ofstream report(lib.dir + "/instance" + std::to_string(index) + ".txt");
    report << counts.scans << " " << counts.unfinishedScans << " " << counts.saves << " " << counts.savesOver << " "
           << counts.marks << " " << counts.failures << " " << counts.refusals << " "
           << log.count("database is locked") << "\n";
    for (const std::string& name : own) report << name << " " << (expectedMarks.count(name) ? expectedMarks[name] : 0) << "\n";
    return 0;
}

void createLibrary(const Library& lib) {
    fs::remove_all(lib.dir);
    fs::create_directories(lib.presets());
    for (int i = 0; i < 200; ++i) writePreset(lib.preset("Factory" + std::to_string(i)), i);
    preset_database_test::writeVocabulary(lib.tags() + "db");
    lib.open();
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    std::string folder = (fs::temp_directory_path() / "preset-library-trial").string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--folder") == 0) folder = argv[i + 1];
    }
    const Library lib{folder};
    createLibrary(lib);

    pid_t children[2];
    for (int index = 0; index < 2; ++index) {
        children[index] = fork();
        if (children[index] == 0) _exit(runInstance(lib, index, seconds));
    }
    bool ok = true;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }

    // A restart: every preset saved by either instance has its row and its last mark.
    auto d = lib.open();
    int missingRows = 0, wrongMarks = 0, locked = 0, failures = 0, unfinished = 0;
    for (int index = 0; index < 2; ++index) {
        std::ifstream report(lib.dir + "/instance" + std::to_string(index) + ".txt");
        Counts c;
        int lockedLines = 0;
        report >> c.scans >> c.unfinishedScans >> c.saves >> c.savesOver >> c.marks >> c.failures >> c.refusals >>
            lockedLines;
        std::printf("instance %d: %d scans (%d unfinished), %d saves, %d saves over, %d marks, %d failed writes "
                    "(%d of them refused while the other instance scanned), %d \"database is locked\" lines\n",
                    index, c.scans, c.unfinishedScans, c.saves, c.savesOver, c.marks, c.failures, c.refusals,
                    lockedLines);
        locked += lockedLines;
        failures += c.failures - c.refusals;
        unfinished += c.unfinishedScans;
        std::string name;
        int mark = 0;
        while (report >> name >> mark) {
            const auto id = d->findPresetID(name, ".kfp", "/User");
            if (!id.second) {
                ++missingRows;
                continue;
            }
            const std::optional<int32_t> stored = d->getImpl().getFavourite(id.first);
            if (mark != 0 && stored != std::optional<int32_t>(mark)) ++wrongMarks;
        }
    }
    std::printf("after the restart: %d saved presets without a row, %d marks lost or wrong\n", missingRows, wrongMarks);
    ok = ok && missingRows == 0 && wrongMarks == 0 && locked == 0 && failures == 0 && unfinished == 0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
