/*
 * Opens the plug-in's editor over a real engine in an offscreen or X11 window, and drives it with
 * script commands. Opening builds the engine, the skin folder, the window, the view and the view
 * manager in that order, and closing takes them down in an order of its own. Commands become input
 * events, queued answers or checks, and the first failure ends the run with its line number.
 * Without the real clock, time moves only when advance adds to a counter that the run loop's
 * timers and the editor's animations read, so a run can be repeated exactly.
 */
#include "EditorHarness/Harness.h"

#include <cairo.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "EditorHarness/SkinRoot.h"
#include "Platform/AppKit/AlertPanel.h"
#include "Platform/Darwin/FileCopy.h"
#include "Platform/AppKit/DropTarget.h"
#include "Platform/AppKit/NativeWindow.h"
#include "Platform/AppKit/OffscreenWindow.h"
#include "Platform/AppKit/PopupMenu.h"
#include "Platform/CoreFoundation/RunLoop.h"
#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Linux/QV_DialogResponder.h"
#include "QV_View/Fonts/QV_Font.h"
#include "QV_View/Linux/QV_LinuxDragDrop.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Interface/QV_View_AudioManInterface.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace fs = boost::filesystem;
using Platform::AppKit::EventKind;
using Platform::AppKit::InputEvent;

namespace EditorHarness {

// The Linux view manager with the harness's answers to alerts.
class Harness::HarnessViewMan : public QV_Linux_ViewMan {
public:
    HarnessViewMan(Harness& harness, QV_View_Interface* viewInterface, void* owner,
                   Platform::AppKit::NativeWindow* window)
        : QV_Linux_ViewMan(viewInterface, 0, owner, window, harness.loop_.get()), harness_(harness) {}

    // Answers are used up oldest first, and the base class takes over once there are none. The
    // printed line lets a script check with "expect log" that the alert really came up.
    int runModalAlert(const AlertRequest& request) override {
        if (harness_.alertAnswers_.empty()) return QV_Linux_ViewMan::runModalAlert(request);
        const int button = harness_.alertAnswers_.front();
        harness_.alertAnswers_.erase(harness_.alertAnswers_.begin());
        QV_STD::printMessage("harness: alert \"%s\" answered with button %d", request.text.c_str(), button);
        return button;
    }

private:
    Harness& harness_;
};

// Everything that lives from open to close, in the order it is made.
struct Harness::Parts {
    explicit Parts(Platform::CoreFoundation::RunLoop& loop) : current(loop) {}

    // Declared first, so it is made before the other members and destroyed after them.
    Platform::CoreFoundation::ScopedCurrentRunLoop current;
    std::unique_ptr<Pindra3_AudioMan> engine;
    std::unique_ptr<QV_View_AudioManInterface> viewInterface;
    // Member order alone would delete the skin before the engine that reads from it, so close()
    // resets the interface and the engine by hand before it drops this struct.
    std::unique_ptr<SkinRoot> skin;
    HarnessViewMan* host = nullptr;  // owned by the view
};

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    if (options_.realClock) {
        loop_ = std::make_unique<Platform::CoreFoundation::RunLoop>();
    } else {
        const auto start = Platform::CoreFoundation::RunLoop::Clock::now();
        // The loop keeps this lambda and reads the counter through the captured pointer on each
        // call, so the harness must stay at one address while the loop exists. With the counter at
        // 500000000 the clock reads start plus half a second.
        loop_ = std::make_unique<Platform::CoreFoundation::RunLoop>([this, start] {
            return start + std::chrono::duration_cast<Platform::CoreFoundation::RunLoop::Clock::duration>(
                               std::chrono::nanoseconds(clockNanoseconds_));
        });
    }
}

Harness::~Harness() { close(); }

// A plain callback that finds its harness through the context pointer given to setLogSink. Pieces
// are joined as they arrive, so a text split over several calls can still be found in the log.
void Harness::appendLog(void* context, const char* piece) {
    auto* harness = static_cast<Harness*>(context);
    harness->log_ += piece;
    if (harness->options_.logToStandardError) std::fputs(piece, stderr);
}

// Builds a fresh editor from options_, closing one that is already open. Each failure sets the
// error and calls close(), so a failed open leaves no view, and the next command that needs an
// editor tries again.
bool Harness::open(std::string& error) {
    close();
    reopen_ = false;
    // "expect log" therefore sees only what was printed since the latest opening; a size, scale or
    // script command in between drops the earlier lines.
    log_.clear();
    QV_STD::setLogSink(&Harness::appendLog, this);
    // Menu answers queued for an editor that has gone are not this one's.
    Platform::AppKit::headlessMenuChooser().clear();
    Platform::AppKit::alertAnswerQueue().clear();
    parts_ = std::make_unique<Parts>(*loop_);

    QV_InstanceRecs::releaseAll();
    QV_PluginDefinitions::clear();
    QV_PluginDefinitions::add(Pindra3_Statics::definition());
    parts_->engine = std::make_unique<Pindra3_AudioMan>(Pindra3_AudioMan::kProductCode);
    const QV_ProcessDescription* product = parts_->engine->getPluginInfo();
    // The engine reads its preference and MIDI-assignment files while it engages: from the temporary root,
    // never from the user's own product folders.
    std::optional<fs::path> productFolder;
    if (options_.installed) {
        QV_getProductDirectory(productFolder, 0, 1, product, 1);
        if (!productFolder) {
            error = "the product is not installed: no product folder of the machine";
            close();
            return false;
        }
    } else {
        parts_->skin = SkinRoot::make(options_.skinFolder, *product, error, options_.localeFolder);
        if (!parts_->skin) {
            close();
            return false;
        }
        productFolder = fs::path(parts_->skin->productFolder());
        // Runs before engage() so that files the callback places in the root are there when the
        // engine reads its own. An installed product has no such root and skips this.
        if (options_.prepareRoot) options_.prepareRoot(parts_->skin->path());
    }
    parts_->engine->engage();
    parts_->viewInterface = std::make_unique<QV_View_AudioManInterface>(parts_->engine.get());
    // The editor starts with the product's main script: the chosen one takes its place, "none" leaves none.
    const fs::path scripts = *productFolder / "Scripts";
    const fs::path mainScript = scripts / (std::string(product->sub) + ".txt");
    boost::system::error_code failure;
    // Choosing another script means changing the Scripts folder, which is done only in the
    // temporary root. "none" is refused here too, since it differs from the main script's name.
    if (options_.installed && fs::path(options_.script).filename() != mainScript.filename()) {
        error = "an installed product opens on its main script only";
        close();
        return false;
    } else if (options_.script == "none") {
        // Removing a file that is already absent is no error, so failure is set only when the
        // removal itself goes wrong.
        fs::remove(mainScript, failure);
    } else if (fs::path(options_.script).filename() != mainScript.filename()) {
        // Only the file name counts: a path given in the option still selects a file directly
        // inside Scripts.
        const fs::path chosen = scripts / fs::path(options_.script).filename();
        if (!fs::is_regular_file(chosen)) {
            error = "no script " + options_.script + " in the skin";
            close();
            return false;
        }
        std::string copyFailure;
        // A true result means the copy failed. The chosen script overwrites the main one, so the
        // editor loads it under the usual name.
        if (Platform::Darwin::copyFile(chosen.string(), mainScript.string(), Platform::Darwin::CopyTarget::Replace,
                                       &copyFailure)) {
            error = "could not choose the script " + options_.script + ": " + copyFailure;
            close();
            return false;
        }
    }
    if (failure) {
        error = "could not choose the script " + options_.script + ": " + failure.message();
        close();
        return false;
    }


    // The window itself has scale 1 and the option's scale goes into its size: 801 points at 1.5
    // give 1201.5, floored to 1201. The editor is told the scale further down through setGUIScale.
    const Platform::CoreGraphics::Size points{std::floor(options_.width * options_.scale),
                                              std::floor(options_.height * options_.scale)};
    if (options_.x11) {
        window_ = Platform::AppKit::makeX11Window(0, points, 1.0, options_.title, error);
        if (!window_) {
            close();
            return false;
        }
    } else {
        window_ = Platform::AppKit::makeOffscreenWindow(points, 1.0);
    }
    // The view gets a bare pointer to the window, so the window has to outlive it; close() resets
    // the view first.
    view_ = std::make_unique<QV_LinuxView>(window_.get());
    closeRequested_ = false;
    window_->setEventHandler([this](const InputEvent& event) {
        // Only noted here: tearing the window down inside its own handler would destroy the caller
        // under way.
        if (event.kind == EventKind::Close) closeRequested_ = true;
        else view_->handleEvent(event);
    });
    parts_->host = new HarnessViewMan(*this, parts_->viewInterface.get(), view_.get(), window_.get());
    // The editor's animations run on the clock the timer runs on, so a picture after so many ticks is always the
    // same picture.
    if (!options_.realClock)
        if (QV::Animation::Manager* animations = parts_->host->getAnimationManager())
            animations->setNow([this] { return loop_->now(); });
    view_->setViewMan(parts_->host, true);
    QV_Rect bounds{0.0f, 0.0f, float(points.width), float(points.height)};
    view_->initFrame(bounds);
    parts_->host->setProcessDescription(product);
    parts_->host->setEditModeAvailable(options_.editMode);
    if (options_.editMode) {
        // In edit mode the editor takes its size from the engine's editor-size parameters: the harness's size.
        const std::pair<const char*, double> sizes[] = {{"EditorW", options_.width}, {"EditorH", options_.height}};
        // The unscaled size is set before setUpGUI, and a parameter that the engine lacks is
        // passed over without an error.
        for (const auto& [name, value] : sizes)
            if (QV_ParameterInfo* info = parts_->viewInterface->findParameter("PCore", name)) {
                const float editorSize = float(value);
                parts_->viewInterface->view_setParameter(info->ParamID, &editorSize);
            }
    }
    parts_->host->setUpGUI(product, &bounds);
    if (options_.scale != 1.0) parts_->host->setGUIScale(float(options_.scale));
    // Comes after the scale is set and before the view is attached, so the window already has the
    // script's size when the view goes live.
    fitWindow();
    view_->attach();
    openedAt_ = now();
    if (!options_.theme.empty()) {
        // Themes are requested by their place in the editor's list; the next tick loads the theme's script.
        int32_t listIndex = 0;
        // The walk ends at a matching name or at the null that marks the end of the list; the test
        // after the loop tells the two apart.
        while (parts_->host->getTheme(listIndex) && parts_->host->getTheme(listIndex)->name != options_.theme)
            ++listIndex;
        if (!parts_->host->getTheme(listIndex)) {
            error = "no theme " + options_.theme + " in the skin";
            close();
            return false;
        }
        parts_->host->requestTheme(listIndex);
    }
    // The view timer fires first a little after set-up; the editor is on screen from then on. A requested theme
    // is loaded by that tick, and may be larger.
    advance(QV_Linux_ViewMan::kFirstTickDelay);
    if (!options_.theme.empty()) fitWindow();
    display();
    return true;
}

void Harness::fitWindow() {
    // The editor sizes itself to its script; the window follows, as a host honours the editor's size.
    auto* root = dynamic_cast<QV_ViewControl*>(parts_->host->getRootControl());
    // Nothing is resized when there is no root control to take a size from.
    if (!root) return;
    // The root's bounds are unscaled: 640 by 400 at a scale of 1.5 asks for a window of 960 by
    // 600. The comparison below skips a resize to the size the window already has, and a size
    // below 1 is ignored.
    const Platform::CoreGraphics::Size fitted{std::floor(root->getBounds().w * options_.scale),
                                              std::floor(root->getBounds().h * options_.scale)};
    const Platform::CoreGraphics::Size current = window_->size();
    if (fitted.width >= 1.0 && fitted.height >= 1.0 &&
        (fitted.width != current.width || fitted.height != current.height)) {
        window_->resize(fitted);
        view_->setFrame(float(fitted.width), float(fitted.height));
    }
}

// Works from whatever stage open() reached, since each part is tested or reset only if it exists;
// a second call finds nothing left to do.
void Harness::close() {
    // The "Presets" list that start-up made belongs to the interface but is a timer client of this editor: it
    // goes first. The view deletes the view manager it owns; the engine goes after every editor over it.
    if (parts_ && parts_->viewInterface) parts_->viewInterface->releaseAttachments();
    // The view goes before the window it points to, and with it the view manager, which holds
    // pointers to the window and the interface.
    view_.reset();
    window_.reset();
    if (parts_) {
        parts_->viewInterface.reset();
        parts_->engine.reset();
        // The process-wide instance records keep the preset databases under the skin root open.
        QV_InstanceRecs::releaseAll();
        QV_PluginDefinitions::clear();
        // The skin root goes here, once the engine and the records no longer use its files. The
        // log sink is removed last, so messages printed during the teardown still reach log_,
        // which stays readable after closing.
        parts_.reset();
        QV_STD::setLogSink(nullptr, nullptr);
    }
}

// Null while nothing is open. The pointer is valid only until the next close() or reopening.
QV_Linux_ViewMan* Harness::host() const { return parts_ ? parts_->host : nullptr; }
QV_AudioMan* Harness::engine() const { return parts_ ? parts_->engine.get() : nullptr; }
// Gives an empty string when nothing is open or an installed product is in use. The static
// supplies an object for the returned reference in those cases.
const std::string& Harness::rootFolder() const {
    static const std::string none;
    return parts_ && parts_->skin ? parts_->skin->path() : none;
}

// Seconds on the loop's clock, counted from that clock's own epoch, so only differences between
// two readings mean anything.
double Harness::now() const {
    return std::chrono::duration<double>(loop_->now().time_since_epoch()).count();
}

void Harness::advance(double seconds) {
    if (options_.realClock) {
        // With the real clock the call takes as long as the time asked for.
        loop_->runFor(seconds);
        return;
    }
    // Whole nanoseconds, rounded up, so that a step of exactly a timer's interval reaches its due time.
    clockNanoseconds_ += int64_t(std::ceil(seconds * 1e9));
    // The whole step is added before the loop is pumped once, so timers see a single jump. tick()
    // takes one interval at a time for that reason.
    loop_->pump();
}

void Harness::tick(int count) {
    if (!view_) return;
    // The view timer's interval, in single precision as the view manager computes it.
    const double interval = double(1.0f / float(parts_->host->getDisplayRefreshRate()));
    for (int i = 0; i < count; ++i) {
        advance(interval);
        display();
    }
}

void Harness::display() {
    if (view_) view_->displayIfNeeded();
}

int Harness::pumpWindow() {
    if (!window_) return 0;
    // Drawing follows the events at once, so their effect is in the window when the count is
    // returned.
    const int count = window_->pumpEvents();
    display();
    return count;
}

int Harness::pumpQueuedWindow() {
    if (!window_) return 0;
    const int count = window_->pumpQueuedEvents();
    display();
    return count;
}

// Takes the event by value and stamps the copy with the seconds since opening. Drawing before
// returning means a picture taken next already shows what the event changed.
bool Harness::send(InputEvent event) {
    if (!view_) return false;
    event.time = now() - openedAt_;
    const bool used = view_->handleEvent(event);
    display();
    return used;
}

// Returns the window's pixels as rows of red, green, blue and alpha bytes without padding and with
// the premultiplication undone. The result holds no pixels when there is no window or the window
// has no surface.
Picture Harness::picture() const {
    Picture result;
    cairo_surface_t* surface = window_ ? window_->surface() : nullptr;
    if (!surface) return result;
    cairo_surface_flush(surface);
    result.width = cairo_image_surface_get_width(surface);
    result.height = cairo_image_surface_get_height(surface);
    // Cairo may pad its rows, so the source steps by the stride while the result is packed at four
    // bytes a pixel.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    result.rgba.resize(size_t(result.width) * size_t(result.height) * 4);
    for (int y = 0; y < result.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < result.width; ++x) {
            // Cairo's ARGB32 is premultiplied, one native-endian word a pixel.
            const uint32_t pixel = row[x];
            const uint32_t alpha = pixel >> 24;
            uint8_t* out = result.rgba.data() + (size_t(y) * size_t(result.width) + size_t(x)) * 4;
            for (int channel = 0; channel < 3; ++channel) {
                // The shifts are 16, 8 and 0, which puts red, green and blue in that order.
                const uint32_t value = (pixel >> (16 - 8 * channel)) & 0xFFu;
                // Divides by alpha with rounding: a stored 64 at alpha 128 gives (16320 + 64) /
                // 128 = 128. Alpha 0 would divide by zero and has no colour to recover, and the
                // cap at 255 covers a stored value above its alpha.
                out[channel] = alpha == 0 ? 0 : uint8_t(std::min<uint32_t>(255u, (value * 255u + alpha / 2) / alpha));
            }
            out[3] = uint8_t(alpha);
        }
    }
    return result;
}

bool Harness::writePng(const std::string& path) const {
    cairo_surface_t* surface = window_ ? window_->surface() : nullptr;
    if (!surface) return false;
    // Cairo requires pending drawing to be flushed before the pixels are read directly.
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Splits at the first colon, so "PCore:EditorW" asks module "PCore" for "EditorW". A name without
// a colon, or a closed editor, gives nullopt.
std::optional<float> Harness::parameterValue(const std::string& moduleAndName) const {
    const size_t colon = moduleAndName.find(':');
    if (!parts_ || !parts_->viewInterface || colon == std::string::npos) return std::nullopt;
    const std::string module = moduleAndName.substr(0, colon);
    const std::string name = moduleAndName.substr(colon + 1);
    return parts_->viewInterface->getNumberParameter(module.c_str(), name.c_str());
}

// Copies the point and modifiers as the script gave them; send() fills in the time.
InputEvent Harness::pointerEvent(const EventCommand& command, EventKind kind, int button) const {
    InputEvent event;
    event.kind = kind;
    event.modifiers = command.modifiers;
    event.x = command.x;
    event.y = command.y;
    event.button = button;
    return event;
}

// Turns the script's pointer position into the one a real mouse would report while a button is
// held. It keeps two positions: where the script's hand is, and what was last delivered to the
// editor.
InputEvent Harness::movedPointerEvent(const EventCommand& command, EventKind kind, int button) {
    InputEvent event = pointerEvent(command, kind, button);
    auto* offscreen = dynamic_cast<Platform::AppKit::OffscreenWindow*>(window_.get());
    // Without a held button, or in a window that is not offscreen, the script's point goes through
    // unchanged.
    if (!buttonHeld_ || !offscreen) return event;
    // A drag that hides the pointer puts it back where it began after every move (a mouse then reports each move
    // from there); without that, every step of a script would count its whole distance from the press again.
    double baseX = deliveredX_, baseY = deliveredY_;
    Platform::CoreGraphics::Point warped{};
    // A changed count means that the editor moved the pointer since the last event was prepared.
    // From then until the next press, events are built from distances and not from the script's
    // points.
    if (offscreen->getWarpCount() != editorWarps_ && offscreen->pointerLocation(warped)) {
        baseX = warped.x;
        baseY = warped.y;
        handRelative_ = true;
    }
    if (handRelative_) {
        // Press at 100, drag to 110, and the editor puts the pointer back to 100. A drag to 120
        // then delivers 100 + (120 - 110) = 110, again a step of 10; without the correction it
        // would deliver 120 and count as 20.
        event.x = baseX + (command.x - handX_);
        event.y = baseY + (command.y - handY_);
    }
    handX_ = command.x;
    handY_ = command.y;
    deliveredX_ = event.x;
    deliveredY_ = event.y;
    // Read before the event is sent, so a warp made while the editor handles it shows up at the
    // next call.
    editorWarps_ = offscreen->getWarpCount();
    return event;
}

// The whole script is parsed before its first command runs, so a mistake in the last line stops it
// before the editor is touched.
std::string Harness::run(std::string_view script, const SnapshotCheck& check) {
    const EventScriptParse parse = parseEventScript(script);
    if (!parse.ok()) return parse.error;
    return run(parse.commands, check);
}

std::string Harness::run(const std::vector<EventCommand>& commands, const SnapshotCheck& check) {
    for (const EventCommand& command : commands) {
        // An empty string means success. The first failure ends the run and leaves the editor open
        // as it was at that moment.
        std::string failure = runCommand(command, check);
        if (!failure.empty()) return "line " + std::to_string(command.line) + ": " + failure;
    }
    return {};
}

std::string Harness::runCommand(const EventCommand& command, const SnapshotCheck& check) {
    // Size, scale and script only record the option, so several in a row cost one opening, done by
    // the next command of another kind. Menu answers queued before that opening are lost, because
    // open() clears them.
    switch (command.kind) {
        case CommandKind::Size:
            options_.width = command.x;
            options_.height = command.y;
            reopen_ = true;
            return {};
        case CommandKind::Scale:
            options_.scale = command.value;
            reopen_ = true;
            return {};
        case CommandKind::Script:
            options_.script = command.text;
            reopen_ = true;
            return {};
        default:
            break;
    }
    if (reopen_ || !view_) {
        std::string error;
        if (!open(error)) return error;
    }
    InputEvent event;
    switch (command.kind) {
        case CommandKind::Tick:
            tick(command.count);
            return {};
        case CommandKind::Press:
        case CommandKind::RightPress: {
            // Kept for the release, whose command does not say which button it lets go.
            heldButton_ = command.kind == CommandKind::Press ? 1 : 3;
            buttonHeld_ = true;
            // Each press starts afresh with the hand and the delivered position at the same point.
            // The warp count is read before sending, so a warp made during the press itself is
            // noticed by the first drag.
            handRelative_ = false;
            handX_ = deliveredX_ = command.x;
            handY_ = deliveredY_ = command.y;
            auto* offscreen = dynamic_cast<Platform::AppKit::OffscreenWindow*>(window_.get());
            editorWarps_ = offscreen ? offscreen->getWarpCount() : 0;
            send(pointerEvent(command, EventKind::ButtonPress, heldButton_));
            return {};
        }
        case CommandKind::Drag:
            send(movedPointerEvent(command, EventKind::Motion, 0));
            return {};
        case CommandKind::Release:
            send(movedPointerEvent(command, EventKind::ButtonRelease, heldButton_));
            // Cleared after sending, because movedPointerEvent corrects the release only while the
            // button counts as held.
            buttonHeld_ = false;
            return {};
        case CommandKind::Wheel:
            // The wheel goes to the script's own point, without the correction that drags get.
            event = pointerEvent(command, EventKind::Wheel, 0);
            event.wheelDx = float(command.dx);
            event.wheelDy = float(command.dy);
            send(event);
            return {};
        case CommandKind::Key:
            event.kind = EventKind::KeyPress;
            event.modifiers = command.modifiers;
            event.key = command.key;
            // A named key leaves the text empty. snprintf cuts the text to the field and always
            // terminates it.
            std::snprintf(event.text, sizeof event.text, "%s", command.text.c_str());
            send(event);
            // The release repeats the press's key, text and modifiers, and send() gives it a time
            // of its own.
            event.kind = EventKind::KeyRelease;
            send(event);
            return {};
        case CommandKind::Alert:
            queueAlertAnswer(command.count);
            return {};
        // Only queues the answer, so this command has to come before the one that opens the menu.
        case CommandKind::Menu: {
            // Offscreen menus go to the process's headless chooser, which takes the oldest answer.
            Platform::AppKit::MenuChooser& chooser = Platform::AppKit::headlessMenuChooser();
            if (command.dismiss) chooser.queueDismiss();
            else if (command.index >= 0) chooser.queueTag(command.index);
            else chooser.queuePath(command.text);
            return {};
        }
        case CommandKind::Dialog: {
            // The open dialog is answered as a user would: a value typed into the field of that tag, or a press.
            using Responder = QV_Dialog::Responder;
            const Responder::Step step =
                command.dialogPress ? Responder::press(command.text) : Responder::setText(command.name, command.text);
            // Unlike a menu answer this acts at once, so the dialog must already be open;
            // otherwise the command fails.
            if (!Responder::apply(*host(), step)) {
                if (command.dialogPress) return "no open dialog has a button \"" + command.text + "\"";
                return "no open dialog takes \"" + command.text + "\" in a field tagged " + command.name;
            }
            display();
            return {};
        }
        case CommandKind::Drop: {
            // A drop from another program at the point, as the window system would deliver it; the log says
            // whether the editor took it, for "expect log".
            Platform::AppKit::DropData data;
            if (command.name == "file") data.files.push_back(command.text);
            else data.text = command.text;
            // A refused drop does not fail the command; a script that cares checks the log for
            // "taken" or "refused".
            const bool taken = view_->getDragDrop().simulateDrop(data, command.x, command.y, command.modifiers);
            QV_STD::printMessage("harness: drop of %s \"%s\" %s", command.name.c_str(), command.text.c_str(),
                                 taken ? "taken" : "refused");
            display();
            return {};
        }
        case CommandKind::Snapshot: {
            display();
            // A given check replaces the file: it receives the name, the rounded scale and the
            // pixels, and its returned text is the failure.
            if (check) return check(command.text, int(std::lround(options_.scale)), picture());
            const std::string file = command.text + "@" + std::to_string(std::lround(options_.scale)) + "x.png";
            return writePng(file) ? std::string() : "could not write " + file;
        }
        case CommandKind::ExpectParam: {
            const std::optional<float> value = parameterValue(command.name);
            if (!value) return "the engine has no parameter " + command.name;
            // The engine's value is a float, so 0.1 comes back about 1.5e-9 off; the tolerance
            // absorbs that. It is absolute, whatever the parameter's range.
            if (std::fabs(double(*value) - command.value) > 1e-4) {
                char text[160];
                std::snprintf(text, sizeof text, "%s is %g, not %g", command.name.c_str(), double(*value),
                              command.value);
                return text;
            }
            return {};
        }
        case CommandKind::ExpectLog:
            // Searches the whole log since the editor was opened, so a line that satisfied an
            // earlier check satisfies this one too.
            if (log_.find(command.text) == std::string::npos) return "the log has no \"" + command.text + "\"";
            return {};
        default:
            return {};
    }
}

}  // namespace EditorHarness
