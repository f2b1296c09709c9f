/*
 * Draws either into pixels of its own or into a Core Graphics style context supplied from outside.
 * With own pixels, paths, lines, arcs and splines go to the QV_Context base, and a layer over the
 * same pixels serves images, clipping and saved states. Without them, points are scaled, flipped
 * to a y axis that points up, and sent to cgContext_, which must first be set by beginDraw or
 * setCGContextRef. Point lists may hold several subpaths, divided by a separator point.
 */
#include "QV_View/Drawing/QV_CG_Context.h"

#include <cmath>
#include <cstdio>

#include "Platform/CoreGraphics/RGBAContext.h"
#include "QV_View/Drawing/QV_BlendPixel.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_LayerThinStroke.h"
#include "QV_View/Drawing/QV_TextLineCache.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace CG = Platform::CoreGraphics;

namespace {

// The layer of a bitmap context composites glyphs and images in the other blend modes like the software renderer.
void blendLayerPixel(uint8_t* destination, const uint8_t* source, CG::BlendMode mode) {
    int index = QV_Blend::kNormal;
    switch (mode) {
        case CG::BlendMode::Multiply: index = QV_Blend::kMultiply; break;
        case CG::BlendMode::Screen: index = QV_Blend::kScreen; break;
        case CG::BlendMode::Overlay: index = QV_Blend::kOverlay; break;
        case CG::BlendMode::Darken: index = QV_Blend::kDarken; break;
        case CG::BlendMode::Lighten: index = QV_Blend::kLighten; break;
        case CG::BlendMode::ColorDodge: index = QV_Blend::kColourDodge; break;
        case CG::BlendMode::ColorBurn: index = QV_Blend::kColourBurn; break;
        case CG::BlendMode::Difference: index = QV_Blend::kDifference; break;
        case CG::BlendMode::Color: index = QV_Blend::kColour; break;
        case CG::BlendMode::Normal: break;
    }
    QV_Blend::blendPixel(destination, source, index);
}

// The exact comparison works because -10000 has an exact float form. It has to be made on the
// incoming point, before scaling and flipping change the marker.
bool isPathSeparator(const vecT<float>& p) { return p.x == -10000.0f && p.y == -10000.0f; }

}  // namespace

QV_CG_Context::QV_CG_Context(BeginHook beginHook, EndHook endHook, void* userData)
    : beginHook_(beginHook), endHook_(endHook), userData_(userData) {}

// Negative sizes count as zero. origin_ is cleared before the setOrigin call, so the difference
// computed there is zero and the fresh layer is not shifted.
QV_CG_Context::QV_CG_Context(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    viewHeight_ = float(height);
    setScale(1.0f, float(width), float(height));
    setSize(width, height);
    origin_ = {};
    setOrigin(0.0f, 0.0f);
}

// The layer goes before the base frees the pixels it draws into.
QV_CG_Context::~QV_CG_Context() {
    cgContext_ = nullptr;
    ownedLayer_.reset();
}

void QV_CG_Context::logColorSpace(const CG::ColorSpace& space, const char* where) {
    QV_STD::printMessage("%s - ColorSpace %s", where, space.name);
}

// The layer draws straight into the given pixels, so they must outlive it. On failure the result
// is null, and the drawing calls that need the layer then find no context.
std::unique_ptr<CG::Context> QV_CG_Context::MyCreateBitmapContext(int width, int height, uint8_t* pixels) {
    logColorSpace(CG::screenColorSpace(), "MyCreateBitmapContext");
    if (!pixels) {
        std::fputs("Memory not allocated!", stderr);
        return nullptr;
    }
    std::unique_ptr<CG::Context> layer = CG::RGBAContext::create(pixels, width, height, &blendLayerPixel);
    if (!layer) std::fputs("Context not created!", stderr);
    return layer;
}

CG::ImageRef QV_CG_Context::createImage() {
    if (!getPixels() || getWidth() < 1 || getHeight() < 1) return nullptr;
    auto image = std::make_shared<CG::Image>();
    image->width = getWidth();
    image->height = getHeight();
    // The image gets its own copy of the rows, packed at four bytes per pixel, so later drawing
    // does not alter it. Widening to size_t first keeps the product from overflowing int.
    image->pixels.assign(getPixels(), getPixels() + size_t(getWidth()) * size_t(getHeight()) * 4);
    return image;
}

void QV_CG_Context::beginDraw(void* argument) {
    if (!beginHook_) return;
    // A hook that returns null leaves the previous context in place.
    if (CGContextRef context = beginHook_(this, userData_, argument)) cgContext_ = context;
}

void QV_CG_Context::endDraw(void* argument) {
    if (endHook_) endHook_(cgContext_, userData_, argument);
}

void QV_CG_Context::setSize(int width, int height) {
    uint8_t* before = getPixels();
    const bool resized = width != getPixelWidth() || height != getPixelHeight();
    // The layer points into the current pixels, so it is dropped before the base call can replace
    // them. cgContext_ is cleared only if it refers to this layer; a context set from outside is
    // kept at this step.
    if (resized && getPixels() && ownedLayer_) {
        if (cgContext_ == ownedLayer_.get()) cgContext_ = nullptr;
        ownedLayer_.reset();
    }
    QV_Context::setSize(width, height);
    // The pointer is compared as well as the size, because a layer is also needed when the pixels
    // moved or first appeared at an unchanged size.
    if (getPixels() && (resized || getPixels() != before)) {
        if (cgContext_ == ownedLayer_.get()) cgContext_ = nullptr;
        ownedLayer_ = MyCreateBitmapContext(width, height, getPixels());
        cgContext_ = ownedLayer_.get();
        // The new layer starts untranslated: give it the kept origin again.
        const vec2 kept = origin_;
        origin_ = {};
        setOrigin(kept.x, kept.y);
    }
    viewHeight_ = float(height);
}

void QV_CG_Context::setOrigin(float x, float y) {
    // Translations add up in the context, so only the change from the old origin is applied,
    // before the base call while origin_ still holds the old value. Going from (10, 20) to (15,
    // 50) translates by (5, -30); y is negated because device y points up.
    if (cgContext_) cgContext_->translateCTM(double(x - origin_.x), -double(y - origin_.y));
    QV_Context::setOrigin(x, y);
}

// Stroke and fill share one colour here. It reaches only the context that is current at this
// moment; setCGContextRef does not pass it on to a new one.
void QV_CG_Context::setColour(float r, float g, float b, float a) {
    QV_Context::setColour(r, g, b, a);
    if (!cgContext_) return;
    const CG::Color colour{r, g, b, a};
    cgContext_->setStrokeColor(colour);
    cgContext_->setFillColor(colour);
}

// Scales, then flips y against the view height. With height 200, scale 2 and no device offset,
// (10, 30) becomes (20, 140).
void QV_CG_Context::toDevicePoint(const vecT<float>& p, CG::Point* out) {
    const float s = getScale();
    out->x = double(p.x * s + deviceOffset_.x);
    out->y = double(viewHeight_ - deviceOffset_.y - p.y * s);
}

// The device origin is the lower left corner, hence r.y + r.h in the flip. At scale 1 the values
// stay exact; otherwise origin and size are rounded separately to whole units. With height 100,
// scale 1.5 and no offset, the rectangle (1, 2, 3, 5) gives x 1.5 to 2, y 89.5 to 90, width 4.5 to
// 5 and height 7.5 to 8.
void QV_CG_Context::toDeviceRect(const QV_Rect& r, CG::Rect* out) {
    const float s = getScale();
    const float ox = deviceOffset_.x, oy = deviceOffset_.y, H = viewHeight_;
    if (s == 1.0f) {
        *out = {{double(ox + r.x), double(H - oy - (r.y + r.h))}, {double(r.w), double(r.h)}};
        return;
    }
    const auto whole = [](float v) { return double(std::trunc(v + 0.5f)); };
    *out = {{whole(ox + r.x * s), whole(H - oy - (r.y + r.h) * s)}, {whole(r.w * s), whole(r.h * s)}};
}

void QV_CG_Context::applyBlendMode(int mode) {
    // Indexed by mode - 2, so the order must follow the numbers in QV_BlendPixel.h: 2 is Multiply
    // and 10 is Color. Modes outside 2..10 draw as Normal, and that includes kAlpha and kErase.
    static constexpr CG::BlendMode kModes[] = {CG::BlendMode::Multiply,   CG::BlendMode::Screen,
                                               CG::BlendMode::Overlay,    CG::BlendMode::Darken,
                                               CG::BlendMode::Lighten,    CG::BlendMode::ColorDodge,
                                               CG::BlendMode::ColorBurn,  CG::BlendMode::Difference,
                                               CG::BlendMode::Color};
    if (!cgContext_) return;
    cgContext_->setBlendMode(mode >= 2 && mode <= 10 ? kModes[mode - 2] : CG::BlendMode::Normal);
}

// The context is borrowed: only the pointer is stored, so it must stay alive while drawing goes
// on. A null is stored too, after which the drawing calls return without output.
void QV_CG_Context::setCGContextRef(CGContextRef context, float viewHeight, float backingScale) {
    if (!context) QV_STD::printMessage("NULL - setCGContextRef");
    cgContext_ = context;
    viewHeight_ = viewHeight;
    backingScale_ = backingScale;
}

// Splits the list at separators and passes on each run in device points: A, B, separator, C, D, E
// gives one call with two points and one with three. Leading or doubled separators produce no
// call. Every run reuses the start of pointBuffer_, so the callback must finish with the points
// before it returns and must not start another walk.
template <typename Each>
void QV_CG_Context::forEachSubPath(const vecT<float>* points, size_t count, Each&& each) {
    if (pointBuffer_.size() < count) pointBuffer_.resize(count);
    size_t collected = 0;
    for (size_t i = 0; i < count; ++i) {
        if (isPathSeparator(points[i])) {
            if (collected > 0) each(pointBuffer_.data(), collected);
            collected = 0;
            continue;
        }
        toDevicePoint(points[i], &pointBuffer_[collected++]);
    }
    if (collected > 0) each(pointBuffer_.data(), collected);
}

void QV_CG_Context::fillPointsOnLayer(const vecT<float>* points, size_t count) {
    if (!cgContext_) {
        QV_STD::printMessage("NULL - fillPath");
        return;
    }
    // The saved state keeps the blend mode set here from leaking into later drawing.
    cgContext_->saveGState();
    applyBlendMode(getBlendMode());
    cgContext_->beginPath();
    // All subpaths join one path before the fill, so they are filled together as one shape and a
    // gradient spans their common bounding box.
    forEachSubPath(points, count, [this](const CG::Point* polygon, size_t n) {
        cgContext_->addLines(polygon, n);
        cgContext_->closeSubpath();
    });
    if (currentColour_ && currentColour_->isGradient()) fillPathWithGradient(nullptr);
    else cgContext_->fillPath();
    cgContext_->restoreGState();
}

void QV_CG_Context::fillPath(const vecT<float>* points, int count) {
    if (getPixels()) return QV_Context::fillPath(points, count);
    if (count > 0) fillPointsOnLayer(points, size_t(count));
}

void QV_CG_Context::fillPath(std::vector<vec2>& path) {
    if (getPixels()) return QV_Context::fillPath(path);
    // The limit counts every entry, separators included. The pointer overload has no such minimum
    // and takes any positive count.
    if (path.size() < 3) return;
    fillPointsOnLayer(path.data(), path.size());
}

void QV_CG_Context::strokePath(const vecT<float>* points, int count, bool closed, float width) {
    if (getPixels()) return QV_Context::strokePath(points, count, closed, width);
    if (!cgContext_) {
        QV_STD::printMessage("NULL - strokePath");
        return;
    }
    applyBlendMode(getBlendMode());
    // A plain stroke has a single colour, so a gradient takes the route that turns the stroke into
    // an outline and fills that.
    if (currentColour_ && currentColour_->isGradient())
        return strokePathWithColour(points, count, closed, currentColour_, width);
    cgContext_->setLineJoin(CG::LineJoin::Miter);
    cgContext_->setLineWidth(double(getScale() * width));
    // A corner whose miter would be longer than three line widths is cut to a bevel, which happens
    // at angles below about 39 degrees.
    cgContext_->setMiterLimit(3.0);
    if (count <= 0) return;
    // Created at the first stroke that needs it and then kept for later calls.
    if (!layerThinStroke_) layerThinStroke_ = std::make_unique<QV_LayerThinStroke>();
    const double layerWidth = double(getScale() * width);
    forEachSubPath(points, size_t(count), [this, closed, layerWidth](const CG::Point* line, size_t n) {
        // Long open polylines a few pixels wide (wave plots, graphs, cables) go to the thin stroker.
        if (!closed && layerThinStroke_->stroke(*cgContext_, line, n, layerWidth)) return;
        cgContext_->beginPath();
        cgContext_->addLines(line, n);
        if (closed) cgContext_->closeSubpath();
        cgContext_->strokePath();
    });
}

void QV_CG_Context::strokePathWithColour(const vecT<float>* points, int count, bool closed, QV_Colour* colour,
                                         float width) {
    if (getPixels()) return QV_Context::strokePathWithColour(points, count, closed, colour, width);
    if (!cgContext_) {
        QV_STD::printMessage("NULL - strokePath");
        return;
    }
    cgContext_->saveGState();
    cgContext_->beginPath();
    if (count > 0)
        forEachSubPath(points, size_t(count), [this, closed](const CG::Point* line, size_t n) {
            cgContext_->addLines(line, n);
            if (closed) cgContext_->closeSubpath();
        });
    // The width must be set before the next call, because the outline is built from the context's
    // current line width. After that the path is the area of the stroke, ready to serve as a clip.
    cgContext_->setLineWidth(double(getScale() * width));
    cgContext_->replacePathWithStrokedPath();
    fillPathWithGradient(colour);
    cgContext_->restoreGState();
}

// Fills the context's current path, which the caller must have built. A null gradient means the
// current colour.
void QV_CG_Context::fillPathWithGradient(QV_Colour* gradient) {
    QV_Colour* colour = gradient ? gradient : currentColour_;
    if (!cgContext_ || !colour) return;
    cgContext_->saveGState();
    // The box has to be read before clip(), which uses up the current path.
    const CG::Rect box = cgContext_->getPathBoundingBox();
    CG::Gradient stops;
    // Elements beyond kMaxStops are left out, and null elements are skipped.
    const int count = std::min(colour->getNumElements(), CG::Gradient::kMaxStops);
    for (int i = 0; i < count; ++i) {
        const QV_Colour* element = colour->getElement(i);
        if (!element) continue;
        stops.add({element->getRed(), element->getGreen(), element->getBlue(), element->getAlpha()},
                  element->getLocation());
    }
    cgContext_->clip();
    // Device y points up, so the gradient runs from the top edge of the box to its bottom: a box
    // at y 40 with height 60 is drawn from 100 down to 40. The clip confines it to the path's
    // shape, and the restore below lifts that clip again.
    cgContext_->drawLinearGradient(stops, {box.origin.x, box.origin.y + box.size.height}, box.origin, true);
    cgContext_->restoreGState();
}

void QV_CG_Context::drawLine(const vecT<float>& a, const vecT<float>& b, float width) {
    if (getPixels()) return QV_Context::drawLine(a, b, width);
    if (!cgContext_) {
        QV_STD::printMessage("NULL - drawLine");
        return;
    }
    applyBlendMode(getBlendMode());
    CG::Point line[2];
    toDevicePoint(a, &line[0]);
    toDevicePoint(b, &line[1]);
    cgContext_->setLineWidth(double(getScale() * width));
    cgContext_->beginPath();
    cgContext_->addLines(line, 2);
    cgContext_->strokePath();
}

void QV_CG_Context::strokeRect(const QV_Rect& r, float width) {
    if (!getPixels() && !cgContext_) {
        QV_STD::printMessage("NULL - strokeRect");
        return;
    }
    applyBlendMode(getBlendMode());
    // Four corners are enough, since the closed flag adds the last edge. Going through strokePath
    // gives rectangles the same pixel and gradient handling as other paths.
    const vecT<float> corners[4] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}};
    strokePath(corners, 4, true, width);
}

void QV_CG_Context::fillRect(const QV_Rect& r) {
    if (!getPixels() && !cgContext_) {
        QV_STD::printMessage("NULL - fillRect");
        return;
    }
    applyBlendMode(getBlendMode());
    // Only a flat colour on an outside context can use the direct rectangle fill. The other cases
    // need a path, and rectScratch_ is reused so that repeated fills need not allocate.
    if (getPixels() || (currentColour_ && currentColour_->isGradient())) {
        rectScratch_.assign({{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}});
        fillPath(rectScratch_);
        return;
    }
    CG::Rect device;
    toDeviceRect(r, &device);
    cgContext_->fillRect(device);
}

void QV_CG_Context::fillArc(const vecT<float>& centre, float innerRadius, float outerRadius, float startDegrees,
                            float endDegrees) {
    if (getPixels()) return QV_Context::fillArc(centre, innerRadius, outerRadius, startDegrees, endDegrees);
    if (!cgContext_) {
        QV_STD::printMessage("NULL - fillArc");
        return;
    }
    constexpr float kTwoPi = 6.2831855f;
    float start = startDegrees * 0.017453292f;
    float end = endDegrees * 0.017453292f;
    // One full turn is added to a negative angle, so -90 degrees becomes 270. Equal angles after
    // this step draw nothing.
    if (start < 0.0f) start += kTwoPi;
    if (end < 0.0f) end += kTwoPi;
    if (start == end) return;
    const auto at = [&](float angle, float radius) {
        CG::Point p;
        // Angles start at the top and grow clockwise in view coordinates, where y points down: 0
        // lies above the centre and 90 to its right.
        toDevicePoint({centre.x + std::sin(angle) * radius, centre.y - std::cos(angle) * radius}, &p);
        return p;
    };
    CG::Point middle;
    toDevicePoint(centre, &middle);
    const float s = getScale();
    constexpr double kQuarter = 1.5707963267948966;
    cgContext_->beginPath();
    cgContext_->moveTo(at(start, innerRadius));
    cgContext_->addLineTo(at(start, outerRadius));
    // The context measures angles counterclockwise from the right, so each one is subtracted from
    // a quarter turn: 0 becomes 90 degrees and 90 becomes 0. The outer arc runs clockwise and the
    // inner one back the other way, which outlines a ring segment. With inner radius 0 the inner
    // points fall on the centre and the shape is a pie slice.
    cgContext_->addArc(middle, double(s * outerRadius), kQuarter - start, kQuarter - end, true);
    cgContext_->addLineTo(at(end, innerRadius));
    if (innerRadius > 0.0f) cgContext_->addArc(middle, double(s * innerRadius), kQuarter - end, kQuarter - start, false);
    cgContext_->closeSubpath();
    applyBlendMode(getBlendMode());
    cgContext_->fillPath();
}

// Replaces the current path with the segments and leaves stroking or filling to the caller. A
// segment that starts where the last one ended continues the curve, while a gap is bridged by a
// straight line: A to B followed by C to D gives move A, curve to B, line to C, curve to D. A
// separator in a segment's start ends the subpath, and the rest of that segment is ignored.
void QV_CG_Context::addSplinesToPath(const std::vector<SplineSegment>& array, bool closed) {
    if (!cgContext_) return;
    const float s = getScale();
    const auto device = [&](vecT<float> p) { return CG::Point{double(p.x * s), double(viewHeight_ - p.y * s)}; };
    cgContext_->beginPath();
    bool inSubPath = false;
    vecT<float> subPathStart{}, previousEnd{};
    const auto endSubPath = [&] {
        if (!inSubPath) return;
        if (closed) {
            if (previousEnd.x != subPathStart.x || previousEnd.y != subPathStart.y)
                cgContext_->addLineTo(device(subPathStart));
            cgContext_->closeSubpath();
        }
        inSubPath = false;
    };
    for (const SplineSegment& segment : array) {
        if (isPathSeparator(segment.start)) {
            endSubPath();
            continue;
        }
        if (!inSubPath) {
            cgContext_->moveTo(device(segment.start));
            subPathStart = segment.start;
            inSubPath = true;
        } else if (segment.start.x != previousEnd.x || segment.start.y != previousEnd.y) {
            cgContext_->addLineTo(device(segment.start));
        }
        cgContext_->addCurveTo(device(segment.c1), device(segment.c2), device(segment.end));
        previousEnd = segment.end;
    }
    // The last subpath usually has no separator after it, so it is finished here; without an open
    // subpath this does nothing.
    endSubPath();
}

void QV_CG_Context::strokeSplines(std::vector<SplineSegment>& array, bool closed, float width) {
    if (getPixels()) return QV_Context::strokeSplines(array, closed, width);
    if (!cgContext_) return;
    addSplinesToPath(array, closed);
    cgContext_->setMiterLimit(double(width));
    cgContext_->setLineWidth(double(getScale() * width));
    cgContext_->strokePath();
}

void QV_CG_Context::fillSplines(std::vector<SplineSegment>& array) {
    if (getPixels()) return QV_Context::fillSplines(array);
    if (!cgContext_) return;
    cgContext_->saveGState();
    applyBlendMode(getBlendMode());
    // A fill needs closed outlines, so every subpath is closed whatever its end point.
    addSplinesToPath(array, true);
    if (currentColour_ && currentColour_->isGradient()) fillPathWithGradient(nullptr);
    else cgContext_->fillPath();
    cgContext_->restoreGState();
}

void QV_CG_Context::setClipRect(const QV_Rect& rect) {
    QV_Context::setClipRect(rect);
    if (!cgContext_) {
        QV_STD::printMessage("NULL - setClipRect");
        return;
    }
    CG::Rect device;
    toDeviceRect(rect, &device);
    // The context intersects this with the clip already in force, so a later call can only narrow
    // the area. To widen it again, bracket the clip with saveState and restoreState.
    cgContext_->clipToRect(device);
}

// Base and context keep separate stacks that move together. A save and its restore must meet the
// same cgContext_, or the context's stack goes out of step with the base's.
void QV_CG_Context::saveState() {
    QV_Context::saveState();
    if (!cgContext_) {
        QV_STD::printMessage("NULL - saveState");
        return;
    }
    cgContext_->saveGState();
}

void QV_CG_Context::restoreState() {
    QV_Context::restoreState();
    if (!cgContext_) {
        QV_STD::printMessage("NULL - restoreState");
        return;
    }
    cgContext_->restoreGState();
}

void QV_CG_Context::drawInto(QV_Context* target, const QV_Rect* destination, int blendMode) {
    if (!getPixels() || !target) return;
    // A target with pixels is composited by the base. Any other target must be a QV_CG_Context,
    // which receives a copy of the pixels as an image stretched over the destination, so here a
    // null destination draws nothing.
    if (target->getPixels()) return QV_Context::drawInto(target, destination, blendMode);
    auto* host = dynamic_cast<QV_CG_Context*>(target);
    if (!host || !destination) return;
    if (CG::ImageRef image = createImage()) host->drawCGImage(image, *destination);
}

void QV_CG_Context::setShadow(bool on) {
    // Switching on pushes a graphics state and switching off pops it, so a repeated call has to be
    // ignored to keep the stack balanced. Colour, clip or blend mode set on the context while the
    // shadow is on are lost when it goes off, and saves made in between must be restored first.
    if (on == shadowOn_) return;
    shadowOn_ = on;
    if (!cgContext_) return;
    if (on) {
        cgContext_->saveGState();
        // With y pointing up, the negative offset drops the shadow below and to the right.
        cgContext_->setShadow({3.0, -3.0}, 3.0, {0.0, 0.0, 0.0, 0.75});
    } else {
        cgContext_->restoreGState();
    }
}

void QV_CG_Context::drawCGImage(const CG::ImageRef& image, const QV_Rect& rect) {
    if (!cgContext_) {
        QV_STD::printMessage("NULL - drawCGImage");
        return;
    }
    if (!image) return;
    applyBlendMode(getBlendMode());
    CG::Rect device;
    toDeviceRect(rect, &device);
    cgContext_->drawImage(device, image);
}

void QV_CG_Context::drawCGImage(const CG::ImageRef& image, const QV_Rect& rect, float angleDegrees, float alpha) {
    if (!cgContext_) {
        QV_STD::printMessage("NULL - drawCGImage");
        return;
    }
    if (!image) return;
    applyBlendMode(getBlendMode());
    CG::Rect d;
    toDeviceRect(rect, &d);
    cgContext_->saveGState();
    // Moving the origin to the centre of the rectangle makes the rotation turn about it, and the
    // image is then drawn centred on that origin. A 40 by 20 rectangle at (100, 50) moves the
    // origin to (120, 60) and draws from (-20, -10). The saved state keeps the matrix and alpha
    // from affecting later drawing.
    cgContext_->translateCTM(d.origin.x + d.size.width * 0.5, d.origin.y + d.size.height * 0.5);
    cgContext_->rotateCTM(double(angleDegrees * (3.14159265f / 180.0f)));
    cgContext_->setAlpha(double(alpha));
    cgContext_->drawImage({{-d.size.width / 2, -d.size.height / 2}, d.size}, image);
    cgContext_->restoreGState();
}
