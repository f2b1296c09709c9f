// GUI scale and view origin: how points of the native view become control coordinates and back.
#include <cmath>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Half away from zero, in single precision as the editor's points are: a value a hair below .5 stays below.
float roundHalfAway(float value) {
    const float half = 0.49999997f;
    return std::trunc(value + (value < 0.0f ? -half : half));
}

}  // namespace

void QV_ViewMan::setGUIScale(float scale) {
    guiScale_ = scale;
    inverseGuiScale_ = 1.0f / scale;
    if (!rootControl_) return;
    const QV_Rect& root = rootControl_->getBounds();
    const float width = std::floor(root.w * scale);
    const float height = std::floor(root.h * scale);
    if (QV_Context* context = getDrawContext()) context->setScale(scale, width, height);
    if (viewInterface_) viewInterface_->resize(width, height);
    sendToRegistry(0, QV_ControlMessage::kBoundsChanged, 0, nullptr);
    redrawAll();
}

void QV_ViewMan::setViewOrigin(float x, float y) {
    if (rootControl_) {
        const QV_Rect& root = rootControl_->getBounds();
        viewOrigin_ = {x - root.x, y - root.y};
    }
    if (QV_Context* context = getDrawContext()) context->setOrigin(x, y);
}

vecT<float> QV_ViewMan::globalToLocal(vecT<float> point) const {
    vecT<float> local = point - viewOrigin_;
    if (guiScale_ != 1.0f) local = local * inverseGuiScale_;
    return {roundHalfAway(local.x), roundHalfAway(local.y)};
}

vecT<float> QV_ViewMan::localToGlobal(vecT<float> point) const { return point + viewOrigin_; }

bool QV_ViewMan::getViewSafeSize(float* width, float* height) {
    if (width) *width = 0.0f;
    if (height) *height = 0.0f;
    return false;
}

// A size that reaches the screen's edge counts as too large: the window would have no room for its border.
bool QV_ViewMan::fitsScreen(float width, float height) {
    float safeWidth = 0.0f;
    float safeHeight = 0.0f;
    if (!getViewSafeSize(&safeWidth, &safeHeight) || !(safeWidth > 0.0f && safeHeight > 0.0f)) return true;
    return width < safeWidth && height < safeHeight;
}

bool QV_ViewMan::getScaledWindowSize(QV_Rect* out) {
    *out = {0.0f, 0.0f, 1200.0f, 600.0f};
    if (!rootControl_ || !privateAudioMan_) {
        QV_STD::printMessage(
            "WARNING: didn't get accurate window resolution that takes scaling and startup skin into account.");
        return false;
    }
    const QV_Rect& root = rootControl_->getBounds();
    *out = {root.x, root.y, root.w * guiScale_, root.h * guiScale_};
    return true;
}
