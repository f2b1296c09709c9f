// What the graphic filter controls share: construction, the choice of target context and the paint road.
#include "QV_View/QV_ViewGraphicFilters.h"

#include <cctype>
#include <cstdio>

#include "QV_View/QV_Context.h"
#include "QV_View/QV_ViewMan.h"
#include "VoxarumFrame/QV_STD.h"

// The default colour is looked up by a name made from the slot, so a slot called Glow asks for
// "defaultGlow". The 40-byte buffer leaves 32 characters for the slot after the prefix and the
// terminating zero; a longer one is cut there.
QV_ViewFilterControl::QV_ViewFilterControl(QV_ViewMan* viewMan, const QV_Rect& bounds, const char* typeName,
                                           const char* colourSlot)
    : QV_ViewControl(viewMan, bounds), typeName_(typeName) {
    setNumberedName(typeName);
    flags |= kFilterFlags;
    if (colourSlot && viewMan) {
        char defaultName[40];
        std::snprintf(defaultName, sizeof defaultName, "default%s", colourSlot);
        setColour(viewMan->findColour(defaultName), 0);
    }
}

QV_ViewControl* QV_ViewFilterControl::getParentControl() const { return dynamic_cast<QV_ViewControl*>(parent); }

// A filter works on its whole parent, so the parent's rectangle stands in for its own, which
// serves only when the parent is no control.
const QV_Rect* QV_ViewFilterControl::getBoundsPointer() {
    const QV_ViewControl* p = getParentControl();
    return p ? &p->getBounds() : &bounds_;
}

void QV_ViewFilterControl::setProperty(const char* name, int32_t, const char* value) {
    setPropertyFromText(this, name, value);
}

bool QV_ViewFilterControl::shouldFilter(const QV_Rect& area, const QV_Rect& clip) const {
    if (!isVisible() || (editFlags_ & (kEditModeEnabled | kEditModeHidden)) != 0) return false;
    // Touching edges count as overlap: an area from 0 to 10 passes with a clip that starts at 10.
    return area.x <= clip.x + clip.w && clip.x <= area.x + area.w && area.y <= clip.y + clip.h &&
           clip.y <= area.y + area.h;
}

QV_Context* QV_ViewFilterControl::chooseTarget(QV_Context* given, bool mayUseGiven) {
    QV_ViewControl* p = getParentControl();
    if (!p) return nullptr;
    const QV_Rect& pane = p->getBounds();
    // The given context serves only when its pixel size equals the parent's exactly; otherwise the
    // parent's offscreen context is filtered. A width of 100.5 can never match a whole pixel
    // count.
    if (mayUseGiven && given && given->getPixels() && float(given->getPixelWidth()) == pane.w &&
        float(given->getPixelHeight()) == pane.h)
        return given;
    return p->getOffscreenContext();
}

void QV_ViewFilterControl::paintInRect(QV_Context* context, const QV_Rect& clip, bool, bool, bool) {
    if (shouldFilter(*getBoundsPointer(), clip)) {
        QV_Context* target = chooseTarget(context, mayUseGivenContext());
        if (target) runFilter(target);
    }
}

void QV_ViewFilterControl::runFilter(QV_Context* target) {
    const char* word = getLogWord();
    if (!target->getPixels()) {
        // The cast keeps toupper defined for bytes above 127. The word needs at least one
        // character, because word + 1 is read as text.
        QV_STD::printMessage("%c%s on NULL", std::toupper(static_cast<unsigned char>(word[0])), word + 1);
        return;
    }
    QV_STD::printMessage("start %s", word);
    applyFilter(target);
    QV_STD::printMessage("finish %s", word);
}
