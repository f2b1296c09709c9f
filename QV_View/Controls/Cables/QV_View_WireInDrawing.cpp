// The input's cable: its path, bounds and invalidation, and its painting (at once, or from the shaded image the
// paint worker left).
#include <cmath>
#include <cstring>
#include <memory>

#include "QV_View/Controls/Cables/QV_View_Wires.h"
#include "QV_View/Controls/Cables/QV_WireGeometry.h"
#include "QV_View/Controls/Cables/QV_WirePaint.h"
#include "QV_View/Controls/Cables/QV_WirePaintWorker.h"
#include "QV_View/Controls/Cables/QV_WireStyle.h"
#include "QV_View/Controls/Panes/QV_PaneOffscreen.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Must name the same slot as "Wire" in the input's colour list.
constexpr int kWireColourSlot = 3;

// One offscreen context of the process for copying cached cables to the screen; GUI thread only.
std::unique_ptr<QV_Context>& wireBlitContext() {
    static auto* context = new std::unique_ptr<QV_Context>;  // outlives every editor of the process
    return *context;
}

}  // namespace

// Hands out the input's own point array, not a copy: the points change with the next updatePath,
// and the count may be 0.
const vecT<float>* QV_View_WireIn::getPath(int* count) const {
    if (count) *count = pathCount_;
    return path_;
}

// Uses the path's bounds, or the jack's own bounds while there is no path. The 8.0f has to match
// the other pathBounds calls here, since the rendered image, the repainted area and the place it
// is copied to all depend on it.
void QV_View_WireIn::getPaintBounds(QV_Rect* out) {
    if (!out) {
        QV_STD::printMessage("Not funny! Do not pass NULL please!");
        return;
    }
    *out = pathCount_ > 0 ? QV_WireGeometry::pathBounds(path_, pathCount_, 8.0f) : getBounds();
}

// Has two modes. A connected cable at rest is rebuilt between its jacks and not invalidated, so
// callers add invalidatePath themselves. A dragged or new cable runs from start_ to end_ and is
// invalidated here; passing false then repaints the old curve without rebuilding it.
void QV_View_WireIn::updatePath(bool recompute) {
    if (isConnected() && !plugDragged_) {
        if (recompute) {
            // A chained cable ends at the other input's jack, not at the output.
            const QV_ViewControl* far = chainLink_ ? static_cast<QV_ViewControl*>(chainLink_) : source_;
            QV_WireGeometry::buildWirePath(path_, wireJackCentre(*far), wireJackCentre(*this), &pathCount_);
        }
        return;
    }
    if (recompute) QV_WireGeometry::buildWirePath(path_, start_, end_, &pathCount_);
    if (pathCount_ > 0) controlHost().invalidateRect(QV_WireGeometry::pathBounds(path_, pathCount_, 8.0f));
}

void QV_View_WireIn::invalidatePath() {
    if (isConnected() && pathCount_ > 0)
        controlHost().invalidateRect(QV_WireGeometry::pathBounds(path_, pathCount_, 8.0f));
}

void QV_View_WireIn::draw(QV_Context* context) { drawWireJack(*this, context); }

void QV_View_WireIn::setCacheBusy(bool busy) {
    // The same mutex guards the image and its scale, which drawAsOverlay reads together with this
    // flag.
    std::lock_guard<std::mutex> lock(cacheMutex_);
    cacheBusy_ = busy;
}

bool QV_View_WireIn::isCacheBusy() {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    return cacheBusy_;
}

// Queues a job that carries copies of the colour, points, style, scale and bounds, so later
// changes to this input don't alter it. Without a colour or a source nothing is queued.
void QV_View_WireIn::requestCacheUpdate() {
    QV_Colour* colour = getColour(kWireColourSlot);
    if (!colour || !source_) return;
    // Raised before the job is queued: set afterwards, it could mark an image as busy that is
    // already finished.
    setCacheBusy(true);
    QV_WirePaintWorker::PaintWireJob job;
    job.maker = this;
    job.input = this;
    job.count = pathCount_;
    const std::array<float, 4> rgba = colour->getRGBA();
    std::memcpy(job.rgba, rgba.data(), sizeof job.rgba);
    // Copies the job's full array whatever pathCount_ is, so path_ must be at least as large as
    // job.points.
    std::memcpy(job.points, path_, sizeof job.points);
    job.style = QV_WireStyle::current();
    job.width = QV_WireStyle::outlineWidth(job.style.weight);
    job.scale = controlHost().drawingResources().getGUIScale();
    getPaintBounds(&job.rect);
    QV_WirePaintWorker::addPaintWireJob(job);
}

void QV_View_WireIn::paintWireShaded(QV_Context* context) {
    QV_Colour* colour = getColour(kWireColourSlot);
    // Without a colour the cable is painted in opaque black.
    const std::array<float, 4> rgba = colour ? colour->getRGBA() : std::array<float, 4>{0, 0, 0, 1};
    const QV_WireStyle::Style& style = QV_WireStyle::current();
    QV_WirePaint::paintWireUsingFillPath(context, path_, pathCount_, rgba.data(), true,
                                         QV_WireStyle::outlineWidth(style.weight), style);
}

// Picks one of two ways to paint. A sequenced cable at rest in the kNatural weight is copied from
// its cached image; other visible cables are painted directly. Nothing is done if no segment
// touches the clip area.
void QV_View_WireIn::drawAsOverlay(QV_Context* context) {
    if (!context) return;
    const QV_Rect* clipRect = context->getClipRect();
    const QV_Rect area = clipRect ? *clipRect : getBounds();
    int first = 0, last = 0;
    if (!QV_WireGeometry::findVisibleWireSegments(area, path_, pathCount_, &first, &last)) return;
    QV_Colour* colour = getColour(kWireColourSlot);
    // An unconnected input has a cable to show just while a new one is being pulled from a jack.
    if (!isConnected()) {
        if (QV_WireShared::get().newCable && isVisible(true))
            QV_WirePaint::paintWireInStyle(area, context, path_, pathCount_, colour);
        return;
    }
    if (!isVisible(true) || !source_->isVisible(true)) return;
    if (QV_WireStyle::current().weight != QV_WireStyle::kNatural || !sequenced_ || pressActive_) {
        QV_WirePaint::paintWireInStyle(area, context, path_, pathCount_, colour);
        return;
    }
    const QV_Rect r = QV_WireGeometry::pathBounds(path_, pathCount_, 8.0f);
    // The image holds device pixels: one rendered at another GUI scale would show at the wrong size.
    const float scale = controlHost().drawingResources().getGUIScale();
    bool ready = false;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        ready = cachedImage_.isCompressed() && !cacheBusy_ && cachedScale_ == scale;
    }
    // Paints directly until the image is usable, so the cable stays on screen while the worker is
    // behind. A changed GUI scale also ends up here and asks for a new image.
    if (!ready) {
        QV_WirePaint::paintWireInStyle(area, context, path_, pathCount_, colour);
        requestCacheUpdate();
        return;
    }
    std::unique_ptr<QV_Context>& blit = wireBlitContext();
    if (!QV_PaneOffscreen::fit(blit, *this, r, scale)) return;
    {
        // The lock is held while the image is read, so that it can't be exchanged halfway; the
        // copy to the screen needs only the blit context and runs without it.
        std::lock_guard<std::mutex> lock(cacheMutex_);
        blit->clear();
        cachedImage_.paint(blit.get(), 0, 0);
    }
    QV_PaneOffscreen::composite(blit.get(), context, r, 0);
}
