#pragma once
// The abstract drawing context of the drawing layer: the operations the editor's platform context calls, in the
// platform's convention (device pixels, origin bottom left, y up). Backends: CairoContext (windows and offscreen
// surfaces), RGBAContext (text and images over an RGBA buffer someone else owns) and RecordingContext (tests).
// A context is used by one thread at a time.
#include <cstddef>
#include <cstdint>

#include "Platform/CoreGraphics/DrawingTypes.h"
#include "Platform/CoreGraphics/Image.h"

namespace Platform::CoreText {
class Line;
}

namespace Platform::CoreGraphics {

// The pixels a context draws into, lent for drawing that the layer would do more slowly: premultiplied, four bytes
// a pixel in the order blue, green, red, alpha, rows top first. A point (x, y) of the current transformation lies
// at device pixel (originX + scale * x, originY - scale * y).
struct PixelAccess {
    uint8_t* pixels = nullptr;
    int rowBytes = 0;
    // The clip in device pixels, x1 and y1 exclusive; empty when everything is clipped away.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double originX = 0, originY = 0, scale = 1;
    // The stroke colour at the current alpha, not premultiplied.
    Color strokeColor;
};

class Context {
public:
    virtual ~Context() = default;

    // Graphics state: transformation, clip, colours, line settings, blend mode, alpha, shadow, anti-aliasing.
    virtual void saveGState() = 0;
    virtual void restoreGState() = 0;
    virtual void translateCTM(double dx, double dy) = 0;
    // Positive angles (radians) turn counter-clockwise.
    virtual void rotateCTM(double radians) = 0;
    virtual void clipToRect(const Rect& rect) = 0;
    virtual void setBlendMode(BlendMode mode) = 0;
    virtual void setAlpha(double alpha) = 0;
    virtual void setFillColor(const Color& color) = 0;
    virtual void setStrokeColor(const Color& color) = 0;
    virtual void setLineWidth(double width) = 0;
    virtual void setLineJoin(LineJoin join) = 0;
    virtual void setMiterLimit(double limit) = 0;
    virtual void setShouldAntialias(bool on) = 0;
    // Everything drawn afterwards casts a shadow of that colour, offset and blur, until the state is restored.
    virtual void setShadow(Size offset, double blur, const Color& color) = 0;

    // The current path. Filling, stroking and clipping consume it.
    virtual void beginPath() = 0;
    virtual void moveTo(Point point) = 0;
    virtual void addLineTo(Point point) = 0;
    virtual void addCurveTo(Point control1, Point control2, Point end) = 0;
    // An arc around the centre from one angle to the other (radians); clockwise as seen with y up. A line joins
    // the current point to the arc's start.
    virtual void addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise) = 0;
    virtual void closeSubpath() = 0;
    // The path becomes the outline a stroke with the current line settings would paint.
    virtual void replacePathWithStrokedPath() = 0;
    virtual Rect getPathBoundingBox() = 0;
    // Non-zero winding throughout.
    virtual void clip() = 0;
    virtual void fillPath() = 0;
    virtual void strokePath() = 0;
    virtual void fillRect(const Rect& rect) = 0;
    // Inside the clip: colours along start -> end, the last one extended beyond the end when asked.
    virtual void drawLinearGradient(const Gradient& gradient, Point start, Point end, bool extendAfter) = 0;

    // The image upright in the rectangle, with the current transformation and alpha.
    virtual void drawImage(const Rect& rect, const ImageRef& image) = 0;
    // The line's baseline starts at the position.
    virtual void showLine(const CoreText::Line& line, Point position) = 0;

    // A snapshot of a bitmap context's pixels; null for contexts that draw elsewhere.
    virtual ImageRef createImage() { return nullptr; }

    // Lends the pixels when drawing them by hand gives what this context would: plain source-over, no shadow, a
    // transformation that only moves and scales both ways alike, a clip of one rectangle on whole pixels. False
    // otherwise. Once pixels are written, endPixelAccess must hand them back before anything else is drawn; lent
    // pixels left unwritten need not be.
    virtual bool beginPixelAccess(PixelAccess&) { return false; }
    virtual void endPixelAccess() {}

    // Adds the points as one open polyline.
    void addLines(const Point* points, size_t count) {
        if (count == 0) return;
        moveTo(points[0]);
        for (size_t i = 1; i < count; ++i) addLineTo(points[i]);
    }
};

}  // namespace Platform::CoreGraphics
