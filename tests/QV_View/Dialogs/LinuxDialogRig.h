#pragma once
// A Linux editor with no window system (offscreen window, native view, Linux view manager over a fake engine) for
// the JSON dialogs, optionally with a locale archive built from the test skin's English locale plus the extra
// dialog descriptions a test writes, in temporary product folders.
#include <boost/filesystem.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/AppKit/OffscreenWindow.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "QV_View/Dialogs/QV_Dialog.h"
#include "QV_View/Linux/QV_DialogLinuxDelegate.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Locale/QV_Locale.h"
#include "QV_View/Locale/QV_LocaleImpl.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "tests/QV_View/Interface/ViewManFixtures.h"
#include "tests/QV_View/Locale/LocaleFixtures.h"

namespace LinuxDialogRig {

namespace fs = boost::filesystem;

inline const fs::path kSkinLocale = fs::path(VOXARUM_TEST_SKIN_DIR) / "Locale" / "en";

// What a dialog answered, once per callback.
struct Answers {
    struct Answer {
        std::string action;
        std::map<std::string, std::string> values;
    };
    QV_Dialog::Callback callback() {
        return [this](const std::string& action, const std::map<std::string, std::string>& values) {
            answers.push_back({action, values});
        };
    }
    std::vector<Answer> answers;
};

class Rig {
public:
    using Clock = Platform::CoreFoundation::RunLoop::Clock;

    explicit Rig(double width = 400.0, double height = 300.0) : view(makeWindow(width, height)) {
        host = new QV_Linux_ViewMan(&engine, 0, &view, view.getWindow(), &loop);
        view.setViewMan(host, true);
        QV_ProcessDescription description{};
        std::strcpy(description.manufacturer, "vost");
        std::strcpy(description.main, "Pindra3");
        std::strcpy(description.sub, "Pindra3");
        host->setProcessDescription(&description);
    }

    // The open dialog as the Linux delegate it is; null when none is open.
    QV_Dialog::Impl::LinuxDelegate* dialog() const {
        return dynamic_cast<QV_Dialog::Impl::LinuxDelegate*>(QV_Dialog::openDialog(host));
    }
    void show(const std::string& description, QV_Dialog::Callback callback,
              const std::map<std::string, std::string>& values = {}) {
        QV_Dialog::showDialog(host, nlohmann::json::parse(description), "Test", callback, values);
    }

    Clock::time_point now{};
    Platform::CoreFoundation::RunLoop loop{[this] { return now; }};
    ViewManFixtures::FakeEngineInterface engine;
    Platform::AppKit::OffscreenWindow* window = nullptr;
    QV_LinuxView view;
    QV_Linux_ViewMan* host = nullptr;

private:
    std::unique_ptr<Platform::AppKit::NativeWindow> makeWindow(double width, double height) {
        auto made = std::make_unique<Platform::AppKit::OffscreenWindow>(Platform::CoreGraphics::Size{width, height},
                                                                        1.0);
        window = made.get();
        return made;
    }
};

// Temporary product folders holding the English locale archive: the skin's source with the extra descriptions.
class LocaleArchive {
public:
    explicit LocaleArchive(const std::map<std::string, std::string>& extraDialogs = {}) {
        const fs::path source = folders.scratch() / "source" / "en";
        fs::create_directories(source.parent_path());
        std::string copyFailure;
        if (!QV_FilesystemSupport::copyInto(kSkinLocale, source, copyFailure)) throw std::runtime_error(copyFailure);
        for (const auto& [name, text] : extraDialogs) LocaleFixtures::writeFile(source / "dialogs" / name, text);
        LocaleFixtures::LocaleViewMan builder;
        QV_Locale locale;
        locale.create(&builder);
        std::vector<std::string> errors;
        QV_Locale_Private::Reference reference;
        built = locale.impl()->createLocaleFiles(source, folders.localeFolder(builder), errors, reference);
    }

    LocaleFixtures::LocaleFolders folders;
    bool built = false;
};

}  // namespace LinuxDialogRig
