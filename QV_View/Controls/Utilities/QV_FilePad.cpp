/*
 * Collects WAV file paths from drops, the clipboard, an open panel and a sample folder menu, and
 * passes them all through sendPath. That keeps a copy in lastPath_, asks targetPort for a port and
 * writes the path there as text. Because targetPort looks for empty texts, several files sent in a
 * row spread over the bound ports. The drag callbacks only set two flags, which fillColour
 * combines with the length of lastPath_ to choose the pad's colour.
 */
#include "QV_View/Controls/Utilities/QV_FilePad.h"

#include <vector>

#include "QV_Files/Clipboard/QV_ClipboardSessions.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_Files/EditorServices/QV_OpenPanel.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Utilities/QV_ExistingProductFolder.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kFilePathStyles[] = {QV_ParamStyle::k_text};
const QV_PortDescriptor kFilePadPorts[] = {
    {0, "File Path 1", 1, kFilePathStyles}, {1, "File Path 2", 1, kFilePathStyles},
    {2, "File Path 3", 1, kFilePathStyles}, {3, "File Path 4", 1, kFilePathStyles},
    {4, "File Path 5", 1, kFilePathStyles}, {5, "File Path 6", 1, kFilePathStyles},
    {6, "File Path 7", 1, kFilePathStyles}, {7, "File Path 8", 1, kFilePathStyles}};
const QV_ViewControl::SlotName kFilePadColours[] = {"Background", "Accept", "Reject", "Loaded"};
const QV_ViewControl::SlotName kFilePadGraphics[] = {"File BG", "File Accept", "File Reject", "File Loaded"};
constexpr int kWavetablesFolderKind = 15;
constexpr int kSamplesFolderKind = 27;

// Built on first use and then shared by paste and drop, so both accept the same items.
const QV_Clipboard::Filter& wavFilter() {
    static const QV_Clipboard::Filter filter{std::nullopt, {QV_Clipboard::kWav_Audio}, std::nullopt};
    return filter;
}

// Items that yield no WAV path are left out, so the result can be shorter than the list of found
// items, or empty.
std::vector<std::string> wavPaths(QV_Clipboard::Clipboard& clipboard) {
    std::vector<std::string> paths;
    for (QV_Clipboard::Item* item : clipboard.findItems(wavFilter()))
        if (std::optional<boost::filesystem::path> path = item->getPath(QV_Clipboard::kWav_Audio))
            paths.push_back(path->string());
    return paths;
}
}  // namespace

QV_ViewControl* QV_FilePad::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_FilePad(host, bounds);
}

QV_FilePad::QV_FilePad(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("FilePad");
    initControl(0, kPortCount, kFilePadPorts, 0, nullptr, 4, kFilePadColours, 4, kFilePadGraphics, true);
}

int QV_FilePad::getAttributeNames(QV_View_Property* out) {
    int n = QV_ViewControl::getAttributeNames(out);
    out[n++] = QV_View_Property::yesNo("Use Sampefolder", &useSampleFolder, false);
    return n;
}

int QV_FilePad::targetPort() {
    // The last port is left out here because it takes a path whether or not it is empty. With
    // ports 0 to 2 bound and only 0 filled, this returns 1; once all three are filled, the loop
    // below returns 2, whose text is then replaced.
    for (int port = 0; port < kPortCount - 1; ++port) {
        if (!getParamInfo(port)) continue;
        const char* text = static_cast<const char*>(getParameterValue(port));
        if (!text || !*text) return port;
    }
    // Port 0 needs no test: it is the answer both when it alone is bound and when nothing is.
    for (int port = kPortCount - 1; port > 0; --port)
        if (getParamInfo(port)) return port;
    return 0;
}

void QV_FilePad::sendPath(const std::string& path) {
    lastPath_ = path;
    // The length counts bytes: a path of 600 is logged and its first 510 are kept, in lastPath_ as
    // well as in the text sent.
    if (lastPath_.size() > kMaxPathLength) {
        QV_STD::printMessage("FilePad: path of %d characters cut to %d", int(lastPath_.size()), int(kMaxPathLength));
        lastPath_.resize(kMaxPathLength);
    }
    // ParameterValueSet takes a non-const pointer, so it gets a copy and lastPath_ stays as it is.
    std::string text = lastPath_;
    ParameterValueSet(targetPort(), reinterpret_cast<float*>(text.data()));
    redraw();
}

// Each bound port receives a single zero byte, the empty text, so targetPort starts again at the
// lowest one. Emptying lastPath_ also turns the pad black.
void QV_FilePad::clearPaths() {
    lastPath_.clear();
    for (int port = 0; port < kPortCount; ++port) {
        if (!getParamInfo(port)) continue;
        char empty[1] = {0};
        ParameterValueSet(port, reinterpret_cast<float*>(empty));
    }
    redraw();
}

bool QV_FilePad::mouseDown(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    QV_Menu::Menu menu(getHost());
    std::shared_ptr<QV::Paste::Session> paste = controlHost().createPasteSession();
    // Paste is offered only if the clipboard holds a WAV path at the moment the menu is built.
    if (paste && paste->getClipboard()->getPath(QV_Clipboard::kWav_Audio)) {
        menu.addAction("Paste", [this] {
            // A new session is made when the action runs, so it reads the clipboard as it is then
            // and the menu's session need not be kept alive.
            std::shared_ptr<QV::Paste::Session> session = controlHost().createPasteSession();
            if (!session) return;
            for (const std::string& path : wavPaths(*session->getClipboard())) {
                QV_STD::printMessage("Paste: %s", path.c_str());
                sendPath(path);
            }
        });
    }
    menu.addAction("Clear", [this] { clearPaths(); });
    menu.addAction("Pick File", [this] {
        QV_STD::printMessage("Pick File...");
        std::optional<boost::filesystem::path> start =
            QV_existingProductFolder(*this, kWavetablesFolderKind, QV_FolderDomain::kUser);
        // If the user's folder does not exist, the action ends without showing a panel.
        if (!start) return;
        const OpenPanelFilter filter{"Sample", std::vector<std::string>{".wav"}};
        if (std::optional<std::string> chosen = runOpenPanel("Select a Sample", filter, start->string()))
            sendPath(*chosen);
    });
    if (useSampleFolder) {
        const std::optional<boost::filesystem::path> samples =
            QV_existingProductFolder(*this, kSamplesFolderKind, QV_FolderDomain::kLocal);
        if (samples) {
            const std::vector<std::string> entries = QV_FilesystemSupport::list(*samples, 1, false, 1);
            if (!entries.empty()) menu.addSeparator();
            for (const std::string& entry : entries) {
                const std::string path = (*samples / entry).string();
                // The path is captured by value because the loop's strings are gone once the block
                // ends. An entry "kick.wav" appears as "kick" but sends its full path.
                menu.addAction(boost::filesystem::path(entry).stem().string(), true, [this, path] { sendPath(path); });
            }
        }
    }
    controlHost().openMenu(&point, 0, &menu);
    return false;
}

// Acceptance is decided anew on each update. A drag without a WAV path still sets dragOver_, which
// is what makes the pad red instead of leaving its normal colour.
QV_DragDrop::Info QV_FilePad::dragUpdated(QV_DragDrop::Session* session) {
    QV_DragDrop::Info info;
    dragAccepted_ = false;
    if (session && session->getClipboard()->getPath(QV_Clipboard::kWav_Audio)) {
        session->chooseOperation(info, QV_DragDrop::Operation::kGeneric, false);
        info.mMessage = "Load Sample";
        dragAccepted_ = true;
    }
    dragOver_ = true;
    redraw();
    return info;
}

// dragAccepted_ can stay as it is: fillColour reads it only while dragOver_ is set, and
// dragUpdated resets it first.
void QV_FilePad::dragExited(QV_DragDrop::Session* session) {
    (void)session;
    dragOver_ = false;
    redraw();
}

bool QV_FilePad::performDrop(QV_DragDrop::Session* session) {
    // While the preset database is blocked the drop is refused before a path reaches a parameter.
    if (!session || controlHost().isPresetDatabaseBlocked()) return false;
    const std::vector<QV_Clipboard::Item*> items = session->getClipboard()->findItems(wavFilter());
    if (items.empty()) QV_STD::printMessage("No Wav files in clipboard...");
    bool sent = false;
    // Each file goes through sendPath separately. With eight bound, empty ports, the first seven
    // files fill ports 0 to 6, the eighth goes to port 7 and a ninth replaces it there.
    for (QV_Clipboard::Item* item : items) {
        if (std::optional<boost::filesystem::path> path = item->getPath(QV_Clipboard::kWav_Audio)) {
            QV_STD::printMessage("Drop: %s", path->c_str());
            sendPath(path->string());
            sent = true;
        } else {
            QV_STD::printMessage("Paste has no value");
        }
    }
    dragOver_ = false;
    dragAccepted_ = false;
    redraw();
    return sent;
}

// An ongoing drag outranks the loaded state. Without one, "/tmp/a.wav" with its 10 characters
// gives grey, while a path of 9 or fewer stays black.
QV_FilePad::Fill QV_FilePad::fillColour() const {
    if (dragOver_) return dragAccepted_ ? Fill{0, 1, 0, 1} : Fill{1, 0, 0, 1};
    return lastPath_.size() > kLoadedLength ? Fill{0.7f, 0.7f, 0.7f, 1} : Fill{0, 0, 0, 1};
}

void QV_FilePad::draw(QV_Context* context) {
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &bounds_, 0, 0, 1.0f, 0.0f, 1.0f);
    const Fill fill = fillColour();
    context->setColour(fill.r, fill.g, fill.b, fill.a);
    context->fillRect(bounds_);
}
