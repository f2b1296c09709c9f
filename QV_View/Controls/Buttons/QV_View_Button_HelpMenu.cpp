// The help menu of the web button and the numbered help commands other menus send to it: the maker's pages, the
// user guide and documentation folder, installing a sound set and copying the build's identifiers.
#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <cstring>
#include <string>

#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Controls/Buttons/QV_HelpProduct.h"
#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/Utilities/QV_ExistingProductFolder.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"

namespace fs = boost::filesystem;

namespace {

constexpr int kDocumentationFolderKind = 12;

std::optional<fs::path> documentationFolder(const QV_ViewControl& control) {
    return QV_existingProductFolder(control, kDocumentationFolderKind, QV_FolderDomain::kLocal);
}

void showDocumentationFolder(const QV_ViewControl& control) {
    // Without a folder the request does nothing.
    if (std::optional<fs::path> folder = documentationFolder(control)) QV_HelpProduct::showFolder(*folder);
}

}  // namespace

std::optional<fs::path> QV_View_Button::findUserGuide() const {
    std::optional<fs::path> folder = documentationFolder(*this);
    if (!folder) return std::nullopt;
    const QV_ProcessDescription* description = controlHost().getProcessDescription();
    // With a sub name of "Abc" the file looked for first is "Abc user guide.pdf".
    const fs::path exact = *folder / (std::string(description->sub) + " user guide.pdf");
    boost::system::error_code error;
    // With the error code passed in, a failed check counts as a missing file instead of throwing,
    // and the search goes on.
    if (fs::exists(exact, error)) return exact;
    std::optional<fs::path> found;
    int count = 0;
    for (const std::string& entry : QV_FilesystemSupport::list(*folder, 2, true, 0)) {
        // The comparison is case-sensitive and covers the whole entry, not just its end.
        if (entry.find("user guide.pdf") == std::string::npos) continue;
        ++count;
        found = fs::path(entry);
    }
    // With two or more matches it is unclear which guide belongs to this plug-in, so the answer is
    // empty, just as with none.
    return count == 1 ? found : std::nullopt;
}

// A null session means nothing is copied.
void QV_View_Button::copyTextToClipboard(QV::Copy::Session* session, const std::string& text) {
    if (!session) return;
    QV_Clipboard::Item item;
    item.addString(text, QV_Clipboard::kText);
    session->getClipboard()->addItem(std::move(item));
}

void QV_View_Button::copyHelpText(const std::string& text) {
    // The shared pointer keeps the session alive until the text has been handed over.
    std::shared_ptr<QV::Copy::Session> session = controlHost().createCopySession();
    copyTextToClipboard(session.get(), text);
}

std::string QV_View_Button::buildInformation() const {
    const QV_ProcessDescription* description = controlHost().getProcessDescription();
    const QV_HelpProduct::BuildInfo& build = QV_HelpProduct::buildInfo();
    const uint32_t version = description ? description->Version : 0;
    char text[512];
    // The version holds one byte each for the last two numbers and the rest for the first:
    // 0x020A05 prints as 2.10.5. Without a process description the names are empty and the version
    // is 0.0.0. Text beyond 511 characters is cut off.
    std::snprintf(text, sizeof text, "product: %s plugin: %s version: %u.%u.%u branch: %s hash: %s (%s)",
                  description ? description->main : "", description ? description->sub : "",
                  unsigned(version >> 16), unsigned((version >> 8) & 0xFF), unsigned(version & 0xFF), build.branch,
                  build.shortCommit, build.fullCommit);
    return text;
}

void QV_View_Button::openHelpAddress(const char* address) {
    // The numbered help commands come here without checking their address first, so a missing one
    // is logged and no command is sent.
    if (!address || !*address) {
        QV_STD::printMessage("help menu: the product has no address for this entry");
        return;
    }
    controlHost().editorCommands().dispatchCommand(kWebAction, address);
}

void QV_View_Button::openMakerSite() {
    // A help button named with its own address opens that; the others leave the choice to the editor.
    const char* name = getName();
    // Comparing four characters accepts both http and https names.
    const bool ownAddress = name && std::strncmp(name, "http", 4) == 0;
    controlHost().editorCommands().dispatchCommand(kWebAction, ownAddress ? name : nullptr);
}

void QV_View_Button::installSoundset() { controlHost().editorCommands().selectAndInstallSoundset(); }

// Builds the menu anew on each call, so its entries follow the current product data, files and
// modifier keys. The answer is false in every case, and mouseDown passes it on as its own result.
bool QV_View_Button::performContextMenu(vecT<float> point, uint32_t modifiers) {
    const QV_HelpProduct::WebAddresses& web = QV_HelpProduct::webAddresses();
    QV_Menu::Menu menu(getHost());
    if ((modifiers & QV_Keys::kShift) != 0) {
        menu.addAction("Copy Build Information", [this] { copyHelpText(buildInformation()); });
        menu.addAction("Copy Commit Full SHA1", [this] { copyHelpText(QV_HelpProduct::buildInfo().fullCommit); });
        menu.addSeparator();
    }
    const auto addPage = [&](const char* text, const char* address, bool site) {
        if (!address || !*address) {
            QV_STD::printMessage("help menu: \"%s\" left out, the product has no address for it", text);
            return;
        }
        // The address is copied into a string that the action owns, since the parameters of this
        // helper are gone by the time the entry is chosen.
        const std::string target = address;
        // For the site entry the address only decides whether the entry appears; openMakerSite
        // picks the page when it is chosen.
        if (site) menu.addAction(text, true, [this] { openMakerSite(); });
        else menu.addAction(text, [this, target] { openHelpAddress(target.c_str()); });
    };
    addPage(web.siteText, web.home, true);
    // The guide is looked up while the menu is built and its path is kept in the action, so the
    // entry is missing when no single guide is found. The folder below is looked up only when
    // chosen.
    if (std::optional<fs::path> guide = findUserGuide())
        menu.addAction("User Guide", [guide] { QV_HelpProduct::openDocument(*guide); });
    menu.addAction("Docs Folder", [this] { showDocumentationFolder(*this); });
    addPage("Support Forum", web.forum, false);
    addPage("vost on Social Media", web.social, false);
    addPage("vost on YouTube", web.videos, false);
    menu.addSeparator();
    menu.addAction("Install Soundset...", [this] { installSoundset(); });
    controlHost().openMenu(&point, 0, &menu);
    return false;
}

// An entry that was not chosen is reported as handled and has no effect. The caller has already
// limited the number to 616 to 627.
bool QV_View_Button::performHelpCommand(int entry, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    const QV_HelpProduct::WebAddresses& web = QV_HelpProduct::webAddresses();
    const QV_HelpProduct::BuildInfo& build = QV_HelpProduct::buildInfo();
    switch (entry) {
        case 616: openMakerSite(); break;
        case 617: openHelpAddress(web.forum); break;
        case 618: openHelpAddress(web.social); break;
        case 619: openHelpAddress(web.socialSecond); break;
        case 620: openHelpAddress(web.videos); break;
        case 621:
            // One command number serves two entries: with data attached it opens the user guide,
            // without data the documentation folder.
            if (item && item->data) {
                if (std::optional<fs::path> guide = findUserGuide()) QV_HelpProduct::openDocument(*guide);
            } else {
                showDocumentationFolder(*this);
            }
            break;
        case 622:
            // The report is requested only when there is a view interface to send the message to.
            if (QV_View_Interface* engine = controlHost().getViewInterface())
                engine->sendCom("AudioMan", "create report", "for me");
            break;
        case 623: installSoundset(); break;
        case 624: copyHelpText(build.shortCommit); break;
        case 625: copyHelpText(build.fullCommit); break;
        case 626: copyHelpText(std::to_string(build.buildNumber)); break;
        case 627: copyHelpText(build.branch); break;
        default: break;
    }
    // Entries 616 to 622 end here. For 623 to 627 the work above is done as well, but the false
    // answer makes performMenuCommand pass the command on to the base class.
    return entry <= 622;
}
