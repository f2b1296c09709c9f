// The native view's drawing: the update rectangles the view manager asks for, the window system's pending
// display areas, and the draw call that paints them into the window's surface and presents them. Our surface is
// the view's own backing store, so the view counts as layer-backed: the timer never asks for the whole frame.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Platform/AppKit/NativeWindow.h"
#include "Platform/CoreGraphics/CairoContext.h"
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Linux/QV_LinuxDragImage.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

float linuxViewArea(const QV_Rect& r) { return r.w * r.h; }

QV_Rect linuxViewUnion(const QV_Rect& a, const QV_Rect& b) {
    QV_Rect u = a;
    u.unite(b);
    return u;
}

// Copies the pixels of the area (view points, top-left origin, whole pixels out) between two image surfaces of
// the window's size and scale, row by row: a plain copy, with none of the compositing a cairo paint would do.
void copyArea(cairo_surface_t* from, cairo_surface_t* to, const QV_Rect& area, double scale) {
    const int width = cairo_image_surface_get_width(to), height = cairo_image_surface_get_height(to);
    const int x0 = std::max(0, int(std::floor(double(area.x) * scale)));
    const int y0 = std::max(0, int(std::floor(double(area.y) * scale)));
    const int x1 = std::min(width, int(std::ceil(double(area.x + area.w) * scale)));
    const int y1 = std::min(height, int(std::ceil(double(area.y + area.h) * scale)));
    if (x1 <= x0 || y1 <= y0) return;
    cairo_surface_flush(from);
    cairo_surface_flush(to);
    const unsigned char* source = cairo_image_surface_get_data(from);
    unsigned char* target = cairo_image_surface_get_data(to);
    const int sourceStride = cairo_image_surface_get_stride(from), targetStride = cairo_image_surface_get_stride(to);
    for (int y = y0; y < y1; ++y)
        std::memcpy(target + ptrdiff_t(y) * targetStride + ptrdiff_t(x0) * 4,
                    source + ptrdiff_t(y) * sourceStride + ptrdiff_t(x0) * 4, size_t(x1 - x0) * 4);
    cairo_surface_mark_dirty(to);
}

// Whether each edge of d lies on the same edge of at least one collected rectangle.
bool linuxViewEdgesCollected(const QV_Rect& d, const QV_Rect* rects, int32_t count) {
    bool left = false, top = false, right = false, bottom = false;
    for (int32_t i = 0; i < count; ++i) {
        const QV_Rect& r = rects[i];
        left = left || r.x == d.x;
        top = top || r.y == d.y;
        right = right || r.x + r.w == d.x + d.w;
        bottom = bottom || r.y + r.h == d.y + d.h;
    }
    return left && top && right && bottom;
}

}  // namespace

void QV_LinuxView::removeUpdateRect(int32_t index) {
    updateRects_[size_t(index)] = updateRects_[size_t(numUpdateRects_ - 1)];
    --numUpdateRects_;
}

void QV_LinuxView::flippedUpdateRegion(QV_Rect& rect) {
    const QV_Rect whole = frame();
    for (;;) {
        rect.w = std::min(rect.w, whole.w);
        rect.h = std::min(rect.h, whole.h);
        const int32_t strategy = viewMan_ ? viewMan_->chooseUpdateStrategy() : 0;
        if (strategy == 0) {
            setNeedsDisplayInRect(rect);
            return;
        }
        if (numUpdateRects_ >= kMaxUpdateRects) {
            numUpdateRects_ = kUpdateOverflow;
            setNeedsDisplayInRect(whole);
            return;
        }
        bool merged = false;
        for (int32_t i = 0; i < numUpdateRects_; ++i) {
            const QV_Rect united = linuxViewUnion(updateRects_[size_t(i)], rect);
            // Nearby requests go together when their union wastes at most a tenth more area.
            if ((linuxViewArea(updateRects_[size_t(i)]) + linuxViewArea(rect)) * 1.1f >= linuxViewArea(united)) {
                removeUpdateRect(i);
                rect = united;
                merged = true;
                break;
            }
        }
        if (merged) continue;
        updateRects_[size_t(numUpdateRects_++)] = rect;
        setNeedsDisplayInRect(rect);
        return;
    }
}

void QV_LinuxView::setNeedsDisplayInRect(const QV_Rect& rect) {
    if (rect.w <= 0.0f || rect.h <= 0.0f) return;
    if (pendingCount_ < kMaxPendingDisplay) {
        pending_[size_t(pendingCount_++)] = rect;
        return;
    }
    pending_[size_t(kMaxPendingDisplay - 1)].unite(rect);
}

void QV_LinuxView::displayIfNeeded() {
    if (pendingCount_ == 0) return;
    std::array<QV_Rect, kMaxPendingDisplay> rects = pending_;
    const int32_t count = std::exchange(pendingCount_, 0);
    QV_Rect dirty = rects[0];
    for (int32_t i = 1; i < count; ++i) dirty.unite(rects[size_t(i)]);
    drawRect(dirty, rects.data(), count);
}

void QV_LinuxView::paintArea(const QV_Rect& area) {
    // Cairo's antialiasing of a shape depends on where a clip cuts it: a shape cut at the side of an area comes
    // out a shade different from the same shape painted whole, all along the pixel rows the cut touches. A cut
    // between whole rows across the whole surface changes nothing. So the drawing layer is clipped only to the
    // area's rows; an area narrower than the window is painted into a scratch surface and only the area is
    // copied into the window's, the controls beside it being no part of this paint.
    const QV_Rect whole = frame();
    const bool fullWidth = area.x <= 0.0f && area.x + area.w >= whole.w;
    QV_CG_Context* context = viewMan_->getHostContext();
    if (fullWidth || !context || !prepareScratch()) {
        surfaceContext_->saveGState();
        viewMan_->paintRegion(area);
        surfaceContext_->restoreGState();
        return;
    }
    const double scale = window_->backingScale();
    const double top = std::floor(double(area.y) * scale) / scale;
    const double bottom = std::ceil(double(area.y + area.h) * scale) / scale;
    copyArea(surfaceContext_->surface(), scratchContext_->surface(), area, scale);
    context->setCGContextRef(scratchContext_.get(), windowHeight_, float(scale));
    scratchContext_->saveGState();
    scratchContext_->clipToRect({{0.0, double(windowHeight_) - bottom}, {double(whole.w), bottom - top}});
    // The wide panes' fills beside the area would only be thrown away.
    const Platform::CoreGraphics::Rect kept{{std::floor(double(area.x) * scale) / scale, top},
                                            {std::ceil(double(area.x + area.w) * scale) / scale -
                                                 std::floor(double(area.x) * scale) / scale,
                                             bottom - top}};
    scratchContext_->setKeptArea(&kept);
    viewMan_->paintRegion(area, false);
    scratchContext_->setKeptArea(nullptr);
    scratchContext_->restoreGState();
    context->setCGContextRef(surfaceContext_.get(), windowHeight_, float(scale));
    copyArea(scratchContext_->surface(), surfaceContext_->surface(), area, scale);
}

bool QV_LinuxView::prepareScratch() {
    _cairo_surface* surface = surfaceContext_->surface();
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const int width = surfaceContext_->width(), height = surfaceContext_->height();
    if (scratchContext_ && scratchContext_->width() == width && scratchContext_->height() == height &&
        cairo_image_surface_get_width(scratchContext_->surface()) == cairo_image_surface_get_width(surface) &&
        cairo_image_surface_get_height(scratchContext_->surface()) == cairo_image_surface_get_height(surface))
        return true;
    scratchContext_.reset();
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                                          cairo_image_surface_get_height(surface));
    double scaleX = 1.0, scaleY = 1.0;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    cairo_surface_set_device_scale(scratch, scaleX, scaleY);
    scratchContext_ = Platform::CoreGraphics::CairoContext::createForSurface(scratch, width, height);
    cairo_surface_destroy(scratch);
    return scratchContext_ != nullptr;
}

void QV_LinuxView::drawRect(const QV_Rect& dirty, const QV_Rect* rects, int32_t count) {
    redrawDebugCounter_ = 0;
    if (!viewMan_ || !window_) return;
    const QV_Rect whole = frame();
    windowHeight_ = whole.h;
    QV_CG_Context* context = viewMan_->getHostContext();
    _cairo_surface* surface = window_->surface();
    if (!context || !surface) return;
    const int width = std::max(1, int(std::ceil(whole.w)));
    const int height = std::max(1, int(std::ceil(whole.h)));
    if (!surfaceContext_ || surfaceContext_->surface() != surface || surfaceContext_->width() != width ||
        surfaceContext_->height() != height) {
        // The surface is in pixels; with a device scale the drawing layer works in points, as the editor does.
        const double scale = window_->backingScale();
        cairo_surface_set_device_scale(surface, scale, scale);
        surfaceContext_ = Platform::CoreGraphics::CairoContext::createForSurface(surface, width, height);
        if (!surfaceContext_) return;
    }
    context->setCGContextRef(surfaceContext_.get(), windowHeight_, float(window_->backingScale()));
    viewMan_->drawRectHooks();

    QV_Rect painted{};
    bool paintedAny = false;
    const auto paint = [&](const QV_Rect& area) {
        paintArea(area);
        if (paintedAny)
            painted.unite(area);
        else
            painted = area;
        paintedAny = true;
    };
    const QV_Rect dirtyOrFrame = dirty.w == 0.0f ? whole : dirty;
    const int32_t n = numUpdateRects_;
    if (viewMan_->chooseUpdateStrategy() == 0) {
        numUpdateRects_ = 0;
        paint(dirtyOrFrame);
    } else if (n == 0) {
        if (count >= 1) {
            QV_STD::printMessage("taking the big one. count = %d", count);
            paint(dirtyOrFrame);
        }
    } else if (count >= 2) {
        for (int32_t i = 0; i < count; ++i) paint(rects[i]);
        numUpdateRects_ = 0;
    } else if (n == kUpdateOverflow) {
        if (count == 1) paint(rects[0].w == 0.0f ? whole : rects[0]);
        numUpdateRects_ = 0;
    } else if (dirty.w > 0.0f && dirty.h > 0.0f && linuxViewEdgesCollected(dirty, updateRects_.data(), n)) {
        while (numUpdateRects_ > 0) {
            paint(updateRects_[0]);
            removeUpdateRect(0);
        }
    } else {
        paint(dirty);
    }
    if (drawsDragImage_) {
        QV_LinuxDragImage image;
        const bool dragging = currentDragImage(image);
        // The picture is drawn over the editor's pixels, never over an earlier picture.
        if (dragImageShown_.w > 0.0f) paint(dragImageShown_);
        dragImageShown_ = {};
        if (dragging) {
            dragImageShown_ = dragImageArea(image);
            paint(dragImageShown_);
            drawDragImage(image);
        }
    }
    if (paintedAny) {
        cairo_surface_flush(surface);
        window_->present({{double(painted.x), double(painted.y)}, {double(painted.w), double(painted.h)}});
    }
}

void QV_LinuxView::doTimerBasedUpdate() {
    if (!viewMan_) return;
    if (viewMan_->chooseUpdateStrategy() == 0) {
        numUpdateRects_ = 0;
        return;
    }
    if (numUpdateRects_ > 0 && ++redrawDebugCounter_ == kRedrawDebugTicks)
        QV_STD::printMessage(
            "Looks like the rectangle collection aka optimized drawing does not work... switch to classic "
            "rectangles?");
}
