// Every test program runs with VOXARUM_ROOT, HOME and the XDG folders inside one fresh temporary folder,
// so nothing a test does reaches the user's real folders.
//
// A test program holds the tests of a whole area; ctest runs each topic of it as a process of its own with
// --sources=<file>,<file>..., which keeps only the tests written in those files (and honours --gtest_filter too).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempFolder.h"

namespace {

constexpr std::string_view kSourcesOption = "--sources=";

std::vector<std::string> takeSourcesOption(int& argc, char** argv) {
    std::vector<std::string> sources;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with(kSourcesOption)) {
            argv[kept++] = argv[i];
            continue;
        }
        arg.remove_prefix(kSourcesOption.size());
        while (!arg.empty()) {
            const auto comma = arg.find(',');
            if (comma != 0) sources.emplace_back(arg.substr(0, comma));
            if (comma == std::string_view::npos) break;
            arg.remove_prefix(comma + 1);
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return sources;
}

bool writtenIn(const char* file, const std::vector<std::string>& sources) {
    if (file == nullptr) return false;
    const std::string_view path = file;
    for (const auto& source : sources) {
        if (path == source) return true;
        if (path.size() > source.size() && path.ends_with(source) && path[path.size() - source.size() - 1] == '/')
            return true;
    }
    return false;
}

void appendPattern(std::string& patterns, const std::string& pattern) {
    if (!patterns.empty()) patterns += ':';
    patterns += pattern;
}

// Narrows the run to the tests written in `sources`. With no filter of the user's, the filter becomes the kept
// suites ("Suite.*") and single tests of suites written in several files; a filter of the user's keeps its
// patterns and gains every other test as a negative one. Returns how many tests stay.
int keepTestsFrom(const std::vector<std::string>& sources) {
    const auto& unit = *::testing::UnitTest::GetInstance();
    std::string kept;
    std::string others;
    int keptCount = 0;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const auto& suite = *unit.GetTestSuite(s);
        std::string keptHere;
        int keptInSuite = 0;
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const auto& info = *suite.GetTestInfo(t);
            const std::string fullName = std::string(suite.name()) + '.' + info.name();
            if (writtenIn(info.file(), sources)) {
                ++keptInSuite;
                appendPattern(keptHere, fullName);
            } else {
                appendPattern(others, fullName);
            }
        }
        if (keptInSuite == 0) continue;
        keptCount += keptInSuite;
        appendPattern(kept, keptInSuite == suite.total_test_count() ? std::string(suite.name()) + ".*" : keptHere);
    }
    if (others.empty()) return keptCount;
    std::string filter = GTEST_FLAG_GET(filter);
    if (filter == "*") {
        filter = kept;
    } else {
        filter += filter.find('-') == std::string::npos ? "-" : ":";
        filter += others;
    }
    GTEST_FLAG_SET(filter, filter);
    return keptCount;
}

}  // namespace

int main(int argc, char** argv) {
    const auto sources = takeSourcesOption(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!sources.empty() && keepTestsFrom(sources) == 0) {
        std::cerr << "no test is written in the files given with --sources\n";
        return 1;
    }
    TempFolder root;
    std::filesystem::create_directories(root.file("home"));
    setenv("VOXARUM_ROOT", root.file("root").c_str(), 1);
    setenv("HOME", root.file("home").c_str(), 1);
    setenv("XDG_DATA_HOME", root.file("home/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", root.file("home/.config").c_str(), 1);
    setenv("XDG_DESKTOP_DIR", root.file("home/Desktop").c_str(), 1);
    // Tests that need an X server start their own (support/XvfbDisplay.h); none may reach the machine's screen.
    unsetenv("DISPLAY");
    unsetenv("VOXARUM_X11_DISPLAY");
    const int result = RUN_ALL_TESTS();
    // A topic of which a test could not run here (no Xvfb, no second volume, ...) would otherwise be listed as
    // passed: ctest lists it as skipped only for this exit code. A failure still wins.
    if (result == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) return VOXARUM_TEST_SKIP_CODE;
    return result;
}

// Leaks of system libraries that the leak checker of the sanitised build must not report as ours: fontconfig 2.14
// loses a block while it parses its configuration files, once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
