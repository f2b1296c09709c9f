// Crash trial of the preset library: a worker process repeats one kind of change (two workers, each its own kind,
// for the two-instance trials) and is killed with SIGKILL at a random moment of it. A restart then checks the
// library as a plug-in start finds it, and again after a full rescan: every preset is there, whole and once, has
// its row and its favourite mark; every save a worker saw succeed has its file and row; an exported favourites
// file or an unpacked sound set is either the old one or the new one, never a part.
//   preset_library_crash_trial [--trials N] [--seed S] [--folder DIR] [--only KIND]     exit 0 = nothing lost
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Tags/QV_MetaBlockWriter.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "tests/QV_Files/Database/PresetDatabaseSupport.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using QV_Presets::Database;

constexpr int kPresets = 30;
constexpr int kSetPresets = 8;
// Switched on and off by the tag worker just to cause writes. The checks do not look at it, since
// its state at the kill is unknown.
constexpr int64_t kToggledTag = 10002;
constexpr const char* kFactory = "/User/Factory";

// Holds nothing but a folder; every path follows from it. Workers and checker thus open the same
// library independently, each with its own Database.
struct Library {
    std::string dir;
    std::string presets() const { return dir + "/Presets"; }
    std::string database() const { return dir + "/Test_Presets.presetsdb"; }
    std::string tags() const { return dir + "/Test_Presets.tags"; }
    std::string favourites() const { return dir + "/Marks.krl-fav"; }
    std::string archive() const { return dir + "/Set.zip"; }
    std::string unpacked() const { return presets() + "/Set"; }
    std::string acks() const { return dir + "/acknowledged.txt"; }
    // Preset 7 is "P1007", or "P1007-r" after a rename. The digits never change, so the index can
    // always be told from the name.
    static std::string name(int i, bool renamed) { return "P" + std::to_string(1000 + i) + (renamed ? "-r" : ""); }
    std::string factory(const std::string& name) const { return presets() + "/Factory/" + name + ".kfp"; }
    std::string saved(const std::string& name) const { return presets() + "/Saved/" + name + ".kfp"; }
    // Cycles through 1, 2 and 3, so preset 4 has mark 2. As it depends on the index alone, the
    // checker knows the right mark without any record of it.
    static int mark(int i) { return i % 3 + 1; }

    // Opens as a plug-in start does and follows the timer until the library can be used.
    std::unique_ptr<Database> open() const {
        auto d = std::make_unique<Database>(database());
        d->addRootFolder("/User", presets());
        d->initialize(tags(), dir + "/none.nksmap", false, false, false);
        // Gives up after 6000 pauses of 5 ms, at least 30 seconds, and returns the database even
        // if it is not ready by then.
        for (int tick = 0; tick < 6000 && !ready(*d); ++tick) {
            d->getImpl().timerTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return d;
    }
    static bool ready(Database& d) { return d.getImpl().state == Database::Ready && !d.getImpl().scanRunning; }
};

// A preset is whole when its last line is there; its first line after the meta block names it.
std::string presetText(int index, long version) {
    // The version makes each save of a preset differ from the last. The filler puts about 6000
    // bytes between the first line and "#end", so a file cut short loses its ending.
    return "/*@Meta\nAuthor:\n'trial'\n\n*/\n#patch " + std::to_string(index) + " " + std::to_string(version) + "\n" +
           std::string(6000, 'p') + "\n#end\n";
}

std::string readAll(const std::string& path) {
    // A file that cannot be opened reads as an empty text, which whole() refuses; a lost file is
    // therefore reported like a damaged one.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The size test comes first because size() - 5 would wrap around for shorter texts.
bool whole(const std::string& text) { return text.size() > 5 && text.compare(text.size() - 5, 5, "#end\n") == 0; }

bool save(const std::string& path, int index, long version) {
    const std::string text = presetText(index, version);
    return ModulePresetList::writeStateFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// One line per acknowledged save, written straight to the file so that a kill cannot take it back.
void acknowledge(const Library& lib, const std::string& line) {
    const int fd = ::open(lib.acks().c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    // A save without a line here is simply not checked later, so failing to note it cannot be
    // mistaken for a loss.
    if (fd < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// The current name of preset i: renames move it between its two names.
std::optional<std::string> currentName(const Library& lib, int i) {
    // If both names exist, the unrenamed one is returned; check() counts the double itself.
    // Nothing is returned when neither file is there.
    for (bool renamed : {false, true})
        if (fs::exists(lib.factory(Library::name(i, renamed)))) return Library::name(i, renamed);
    return std::nullopt;
}

// One kind of change, over and over, until the process is killed.
[[noreturn]] void work(const Library& lib, const std::string& kind, unsigned seed, int readyPipe) {
    LogCapture quiet;
    auto d = lib.open();
    Database::Impl& impl = d->getImpl();
    std::mt19937 random(seed);
    {
        // Sent only after the library is open, so that the random delay in killDuring runs while
        // changes are being made and not during the start.
        const char ready = 'r';
        [[maybe_unused]] const ssize_t written = ::write(readyPipe, &ready, 1);
        ::close(readyPipe);
    }
    for (long step = 1;; ++step) {
        impl.timerTick();
        if (!Library::ready(*d)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The step number grows here as well. Numbers are skipped while the library is busy,
            // but none is used twice.
            continue;
        }
        // File name and row are looked up afresh at every step, because in a trial with two
        // workers the other one may have renamed or rescanned in between.
        const int i = int(random() % kPresets);
        const std::optional<std::string> name = currentName(lib, i);
        const auto id = name ? d->findPresetID(*name, ".kfp", kFactory) : QV_Presets::OptionalPresetID{0, false};
        if (kind == "save") {
            // Worker seed 42 at step 7 saves "S42-7". The seed keeps the saves of successive
            // trials apart, as these run on the same library.
            const std::string saved = "S" + std::to_string(seed) + "-" + std::to_string(step);
            // Acknowledged last, once both the file and the row are reported as done. A kill
            // before that leaves a save nobody was promised, which is not a loss.
            if (save(lib.saved(saved), 0, step) && d->addPreset(lib.saved(saved), 0, false).second)
                acknowledge(lib, saved);
        } else if (kind == "save-over") {
            // The file comes first and the row follows only if it was written, so a failed save
            // does not touch the row.
            if (name && id.second && save(lib.factory(*name), i, step)) d->replacePreset(id.first, lib.factory(*name), true);
        } else if (kind == "meta") {
            QV_Presets::MetaData meta;
            // A new author at each step makes every rewrite change the file. The worker leaves the
            // row alone here.
            meta.author = "m" + std::to_string(step);
            if (name) QV_Presets::rewriteMetaData(lib.factory(*name), meta, &d->getTagDescription());
        } else if (kind == "tag") {
            if (id.second) {
                if (d->hasTag(id.first, kToggledTag)) d->removeTag(id.first, kToggledTag);
                else d->addTag(id.first, kToggledTag);
                // Writes the value the mark already has, so whichever write the kill interrupts,
                // the checker can expect the same mark.
                d->setFavourite(id.first, Library::mark(i));
            }
        } else if (kind == "scan") {
            // Waits for the scan's thread, so scans follow each other and the kill can fall into
            // any part of one.
            if (d->startScan(false, false, 0) && impl.scanThread.joinable()) impl.scanThread.join();
        } else if (kind == "rename") {
            // As the list renames: the file onto a free name, inside the library's change.
            if (name && id.second) {
                const std::string from = lib.factory(*name);
                // The target is the other of the two names: P1007 becomes P1007-r, and the next
                // time it is picked it goes back.
                const std::string to = lib.factory(Library::name(i, *name == Library::name(i, false)));
                std::string reason;
                d->renamePresetFile(id.first, from, to, [&](std::string&) {
                    boost::system::error_code error;
                    return QV_ReplacingFile::renameToFreeName(from, to, error);
                }, reason);
            }
        } else if (kind == "favourites") {
            // Writes over the file that createLibrary exported, so a kill always has an earlier
            // complete one to spoil.
            d->writeFavouritesFile(lib.favourites(), "vost", "Pindra3", "Pindra3", std::nullopt);
        } else if (kind == "unpack") {
            QV_FileArchive::unpackSynced(lib.archive(), lib.unpacked(), true);
        }
    }
}

// total() and add() leave out trials, because that is not a loss; main adds it up separately.
struct Losses {
    int trials = 0, presets = 0, rows = 0, marks = 0, saves = 0, exports = 0, sets = 0;
    int total() const { return presets + rows + marks + saves + exports + sets; }
    void add(const Losses& other) {
        presets += other.presets;
        rows += other.rows;
        marks += other.marks;
        saves += other.saves;
        exports += other.exports;
        sets += other.sets;
    }
};

// Rows and marks of the presets and acknowledged saves as the library holds them now.
void checkRows(const Library& lib, Database& d, Losses& losses, std::vector<std::string>& notes, const char* when) {
    for (int i = 0; i < kPresets; ++i) {
        const std::optional<std::string> name = currentName(lib, i);
        if (!name) continue;  // counted with the files
        const auto id = d.findPresetID(*name, ".kfp", kFactory);
        if (!id.second) {
            ++losses.rows;
            notes.push_back(*name + " has no row " + when);
            continue;
        }
        // A mark that is gone altogether compares unequal too, so it counts as lost just like a
        // wrong one.
        if (d.getImpl().getFavourite(id.first) != std::optional<int32_t>(Library::mark(i))) {
            ++losses.marks;
            notes.push_back(*name + " lost its mark " + when);
        }
    }
    // Reads word by word, which works because the saved names contain no spaces. Without a file of
    // acknowledgements the loop does not run.
    std::ifstream acks(lib.acks());
    for (std::string saved; acks >> saved;) {
        if (!d.findPresetID(saved, ".kfp", "/User/Saved").second) {
            ++losses.saves;
            notes.push_back("saved " + saved + " has no row " + when);
        }
    }
}

// The files are examined before the library is opened, so they are seen just as the kill left
// them. Only then come the start and the rescan, with the rows checked after each; a row that is
// missing both times counts twice.
Losses check(const Library& lib, std::vector<std::string>& notes) {
    Losses losses;
    for (int i = 0; i < kPresets; ++i) {
        int found = 0;
        for (bool renamed : {false, true}) {
            const std::string path = lib.factory(Library::name(i, renamed));
            if (!fs::exists(path)) continue;
            ++found;
            const std::string text = readAll(path);
            // The space after the number matters: without it "#patch 1" would also be found in the
            // text of preset 12.
            if (!whole(text) || text.find("#patch " + std::to_string(i) + " ") == std::string::npos) {
                ++losses.presets;
                notes.push_back(path + " is not whole");
            }
        }
        // 0 means that the preset is lost, 2 that a rename left it under both names.
        if (found != 1) {
            ++losses.presets;
            notes.push_back(Library::name(i, false) + " is there " + std::to_string(found) + " times");
        }
    }
    {
        std::ifstream acks(lib.acks());
        for (std::string saved; acks >> saved;) {
            if (!whole(readAll(lib.saved(saved)))) {
                ++losses.saves;
                notes.push_back("saved " + saved + " is not whole");
            }
        }
    }
    if (fs::exists(lib.favourites())) {
        try {
            const nlohmann::json marks = nlohmann::json::parse(readAll(lib.favourites()));
            size_t entries = 0;
            for (const auto& [mark, list] : marks.at("tag-category-fav").items()) entries += list.size();
            // All 30 presets have a mark, so a complete export has at least 30 entries over all
            // its marks. A cut-off file fails in the parser and one without the category in at();
            // both end in the same catch.
            if (entries < size_t(kPresets)) throw std::runtime_error(std::to_string(entries) + " entries");
        } catch (const std::exception& e) {
            ++losses.exports;
            notes.push_back(std::string("the favourites file is broken: ") + e.what());
        }
    }
    {
        int presets = 0;
        // With an error code, a missing folder gives an empty loop instead of an exception, and
        // the count of 0 is then reported below.
        std::error_code missing;
        for (const auto& entry : fs::directory_iterator(lib.unpacked(), missing)) {
            if (entry.path().extension() != ".kfp") continue;
            ++presets;
            if (!whole(readAll(entry.path().string()))) {
                ++losses.sets;
                notes.push_back(entry.path().string() + " is not whole");
            }
        }
        if (presets != kSetPresets) {
            ++losses.sets;
            notes.push_back("the sound set has " + std::to_string(presets) + " presets");
        }
    }

    LogCapture quiet;
    auto d = lib.open();
    checkRows(lib, *d, losses, notes, "after the restart");
    if (d->startScan(false, false, 0) && d->getImpl().scanThread.joinable()) d->getImpl().scanThread.join();
    // Lets the library take up the finished scan before the rows are looked at again.
    d->getImpl().timerTick();
    checkRows(lib, *d, losses, notes, "after the rescan");
    return losses;
}

void createLibrary(const Library& lib) {
    LogCapture quiet;
    // Removes everything, the acknowledgements included, so no save of an earlier library is
    // expected in the new one. A folder given with --folder must therefore hold nothing else.
    fs::remove_all(lib.dir);
    fs::create_directories(lib.presets() + "/Factory");
    fs::create_directories(lib.presets() + "/Saved");
    // Written before the library is opened for the first time, so that the scan at its start gives
    // them their rows.
    for (int i = 0; i < kPresets; ++i) save(lib.factory(Library::name(i, false)), i, 0);
    {
        std::vector<std::string> texts;
        // Larger than the library's presets, so that a kill often meets a file half written.
        for (int i = 0; i < kSetPresets; ++i) texts.push_back(std::string(40000, 's') + presetText(100 + i, 0));
        std::unique_ptr<QV_FileArchive::Writer> writer = QV_FileArchive::createWriter(QV_FileArchive::Type::Zip);
        writer->create(lib.archive());
        for (int i = 0; i < kSetPresets; ++i)
            writer->addFile("Set" + std::to_string(i) + ".kfp", texts[i].data(), texts[i].size(), true);
        writer->close();
        // Unpacked once in advance: each trial then has an old set, and the check can ask for all
        // eight presets no matter when the kill came.
        QV_FileArchive::unpackSynced(lib.archive(), lib.unpacked(), true);
    }
    preset_database_test::writeVocabulary(lib.tags() + "db");
    auto d = lib.open();
    for (int i = 0; i < kPresets; ++i) {
        const auto id = d->findPresetID(Library::name(i, false), ".kfp", kFactory);
        if (!id.second || !d->setFavourite(id.first, Library::mark(i))) {
            // Leaves with 2, so that a failed set-up can be told from the 1 that stands for
            // losses.
            std::fprintf(stderr, "the trial's library could not be made\n");
            std::exit(2);
        }
        if (i % 2 == 0) d->addTag(id.first, 10001);
    }
    // Has to follow the loop, since the check wants an entry for each of the marks set there.
    d->writeFavouritesFile(lib.favourites(), "vost", "Pindra3", "Pindra3", std::nullopt);
}

// Starts a worker per kind, kills them all at a random moment once each has opened the library.
bool killDuring(const Library& lib, const std::vector<std::string>& kinds, std::mt19937& random) {
    std::vector<pid_t> workers;
    std::vector<int> ready;
    for (const std::string& kind : kinds) {
        int pipe[2];
        if (::pipe(pipe) != 0) return false;
        // Drawn in the parent before the fork, so the worker seeds follow from the seed printed at
        // the start and two workers get different ones.
        const unsigned seed = unsigned(random());
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(pipe[0]);
            // Never returns, so the child cannot run on into the parent's code below.
            work(lib, kind, seed, pipe[1]);
        }
        ::close(pipe[1]);
        workers.push_back(pid);
        ready.push_back(pipe[0]);
    }
    bool started = true;
    for (int fd : ready) {
        char byte = 0;
        // The parent has closed its own writing end, so read returns 0 instead of waiting forever
        // if a worker dies before its byte. It stands left of && so that every pipe is read, even
        // after one has failed.
        started = ::read(fd, &byte, 1) == 1 && started;
        ::close(fd);
    }
    // 5 to 404 ms, counted from the moment the last worker has reported.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 400));
    // All are killed before any is waited for, so no worker goes on alone for long. After the
    // waits none is left that could still write while check() reads the library.
    for (pid_t pid : workers) ::kill(pid, SIGKILL);
    for (pid_t pid : workers) ::waitpid(pid, nullptr, 0);
    return started;
}

// A run's name: its kinds.
std::string label(const std::vector<std::string>& kinds) {
    // Two kinds give "scan + rename"; --only has to match this text exactly.
    std::string text;
    for (const std::string& kind : kinds) text += (text.empty() ? "" : " + ") + kind;
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    int trials = 30;
    // Printed below so that a run can be repeated with --seed. This repeats the worker seeds and
    // delays, but not the exact point of each kill, which depends on timing.
    unsigned seed = std::random_device{}();
    std::string folder = (fs::temp_directory_path() / "preset-library-crash-trial").string();
    std::string only;
    // Options are read in pairs. A last option without a value is ignored, and so are unknown
    // ones.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--trials") == 0) trials = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--seed") == 0) seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
        if (std::strcmp(argv[i], "--folder") == 0) folder = argv[i + 1];
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    }
    const std::vector<std::vector<std::string>> runs = {
        {"save"}, {"save-over"}, {"meta"}, {"tag"}, {"scan"}, {"rename"}, {"favourites"}, {"unpack"},
        {"save-over", "tag"}, {"save", "meta"}, {"scan", "rename"}, {"scan", "save-over"}, {"favourites", "tag"},
    };
    std::printf("crash trial: seed %u, %d kills per run\n", seed, trials);
    std::mt19937 random(seed);
    const Library lib{folder};
    Losses all;
    bool ok = true;
    for (const std::vector<std::string>& kinds : runs) {
        if (!only.empty() && label(kinds) != only) continue;
        createLibrary(lib);
        Losses run;
        std::vector<std::string> notes;
        for (int trial = 0; trial < trials; ++trial) {
            if (!killDuring(lib, kinds, random)) {
                // Makes the whole run fail even if nothing is lost, because a kill without a
                // working worker proves nothing.
                notes.push_back("a worker did not start");
                ok = false;
            }
            ++run.trials;
            // The library is carried on from one trial to the next while nothing is lost, so
            // acknowledged saves add up and the earlier ones are checked again each time.
            const Losses losses = check(lib, notes);
            run.add(losses);
            if (losses.total() > 0) {
                // The library is made anew so that one loss is not counted again at every later trial.
                createLibrary(lib);
            }
        }
        all.add(run);
        all.trials += run.trials;
        std::printf("%-22s %3d kills: %d presets, %d rows, %d marks, %d saves, %d favourites files, %d sound sets "
                    "lost or broken\n",
                    label(kinds).c_str(), run.trials, run.presets, run.rows, run.marks, run.saves, run.exports,
                    run.sets);
        // Prints each different note once and at most five per run; repeats do not use up the
        // five.
        std::set<std::string> shown;
        for (const std::string& note : notes)
            if (shown.insert(note).second && shown.size() <= 5) std::printf("    %s\n", note.c_str());
    }
    ok = ok && all.total() == 0;
    std::printf("%d kills in all: %d presets, %d rows, %d marks, %d saves, %d favourites files, %d sound sets lost or "
                "broken\n%s\n",
                all.trials, all.presets, all.rows, all.marks, all.saves, all.exports, all.sets, ok ? "PASS" : "FAIL");
    fs::remove_all(lib.dir);
    return ok ? 0 : 1;
}
