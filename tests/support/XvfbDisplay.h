#pragma once
// A private X server for one test: starts Xvfb on a display number it picks itself, waits until the server
// answers, points the X11 layer at it (VOXARUM_X11_DISPLAY, which child processes inherit) and stops it at the end.
// Tests never use the machine's own display.
//
//   TEST(Something, UnderX) {
//       VOXARUM_START_XVFB(xvfb);   // skips only when Xvfb is not installed; fails when it does not start
//       (VOXARUM_START_XVFB(xvfb, {"-extension", "MIT-SHM"}) passes more options to the server;
//        {"-screen", "0", "1920x1080x24"} replaces the 1280 x 1024 screen)
//       ... xvfb.name() ...
//   }
#include <sys/types.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

class XvfbDisplay {
public:
    // extraArguments go to Xvfb after the standard ones (e.g. "-extension", "MIT-SHM" to switch one off).
    explicit XvfbDisplay(const std::vector<std::string>& extraArguments = {});
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool running() const { return pid_ > 0 && !name_.empty(); }
    // ":N"
    const std::string& name() const { return name_; }
    // Why the server is not running.
    const std::string& failure() const { return failure_; }

    // The Xvfb program on PATH; empty when it is not installed.
    static std::string program();

    // Ends the server now, as a crash of the X server would.
    void stop();

private:

    pid_t pid_ = -1;
    std::string name_;
    std::string failure_;
    bool hadOwnDisplay_ = false;
    std::string previousOwnDisplay_;
};

#define VOXARUM_START_XVFB(xvfb, ...)                                                                \
    XvfbDisplay xvfb{__VA_ARGS__};                                                                    \
    if (!xvfb.running()) {                                                                            \
        if (XvfbDisplay::program().empty())                                                           \
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): this test needs its own X server"; \
        FAIL() << "Xvfb did not start: " << xvfb.failure();                                           \
    }
