// What the graphic filter controls share: construction, the choice of target context and the paint road.
#include "QV_View/Controls/Filters/QV_ViewGraphicFilters.h"

#include <cctype>
#include <cstdio>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

// Only the pointer to typeName is stored, so the string must outlive the control.
QV_ViewFilterControl::QV_ViewFilterControl(QV_ControlHost* host, const QV_Rect& bounds, const char* typeName,
                                           const SlotName* colourSlot)
    : QV_ViewControl(host, bounds), typeName_(typeName) {
    setNumberedName(typeName);
    initControl(kFilterFlags, 0, nullptr, 0, nullptr, colourSlot ? 1 : 0, colourSlot, 0, nullptr, false);
}

QV_Rect* QV_ViewFilterControl::getBoundsPointer() { return boundsBySetting(true); }

// Returns a pointer to the live rectangle, not a copy. The call on the parent is virtual, so a
// parent that is itself such a filter may pass on its own parent's bounds.
QV_Rect* QV_ViewFilterControl::boundsBySetting(bool parentBounds) {
    QV_ViewControl* p = getParentControl();
    return parentBounds && p ? p->getBoundsPointer() : &bounds_;
}

void QV_ViewFilterControl::setProperty(const char* name, int32_t, const char* value) {
    setPropertyFromText(this, name, value);
}

bool QV_ViewFilterControl::shouldFilter(const QV_Rect& area, const QV_Rect& clip) const {
    if (!isVisible(true) || (getEditModeWord() & kEditable) != 0) return false;
    // Two spans meet when neither starts after the other ends: an area from 0 to 10 meets a clip
    // starting at 10, but not one starting at 11.
    return area.x <= clip.x + clip.w && clip.x <= area.x + area.w && area.y <= clip.y + clip.h &&
           clip.y <= area.y + area.h;
}

QV_Context* QV_ViewFilterControl::chooseTarget(QV_Context* given, bool mayUseGiven) {
    QV_ViewControl* p = getParentControl();
    // Without a parent there is no pane to process, so the filter does not run.
    if (!p) return nullptr;
    const QV_Rect& pane = p->getBounds();
    // The sizes are compared exactly, so a pane with a fractional width such as 100.5 takes the
    // offscreen context.
    if (mayUseGiven && given && given->getPixels() && float(given->getPixelWidth()) == pane.w &&
        float(given->getPixelHeight()) == pane.h)
        return given;
    return p->getOffscreenContext();
}

void QV_ViewFilterControl::paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                                       bool withSiblings) {
    // Has to precede the base pass, or the filter could also process what that pass draws.
    if (shouldFilter(*getBoundsPointer(), clip))
        if (QV_Context* target = chooseTarget(context, mayUseGivenContext())) runFilter(target);
    QV_ViewControl::paintInRect(context, clip, drawSelf, drawOverlays, withSiblings);
}

void QV_ViewFilterControl::runFilter(QV_Context* target) {
    const char* word = getLogWord();
    if (!target->getPixels()) {
        // Only the first letter is raised, so "bump" logs "Bump on NULL"; the word needs at least
        // one character. The cast is there because toupper() is undefined for negative char
        // values.
        QV_STD::printMessage("%c%s on NULL", std::toupper(static_cast<unsigned char>(word[0])), word + 1);
        return;
    }
    QV_STD::printMessage("start %s", word);
    applyFilter(target);
    QV_STD::printMessage("finish %s", word);
}
