// Dropping a favourites file on the favourite folders: what the drop offers, the question about the marks that
// exist, and where a promised file is fetched to.
#include "QV_Files/Searches/QV_FavouritesFileDrop.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/args.h>
#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "QV_Files/Searches/QV_FavouriteNames.h"
#include "QV_Files/Searches/QV_FavouritesFileInfo.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/EditorServices/QV_LocaleText.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_Files/Clipboard/QV_Clipboard.h"
#include "QV_Files/Clipboard/QV_PathHelper.h"
#include "QV_Files/EditorServices/QV_EditorServices.h"

namespace {

constexpr int kOfferImport = 1;

// Without a host the result refers to key itself. For a key made from a literal that string ends
// with the full expression, so callers must copy or use the result at once.
const std::string& translated(QV_EditorServices* host, const std::string& key) {
    return host ? host->getLocaleString(key) : key;
}

// The file's marks that name a favourite kind; a name that is none (a file of unknown make) names no kind.
std::optional<std::vector<int>> readMarks(const std::string& path) {
    // No value means that the file could not be read or lacks a header member; an empty vector
    // means that it was read but names no known mark.
    QV_Presets::FavouritesFileInfo info = QV_Presets::readFavouritesFileInfo(path);
    if (info.error) return std::nullopt;
    std::erase_if(info.favouriteIds, [](int id) { return id < 0; });
    return info.favouriteIds;
}

}  // namespace

// Reads the file's marks and offers the import by choosing an operation on the session, then sets
// a text for it. Each early return before chooseOperation leaves the feedback untouched.
void updateItemAndInfo(QV_DragDrop::Session* session, QV_Clipboard::Item& item, DropFeedback& feedback,
                       std::optional<int> target, QV_EditorServices* host) {
    std::optional<std::vector<int>> marks = readMarks(getFavouritesFilePath(item));
    if (!marks || session == nullptr) return;
    if (target) {
        // A folder of one mark takes a file with exactly one known mark, as importing several into
        // it would have no clear source. importFavouritesFromItem applies the same rule.
        if (marks->size() != 1) return;
        feedback.count = 1;
        session->chooseOperation(feedback, kOfferImport, true);
        const int kind = marks->front();
        // Favourite 3 dropped on folder 3 keeps "Import {archive}" as the text, and "Favourite 3"
        // travels beside it as the value of "archive".
        if (kind == *target) {
            feedback.text = translated(host, "Import {archive}");
            feedback.argumentValue = QV_Presets::getFavouriteName(*target);
            feedback.argumentName = "archive";
            return;
        }
        // Favourite 3 dropped on folder 5 gives "Import Favourite 3 to {favouriteTypeTo}" with
        // "Favourite 5" as the argument. The second placeholder is passed as its own value because
        // fmt throws on a named argument it isn't given. A translation with an unknown placeholder
        // throws as well; it is logged, and the text and argument are not set.
        try {
            // The target's name is left to the view, which fills the placeholder kept here.
            feedback.text =
                fmt::format(fmt::runtime(translated(host, "Import {favouriteTypeFrom} to {favouriteTypeTo}")),
                            fmt::arg("favouriteTypeFrom", QV_Presets::getFavouriteName(kind)),
                            fmt::arg("favouriteTypeTo", "{favouriteTypeTo}"));
            feedback.argumentValue = QV_Presets::getFavouriteName(*target);
            feedback.argumentName = "favouriteTypeTo";
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR(updateItemAndInfo): {}", e.what());
        }
        return;
    }
    // A file with junk marks only has nothing to offer "Favourites".
    if (marks->size() == 1 && marks->front() == 0) return;
    feedback.count = 1;
    session->chooseOperation(feedback, kOfferImport, true);
    feedback.text = translated(host, "Import Favourites");
}

// Works in three steps: read the marks, build the title and buttons that fit the file and target,
// then turn the answer into one importFavouritesFile call. The answer is compared with the button
// strings, so a label changed in one place must change in the other. "Stop" matches no branch and
// imports nothing.
void importFavouritesFromItem(QV_Clipboard::Item& item, std::optional<int> target, ModulePresetList* list,
                              int markedCount, const std::vector<int>* kindsInUse) {
    if (list == nullptr) return;
    QV_EditorServices* host = list->editorServices();
    const std::string path = getFavouritesFilePath(item);
    std::optional<std::vector<int>> marks = readMarks(path);
    if (!marks) {
        showAlert(host, {"Import Favourites", true}, {"Can't import Favourites file", true}, QV_Alerts::kButtonsOK,
                  QV_Alerts::kStyleInformational);
        return;
    }
    const bool oneKind = marks->size() == 1;
    if (target && !oneKind) return;

    std::string title;
    std::vector<std::string> buttons{"Replace", "Merge", "Stop"};
    std::optional<unsigned> fromKind;
    // Set for a file with one mark and left empty for one with several. readMarks has removed
    // negative ids, so the cast keeps the number.
    if (oneKind) fromKind = unsigned(marks->front());
    if (target && marks->front() == *target) {
        title =
            localeText(host, "Import {favouriteType}", {{"favouriteType", QV_Presets::getFavouriteName(*target)}});
    } else if (target) {
        title = localeText(host, "Import {favouriteTypeFrom} to {favouriteTypeTo}",
                           {{"favouriteTypeFrom", QV_Presets::getFavouriteName(marks->front())},
                            {"favouriteTypeTo", QV_Presets::getFavouriteName(*target)}});
    } else if (oneKind) {
        const int kind = marks->front();
        title = localeText(host, "Import {favouriteType}", {{"favouriteType", QV_Presets::getFavouriteName(kind)}});
        const std::string replaceKind = localeText(host, "Replace Fav {id}", {{"id", std::to_string(kind)}});
        // When presets hold no mark but this one, replacing all and replacing this one come to the
        // same, so one button is enough. For kind 3, kindsInUse {3} gives "Replace Fav 3",
        // "Merge", "Stop"; {1, 3} or a null pointer puts "Replace All" in front.
        const bool onlyThisKindInUse = kindsInUse && *kindsInUse == std::vector<int>{kind};
        buttons = onlyThisKindInUse ? std::vector<std::string>{replaceKind, "Merge", "Stop"}
                                    : std::vector<std::string>{"Replace All", replaceKind, "Merge", "Stop"};
    } else {
        title = translated(host, "Import all Favourites");
    }

    const std::string choice = markedCount == 0
                                   ? std::string("Merge")
                                   : showAlertWithButtons(host, {title, false}, {"What to do with old Favourites?", true},
                                                     buttons, QV_Alerts::kStyleInformational);
    // With four buttons the first is "Replace All" and the second replaces one mark; with three
    // the replacing button comes first.
    const std::string& replaceButton = buttons.size() == 4 ? buttons[1] : buttons[0];
    const std::optional<unsigned> targetKind = target ? std::optional<unsigned>(unsigned(*target)) : std::nullopt;
    if (buttons.size() == 4 && choice == buttons[0]) {
        // The missing target kind is all that tells this call from the one for "Replace Fav N",
        // which passes the mark as source and target.
        list->importFavouritesFile(path, true, fromKind, std::nullopt);
    } else if (choice == replaceButton) {
        // Favourite 3 dropped on folder 5 passes 3 and 5, dropped on "Favourites" it passes 3 and
        // 3, and a file with several marks passes neither.
        list->importFavouritesFile(path, true, fromKind, targetKind ? targetKind : fromKind);
    } else if (choice == "Merge") {
        list->importFavouritesFile(path, false, fromKind, targetKind);
    }
}

// A file that exists already gives its path directly; a promised one is fetched into the private
// folder first. Exceptions on the promised road are logged and end in an empty path.
std::string getFavouritesFilePath(QV_Clipboard::Item& item) {
    const QV_Clipboard::Entry* entry =
        item.findEntry({QV_Clipboard::kEntryPath, {QV_Clipboard::kFavourites}, std::nullopt});
    if (entry == nullptr) return {};
    if (!entry->promised) {
        auto path = item.getPath(QV_Clipboard::kFavourites);
        return path ? path->string() : std::string();
    }
    // Holds the bare name at first, so that the log text below has something to show if no root
    // folder can be made.
    std::string folder = kClipboardPromisesFolderName;
    try {
        // Drop feedback and import both ask for the path of an item; the kept one spares the
        // second call another fetch.
        if (const std::any* kept = item.getUserData(QV_Clipboard::kUD_PromisedPath))
            return std::any_cast<std::string>(*kept);
        // Inside the private folder of every promise, not a fixed name in the shared temporary folder that
        // others could take or link; made anew for every file.
        std::optional<boost::filesystem::path> root = QV_Clipboard::promiseRoot();
        if (!root) throw std::runtime_error("no private folder can be made");
        folder = (*root / kClipboardPromisesFolderName).string();
        // Emptying the folder also deletes the file fetched for an earlier item, so a path
        // returned for a promised file holds only until the next one is fetched.
        boost::filesystem::remove_all(folder);
        boost::filesystem::create_directory(folder);
        std::optional<boost::filesystem::path> written = item.getPromisedPath(folder, QV_Clipboard::kFavourites);
        // A failed fetch is not remembered, so a later call for the same item tries again.
        if (!written) return {};
        item.setUserData(QV_Clipboard::kUD_PromisedPath, written->string());
        return written->string();
    } catch (const std::exception& e) {
        QV_FormattedLog::print("ERROR: Can't create temp file {} - {}", folder, e.what());
        return {};
    }
}
