// The factory sound set installed and played by a musician who is an ordinary user, as the README has it: the
// resource folder came in through sudo and stays root's and read-only, the user installs the factory sounds with
// the product's install job and opens the editor for the first time over the real preset library (SQLite). What
// the plug-in writes (the tag database, the install receipt) has to go to the user's own folders; the
// machine-wide preset folder, which that user cannot make, is said once and done without; the browser lists the
// factory presets with their tags.
//
// Run as root, the musician's part runs in a child process that gives up root for a user id that no account and no
// process has, and the resources are root's. Run as an ordinary user, the child is that user: it takes a user and
// mount namespace of its own (its id mapped to itself) only to lay the resources out read-only, then gives up every
// capability. Where neither can be done the test reports itself skipped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "Platform/Darwin/FileCopy.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_Files/Archives/QV_InstallReceipt.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/Folders/QV_PresetListItem.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "product_editor/FactorySoundset.h"
#include "product_editor/ProductEditorRig.h"

// Inside a namespace of the file's own, so that nothing of it meets the names of other files of a unity batch.
namespace OrdinaryUserInstallTests {

using namespace ProductEditor;
using namespace FactorySoundset;
namespace bfs = boost::filesystem;

// The child's exit code when it could not become the ordinary user.
constexpr int kCannotActAsUser = 3;

std::set<uid_t> userIDsOfRunningProcesses() {
    std::set<uid_t> ids;
    boost::system::error_code error;
    for (bfs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        std::ifstream status((it->path() / "status").string());
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Uid:", 0) != 0) continue;
            std::istringstream fields(line.substr(4));
            for (long id; fields >> id;) ids.insert(uid_t(id));
            break;
        }
    }
    return ids;
}

// An id no account and no process has: nothing else of that user shares its limits, its files or its rights.
std::optional<uid_t> unusedUserID() {
    const std::set<uid_t> running = userIDsOfRunningProcesses();
    for (uid_t id = 54321; id < 54421; ++id)
        if (!getpwuid(id) && !getgrgid(gid_t(id)) && running.count(id) == 0) return id;
    return std::nullopt;
}

bool isBelow(const bfs::path& path, const bfs::path& folder) {
    const std::string p = path.lexically_normal().string(), f = folder.lexically_normal().string() + "/";
    return p.compare(0, f.size(), f) == 0;
}

size_t occurrences(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

// What `make install-plugin` leaves: the resources root's, folders 755, files 644.
void leaveAsInstalled(const bfs::path& folder) {
    bfs::permissions(folder, bfs::perms(0755));
    for (bfs::recursive_directory_iterator it(folder), end; it != end; ++it)
        bfs::permissions(it->path(), bfs::perms(bfs::is_directory(it->path()) ? 0755 : 0644));
}

std::string systemFailure(const std::string& what) { return what + ": " + std::strerror(errno); }

bool writeWhole(const char* file, const std::string& text) {
    const int descriptor = ::open(file, O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool written = ::write(descriptor, text.data(), text.size()) == ssize_t(text.size());
    ::close(descriptor);
    return written;
}

// A user and mount namespace of the process's own, its ids mapped to themselves: what is mounted from here on is
// seen by this process only. Empty, or why it cannot be had.
std::string enterOwnNamespaces() {
    const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return systemFailure("no user namespace of its own");
    if (!writeWhole("/proc/self/setgroups", "deny") || !writeWhole("/proc/self/uid_map", uid + " " + uid + " 1") ||
        !writeWhole("/proc/self/gid_map", gid + " " + gid + " 1"))
        return systemFailure("the user namespace's ids could not be mapped");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return systemFailure("no private mounts");
    return {};
}

// The folder as a read-only mount of itself, so that even its owner cannot change it. Empty, or why not.
std::string mountReadOnly(const bfs::path& folder) {
    struct statvfs where {};
    if (::statvfs(folder.c_str(), &where) != 0) return systemFailure("statvfs " + folder.string());
    // A remount in a user namespace keeps the flags the mount it copies was given.
    unsigned long kept = 0;
    const std::pair<unsigned long, unsigned long> flags[] = {
        {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
        {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    for (auto [mask, flag] : flags)
        if (where.f_flag & mask) kept |= flag;
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | kept, nullptr) != 0)
        return systemFailure("no read-only mount of " + folder.string());
    return {};
}

bool dropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[2]{};
    return ::syscall(SYS_capset, &header, none) == 0;
}

void giveToUser(const bfs::path& folder, uid_t user) {
    bfs::create_directories(folder);
    if (::chown(folder.c_str(), user, gid_t(user)) != 0) throw std::runtime_error("chown " + folder.string());
}

// The musician's side, in the child process: the findings go to the pipe, the exit code says how it went. Without
// a user id to become, the process is the musician already. What it needs of the sources (the names of the factory
// presets) it is given: the clone may lie in a folder closed to others.
class Musician {
public:
    Musician(int reportFd, bfs::path work, std::optional<uid_t> user, bfs::path archive, std::set<std::string> names)
        : reportFd_(reportFd), work_(std::move(work)), user_(user), archive_(std::move(archive)),
          names_(std::move(names)) {}

    [[noreturn]] void run() {
        // Still one thread here, as taking a user namespace needs.
        if (!user_)
            if (const std::string failure = enterOwnNamespaces(); !failure.empty()) {
                report_ += failure + "\n";
                exitWith(kCannotActAsUser);
            }
        // The skin root is made in here (by root, as the install's copy is); the user must reach it.
        setenv("TMPDIR", work_.c_str(), 1);
        EditorHarness::HarnessOptions options = productOptions();
        options.prepareRoot = [this](const std::string& root) { becomeUserAndInstall(root); };
        EditorHarness::Harness harness(options);
        std::string error;
        if (!harness.open(error)) finish("the editor did not open: " + error);
        harness.tick(3);
        checkLibrary(harness);
        finish(std::string());
    }

private:
    void becomeUserAndInstall(const std::string& rootFolder) {
        root_ = rootFolder;
        try {
            leaveAsInstalled(root_ / "local");
            bfs::permissions(root_, bfs::perms(0755));
            if (user_) {
                giveToUser(root_ / "user", *user_);
                for (const char* folder : {"home", "run", "tmp"}) giveToUser(work_ / folder, *user_);
            } else {
                bfs::create_directories(root_ / "user");
                for (const char* folder : {"home", "run", "tmp"}) bfs::create_directories(work_ / folder);
            }
        } catch (const std::exception& e) {
            finish(std::string("the folders could not be laid out: ") + e.what());
        }
        if (user_) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(gid_t(*user_), gid_t(*user_), gid_t(*user_)) != 0 ||
                ::setresuid(*user_, *user_, *user_) != 0) {
                report_ += "could not give up root for user id " + std::to_string(*user_) + "\n";
                exitWith(kCannotActAsUser);
            }
        } else {
            // The musician's own resources, as read-only as root's, and no capability of the namespace left.
            if (const std::string failure = mountReadOnly(root_ / "local"); !failure.empty()) {
                report_ += failure + "\n";
                exitWith(kCannotActAsUser);
            }
            if (!dropCapabilities()) finish(systemFailure("the capabilities could not be given up"));
        }
        setenv("HOME", (work_ / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (work_ / "home/.local/share").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (work_ / "home/.config").c_str(), 1);
        setenv("XDG_STATE_HOME", (work_ / "home/.local/state").c_str(), 1);
        setenv("XDG_DESKTOP_DIR", (work_ / "home/Desktop").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (work_ / "run").c_str(), 1);
        setenv("TMPDIR", (work_ / "tmp").c_str(), 1);
        // The user's own install of the factory sounds, before the first start.
        install_(archive_);
    }

    void checkLibrary(EditorHarness::Harness& harness) {
        const std::string& log = harness.log();
        expect(install_.errors == 0,
               "the sound set's install failed for " + std::to_string(install_.errors) + " files");
        const std::set<std::string>& names = names_;
        ModulePresetList* list = harness.host()->interfacePresetList("Presets");
        if (!list) finish("the editor has no preset list");
        if (!waitForListed(harness, *list, names.size())) {
            const std::string failure = list->getLibrary() && list->getLibrary()->asDatabase()
                                            ? list->getLibrary()->asDatabase()->getFailure()
                                            : std::string("no library");
            expect(false, "the browser never listed the factory presets (" +
                              std::to_string(list->getItems().size()) + " listed; library failure: '" + failure +
                              "')");
        }
        std::set<std::string> listed;
        for (const PresetListItem& item : list->getItems()) listed.insert(item.getName());
        expect(listed == names, "the browser lists " + std::to_string(listed.size()) + " presets, not the " +
                                    std::to_string(names.size()) + " of the factory set");

        // Each with its tags from the vocabulary (ids from 10000 on).
        QV_Presets::Database* library = libraryOf(*list);
        for (const PresetListItem& item : list->getItems()) {
            std::unique_ptr<QV_Presets::MetaData> meta;
            if (library)
                if (const auto [id, found] = library->findPresetIDByPath(item.getFilePath()); found)
                    meta = library->getMetaData(id);
            size_t tags = 0;
            if (meta)
                for (const auto& group : meta->tags)
                    for (int64_t tag : group.second) tags += tag >= 10000;
            expect(tags >= 3, item.getName() + " has " + std::to_string(tags) + " tags in the library");
        }

        // What the plug-in wrote is the user's; the read-only resources only were read.
        const std::string maker = Pindra3_Statics::definition().makerName;
        const std::string product = Pindra3_Statics::definition().productName;
        const std::optional<bfs::path> receipt = QV_FileArchive::getReceiptPath(maker, product, kFactory);
        expect(receipt && bfs::is_regular_file(*receipt) && isBelow(*receipt, root_ / "user"),
               "no install receipt in the user's folders (" + (receipt ? receipt->string() : "none") + ")");
        expect(log.find("preset database initialisation failed") == std::string::npos,
               "the preset library did not set up");

        // The machine-wide preset folder cannot be made by this user: said once, and the tree works without it.
        expect(occurrences(log, "createDomainFolder failed") == 1,
               "the missing machine-wide preset folder was reported " +
                   std::to_string(occurrences(log, "createDomainFolder failed")) + " times, not once");
        std::set<std::string> domains;
        if (PresetFolder* rootFolder = list->getRootFolder())
            for (const auto& child : rootFolder->getChildren()) domains.insert(child->getName());
        expect(domains.count("User") == 1 && domains.count("Local") == 0,
               "the tree's domain folders are not just \"User\"");
        if (!report_.empty()) report_ += "what the log says failed:\n" + failureLines(log);
    }

    // The log lines that tell what failed.
    static std::string failureLines(const std::string& log) {
        std::istringstream lines(log);
        std::string kept;
        int count = 0;
        for (std::string line; std::getline(lines, line) && count < 40;)
            if (line.find("sqlite") != std::string::npos || line.find("ERROR") != std::string::npos ||
                line.find("failed") != std::string::npos) {
                kept += "  " + line + "\n";
                ++count;
            }
        return kept;
    }

    void expect(bool holds, const std::string& finding) {
        if (!holds) report_ += finding + "\n";
    }

    // Ends the child: 0 when nothing was found, else 1, with the findings.
    [[noreturn]] void finish(const std::string& failure) {
        if (!failure.empty()) report_ += failure + "\n";
        exitWith(report_.empty() ? 0 : 1);
    }

    [[noreturn]] void exitWith(int code) {
        std::fflush(nullptr);
        for (size_t at = 0; at < report_.size();) {
            const ssize_t written = ::write(reportFd_, report_.data() + at, report_.size() - at);
            if (written <= 0) break;
            at += size_t(written);
        }
        ::_exit(code);
    }

    int reportFd_;
    bfs::path work_;
    std::optional<uid_t> user_;
    bfs::path archive_;
    std::set<std::string> names_;
    bfs::path root_;
    FactoryInstall install_;
    std::string report_;
};

// A folder under /tmp that the ordinary user can reach (the test program's own temporary folder is root's alone).
struct SharedWorkFolder {
    bfs::path path;
    SharedWorkFolder() {
        std::string pattern = "/tmp/pindra3-musician-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        bfs::permissions(path, bfs::perms(0755));
    }
    ~SharedWorkFolder() {
        boost::system::error_code ignored;
        bfs::remove_all(path, ignored);
    }
};

TEST(ProductOrdinaryUser, InstallsTheFactorySetAndListsItWithTheResourcesReadOnly) {
    // As root, the musician is a user id of the test's own; as an ordinary user, the test's own process.
    std::optional<uid_t> user;
    if (::geteuid() == 0) {
        user = unusedUserID();
        if (!user) GTEST_SKIP() << "no user id without an account and a process in 54321-54420";
    }
    PackedSoundset packed;
    ASSERT_FALSE(packed.archive.empty());
    const std::set<std::string> names = factoryPresetNames();
    ASSERT_FALSE(names.empty());
    SharedWorkFolder work;
    const bfs::path archive = work.path / packed.archive.filename();
    std::string copyFailure;
    ASSERT_EQ(Platform::Darwin::copyFile(packed.archive.string(), archive.string(),
                                         Platform::Darwin::CopyTarget::MustBeFree, &copyFailure),
              0)
        << copyFailure;
    bfs::permissions(archive, bfs::perms(0644));

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        Musician(pipeFds[1], work.path, user, archive, names).run();
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(got));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the musician's process ended by signal " << WTERMSIG(status) << "\n" << report;
    if (WEXITSTATUS(status) == kCannotActAsUser) GTEST_SKIP() << report;
    EXPECT_EQ(WEXITSTATUS(status), 0) << report;
}

}  // namespace OrdinaryUserInstallTests
