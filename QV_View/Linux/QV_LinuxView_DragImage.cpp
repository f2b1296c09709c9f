// The picture of the editor's own drag under the pointer: the view asks for a paint where the picture was, and
// the paint restores the editor there and draws the picture where the pointer is now.
#include <cmath>

#include "Platform/CoreGraphics/CairoContext.h"
#include "QV_View/Linux/QV_LinuxDragImage.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"

void QV_LinuxView::moveDragImage(vecT<float> p) {
    if (!drawsDragImage_) return;
    dragImagePointer_ = p;
    // Any update request brings the paint that moves the picture; before the first one, a pixel under the pointer.
    QV_Rect request = dragImageShown_.w > 0.0f ? dragImageShown_ : QV_Rect{p.x, p.y, 1.0f, 1.0f};
    flippedUpdateRegion(request);
}

void QV_LinuxView::hideDragImage() {
    if (dragImageShown_.w <= 0.0f) return;
    QV_Rect request = dragImageShown_;
    flippedUpdateRegion(request);
}

bool QV_LinuxView::currentDragImage(QV_LinuxDragImage& image) {
    if (!drawsDragImage_ || !viewMan_ || !dragDrop_.isDragging()) return false;
    QV_Clipboard::Clipboard* clipboard = dragDrop_.getCore().getClipboard();
    QV_Context* context = viewMan_->getDrawContext();
    if (clipboard == nullptr || context == nullptr || clipboard->getItems().empty()) return false;
    QV_Clipboard::Item& item = clipboard->getItems().front();
    const float inverse = viewMan_->getInverseGUIScale();
    const vecT<float> pointer{dragImagePointer_.x * inverse, dragImagePointer_.y * inverse};
    image = QV_LinuxDragImage::forItem(*clipboard, item, pointer, *context);
    if (item.getPathItemPosition()) {
        // A picture that starts where the item lies keeps its distance to the pointer.
        const vecT<float> start = sessionCore_.mouseDownLocation;
        image.frame.x += (dragImagePointer_.x - start.x) * inverse;
        image.frame.y += (dragImagePointer_.y - start.y) * inverse;
    }
    return image.frame.w > 0.0f && image.frame.h > 0.0f;
}

QV_Rect QV_LinuxView::dragImageArea(const QV_LinuxDragImage& image) {
    const float inverse = viewMan_->getInverseGUIScale();
    const float scale = inverse > 0.0f ? 1.0f / inverse : 1.0f;
    const float left = std::floor(image.frame.x * scale);
    const float top = std::floor(image.frame.y * scale);
    const float right = std::ceil((image.frame.x + image.frame.w) * scale);
    const float bottom = std::ceil((image.frame.y + image.frame.h) * scale);
    return {left, top, right - left, bottom - top};
}

void QV_LinuxView::drawDragImage(const QV_LinuxDragImage& image) {
    QV_Context* context = viewMan_->getDrawContext();
    // The clip set here must not stay on the surface for the next paint.
    surfaceContext_->saveGState();
    context->setUpdateRect(image.frame);
    context->setClipRect(image.frame);
    const vec2 origin = context->getOrigin();
    context->setOrigin(origin.x + image.frame.x, origin.y + image.frame.y);
    image.draw(*context);
    context->setOrigin(origin.x, origin.y);
    surfaceContext_->restoreGState();
}
