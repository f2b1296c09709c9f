// The view manager's door to the editor's animations.
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"

// Hands out the animation manager kept in the editor's context, updates it and reads the editor's
// clock from it; without a context the update does nothing and the clock falls back to
// steady_clock.
QV::Animation::Manager* QV_ViewMan::getAnimationManager() const {
    QV_ViewManContext* context = getContext();
    return context ? &context->getAnimationManager() : nullptr;
}

void QV_ViewMan::updateAnimations() {
    if (QV::Animation::Manager* animations = getAnimationManager()) animations->update();
}

std::chrono::steady_clock::time_point QV_ViewMan::editorClockNow() const {
    if (const QV::Animation::Manager* animations = getAnimationManager()) return animations->now();
    return std::chrono::steady_clock::now();
}
