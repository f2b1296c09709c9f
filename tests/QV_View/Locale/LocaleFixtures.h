/*
 * Gives locale tests a private folder layout and a host that records requests instead of showing
 * anything. LocaleFolders redirects the base folders and XDG_DATA_HOME into one temporary folder
 * and undoes that when it is destroyed. LocaleViewMan queues deferred work until a test calls
 * tick(), and its public lists and press counter are read and set directly. The two meet in
 * localeFolder(), which derives the archive folder from the host's process description.
 */
#pragma once
// A temporary desktop, product folders and trash for locale tests, and a view manager stand-in with a deferred
// work list, a mouse-press counter and a record of the alerts and dialogs asked for.
#include <boost/filesystem.hpp>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/StandardFolders.h"
#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "tests/QV_View/Drawing/HeadlessViewMan.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/TempFolder.h"

namespace LocaleFixtures {

namespace fs = boost::filesystem;
using FileFixtures::readFile;
using FileFixtures::writeFile;

class LocaleViewMan : public HeadlessViewMan {
public:
    struct Dialog {
        std::string name;
        std::map<std::string, std::string> values;
    };

    // These names go into the product folder lookup, and the manufacturer also turns up in the
    // text of the installation alert.
    LocaleViewMan() {
        std::strcpy(description.manufacturer, "vost");
        std::strcpy(description.main, "Pindra3");
        std::strcpy(description.sub, "Pindra3");
    }

    QV_Graphic* findGraphic(const char*) override { return nullptr; }
    // Returns the caller's own string, so the result is valid only as long as the key passed in.
    const std::string& getLocaleString(const std::string& key) override { return key; }
    int runModalAlert(const AlertRequest& request) override {
        alerts.push_back(request);
        return 0;
    }
    void addExec(QV_Exec::Item&& item) override { execs.push_back(std::move(item)); }
    uint64_t getMouseDownCount() const override { return presses; }
    const QV_ProcessDescription* getProcessDescription() const override { return &description; }
    void showDialog(const std::string& name, const std::map<std::string, std::string>& values) override {
        dialogs.push_back({name, values});
    }

    // One timer tick over the deferred items: of the items of one key and kind 1, only the last runs.
    void tick() {
        std::vector<QV_Exec::Item> items;
        // The list is emptied before anything runs, so an item queued by a running function waits
        // for the next tick and cannot disturb this loop.
        items.swap(execs);
        for (size_t i = 0; i < items.size(); ++i) {
            bool superseded = false;
            // With kind 1 items of keys A, B, A the first is dropped and the other two run in
            // order. A dropped item is not queued again, even if it would have asked to repeat.
            for (size_t later = i + 1; later < items.size(); ++later)
                superseded |= items[i].kind == 1 && items[later].kind == 1 && items[later].key == items[i].key;
            if (superseded) continue;
            // An item that asks to repeat goes behind whatever was queued during this tick.
            if (items[i].function(this) == QV_Exec::Repeat::Yes) execs.push_back(std::move(items[i]));
        }
    }

    QV_ProcessDescription description;
    uint64_t presses = 0;
    std::vector<QV_Exec::Item> execs;
    std::vector<AlertRequest> alerts;
    std::vector<Dialog> dialogs;
};

// Desktop, product folders and the trash inside one temporary folder for the fixture's lifetime.
class LocaleFolders {
public:
    LocaleFolders() {
        Platform::Foundation::setBaseFolderRoots(Platform::Foundation::BaseFolderRoots{
            temp_.file("user"), temp_.file("local"), temp_.file("Desktop"), temp_.file("Downloads")});
        fs::create_directories(temp_.file("Desktop"));
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        // The value is copied because the pointer from getenv may become invalid once setenv
        // changes the variable.
        if (dataHome) savedDataHome_ = dataHome;
        setenv("XDG_DATA_HOME", temp_.file("data").c_str(), 1);
    }
    ~LocaleFolders() {
        // The body of the destructor runs before temp_ is destroyed, so the redirection ends while
        // the folder still exists.
        Platform::Foundation::setBaseFolderRoots(std::nullopt);
        if (savedDataHome_) setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }

    fs::path sources() const { return fs::path(temp_.file("Desktop")) / "Locale_Source"; }
    fs::path localeFolder(const LocaleViewMan& host) const {
        std::optional<fs::path> folder;
        QV_getProductDirectory(folder, 24, 1, host.getProcessDescription(), 0);
        // An empty path stands for a product folder that could not be determined.
        return folder ? *folder : fs::path();
    }
    // The freedesktop trash lies below XDG_DATA_HOME, which the constructor points at "data".
    fs::path trash() const { return fs::path(temp_.file("data")) / "Trash" / "files"; }
    fs::path scratch() const { return temp_.path(); }

private:
    TempFolder temp_;
    std::optional<std::string> savedDataHome_;
};

}  // namespace LocaleFixtures
