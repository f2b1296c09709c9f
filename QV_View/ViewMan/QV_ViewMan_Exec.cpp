// Deferred work and the hand-over from other threads, the locale of the editor, and the input-device
// preferences the wheel handling reads.
#include <cstring>

#include <fmt/format.h>

#include "QV_View/Locale/QV_Locale.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Takes work to be run later and answers questions about locale and input devices from the context
// and the preferences. On the GUI thread a port's items go straight to the context's list; from
// another thread the port itself goes through a ring, which drainParameterPortExecs empties on the
// receiving side, and runExecs then runs the list. Preferences are compared as text, and a missing
// value matches nothing, so each mode has a default. Without a context the queue calls do nothing.
bool preferenceIs(const char* value, const char* text) { return value && std::strcmp(value, text) == 0; }

}  // namespace

void QV_ViewMan::addExec(QV_Exec::Item&& item) {
    if (context_) context_->addExec(std::move(item));
}

bool QV_ViewMan::addParameterPortExec(QV_ParameterPort* port) {
    if (!port || !context_) return false;
    if (context_->isGuiThread()) {
        // The items are copied, so the port keeps its own and can be handed over again.
        for (const QV_Exec::Item& item : port->execs) context_->addExec(item);
        return true;
    }
    // What enters the ring is the pointer alone, so the port has to stay alive until the ring is
    // drained or discarded. A full ring loses the request: it is logged and false is returned.
    if (context_->getExecRing().push(port)) return true;
    QV_STD::printMessage("ERROR[QV_ViewMan::addParameterPortExec]: Parameter Port Exec queue is too small.");
    return false;
}

void QV_ViewMan::drainParameterPortExecs() {
    if (context_) context_->drainExecRing();
}

void QV_ViewMan::runExecs() {
    if (context_) context_->runExecs(this);
}

void QV_ViewMan::removeExecsOfOwner(uint64_t key) {
    if (!context_) return;
    // A port still queued belongs to a control that is alive now; take its items over before they are dropped.
    context_->drainExecRing();
    context_->removeExecsOfOwner(key);
}

void QV_ViewMan::discardQueuedPorts() {
    if (context_) context_->discardExecRing();
}

QV_Locale* QV_ViewMan::getLocale() { return context_ ? context_->getLocale() : nullptr; }

void QV_ViewMan::createLocale() {
    if (!context_) return;
    auto locale = std::make_unique<QV_Locale>();
    // The new locale is built completely before it replaces the old one, so getLocale still
    // returns the previous locale while create runs.
    locale->create(this);
    context_->replaceLocale(std::move(locale));
}

const std::string& QV_ViewMan::getLocaleString(const std::string& key) {
    // The reference returned leads into translations_, so it outlives the call. The entry is
    // translated again at each request, which picks up a changed locale; without a locale the key
    // itself is the text.
    std::string& text = translations_[key];
    QV_Locale* locale = getLocale();
    text = locale ? locale->translate(key) : key;
    return text;
}

int32_t QV_ViewMan::getMouseWheelMode() {
    const char* mode = getPreferenceValue(QV_PreferenceKeys::kMouseWheelMode.group, QV_PreferenceKeys::kMouseWheelMode.key, 0);
    if (preferenceIs(mode, "vertical only")) return 1;
    if (preferenceIs(mode, "vertical & horizontal")) return 2;
    // A missing or unknown text gives 0, which leaves the choice to the detected device in
    // useTwoDimensionalWheeling.
    return 0;
}

bool QV_ViewMan::useTwoDimensionalWheeling() {
    // An explicit preference wins over detection: "vertical only" gives false even after a
    // two-dimensional wheel was detected.
    switch (getMouseWheelMode()) {
        case 1: return false;
        case 2: return true;
        default: return context_ && context_->twoDimensionalWheelDetected;
    }
}

void QV_ViewMan::setTwoDimensionalWheeling(bool twoDimensional) {
    // Returning when nothing changes keeps the log to real switches.
    if (!context_ || context_->twoDimensionalWheelDetected == twoDimensional) return;
    const std::string line = fmt::format("[Input Device]: Switching to {}",
                                         twoDimensional ? "two dimensional wheeling" : "vertical wheeling");
    QV_STD::printMessage("%s", line.c_str());
    context_->twoDimensionalWheelDetected = twoDimensional;
}

void QV_ViewMan::setMouseHidingSuppressed(bool suppressed) {
    if (context_) context_->mouseHidingSuppressed = suppressed;
}

bool QV_ViewMan::isScrollHorizontalInverted() {
    return preferenceIs(getPreferenceValue(QV_PreferenceKeys::kScrollHorizontal.group, QV_PreferenceKeys::kScrollHorizontal.key, 0), "inverted");
}

int32_t QV_ViewMan::getNaturalScrollingMode() {
    return preferenceIs(getPreferenceValue(QV_PreferenceKeys::kNaturalScrolling.group, QV_PreferenceKeys::kNaturalScrolling.key, 0), "only on scrollbar") ? 0 : 2;
}

bool QV_ViewMan::normalizeWheelDirection(int32_t* dx, int32_t* dy) {
    const bool inverted = isDirectionInvertedFromDevice();
    // The deltas are negated in place, so call this once per event; a second call would turn them
    // back.
    if (inverted) {
        *dx = -*dx;
        *dy = -*dy;
    }
    return inverted;
}

int32_t QV_ViewMan::getConvertUnitsMode() {
    const char* mode = getPreferenceValue(QV_PreferenceKeys::kConvertUnits.group, QV_PreferenceKeys::kConvertUnits.key, 0);
    if (preferenceIs(mode, "display both")) return 1;
    if (preferenceIs(mode, "converted only")) return 2;
    return 0;
}
