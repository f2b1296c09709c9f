#pragma once
// The cairo backend: draws into a cairo ARGB32 surface, its own offscreen one or a window's. The platform's
// y-up convention is one flip of the surface's matrix; glyphs and images are unflipped where they are drawn.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/CoreGraphics/Context.h"

struct _cairo;
struct _cairo_surface;
struct cairo_path;

namespace Platform::CoreGraphics {

class CairoContext : public Context {
public:
    // An offscreen surface of that size, cleared to transparent; null when cairo cannot make it.
    static std::unique_ptr<CairoContext> createOffscreen(int width, int height);
    // Draws into the given surface (referenced while the context lives) of that size in pixels.
    static std::unique_ptr<CairoContext> createForSurface(_cairo_surface* surface, int width, int height);
    ~CairoContext() override;

    _cairo_surface* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The surface's pixels as premultiplied R, G, B, A bytes, rows top first.
    std::vector<uint8_t> rgbaPixels();
    // Where the pixels drawn are kept (surface units, top-left origin, on whole pixels), or null for everywhere.
    // Rectangle fills are cut to it, which leaves every pixel inside it as the whole fill would; other drawing
    // is not, since cairo shades a shape cut by a clip differently.
    void setKeptArea(const Rect* area);

    void saveGState() override;
    void restoreGState() override;
    void translateCTM(double dx, double dy) override;
    void rotateCTM(double radians) override;
    void clipToRect(const Rect& rect) override;
    void setBlendMode(BlendMode mode) override;
    void setAlpha(double alpha) override { state_.alpha = alpha; }
    void setFillColor(const Color& color) override { state_.fill = color; }
    void setStrokeColor(const Color& color) override { state_.stroke = color; }
    void setLineWidth(double width) override;
    void setLineJoin(LineJoin join) override;
    void setMiterLimit(double limit) override;
    void setShouldAntialias(bool on) override { state_.antialias = on; }
    void setShadow(Size offset, double blur, const Color& color) override;
    void beginPath() override;
    void moveTo(Point point) override;
    void addLineTo(Point point) override;
    void addCurveTo(Point control1, Point control2, Point end) override;
    void addArc(Point centre, double radius, double startAngle, double endAngle, bool clockwise) override;
    void closeSubpath() override;
    void replacePathWithStrokedPath() override { pathIsStroke_ = true; }
    Rect getPathBoundingBox() override;
    void clip() override;
    void fillPath() override;
    void strokePath() override;
    void fillRect(const Rect& rect) override;
    void drawLinearGradient(const Gradient& gradient, Point start, Point end, bool extendAfter) override;
    void drawImage(const Rect& rect, const ImageRef& image) override;
    void showLine(const CoreText::Line& line, Point position) override;
    bool beginPixelAccess(PixelAccess& access) override;
    void endPixelAccess() override;

private:
    struct State {
        Color fill;
        Color stroke;
        double alpha = 1;
        bool antialias = true;
        bool shadow = false;
        Size shadowOffset;
        double shadowBlur = 0;
        Color shadowColor;
        // A clip to a stroked outline, which cairo cannot clip to: the next gradient paints it as a stroke.
        std::shared_ptr<cairo_path> strokeClip;
        // The clip in device pixels (x0, y0, x1, y1, rows top first) while it is one upright rectangle.
        double clipBox[4] = {-1e30, -1e30, 1e30, 1e30};
        bool clipNotABox = false;
    };
    CairoContext(_cairo_surface* surface, int width, int height);
    // Runs the drawing once, first into a shadow mask when a shadow is on.
    template <typename Draw>
    void withShadow(Draw&& draw);
    _cairo_surface* imageSurface(const ImageRef& image);
    // The rectangle (user space) cut to the kept area; false when nothing of it is kept.
    bool cutToKeptArea(Rect& rect) const;

    _cairo_surface* surface_;
    _cairo* cr_;
    int width_;
    int height_;
    State state_;
    std::vector<State> saved_;
    bool pathIsStroke_ = false;
    bool hasKeptArea_ = false;
    Rect keptArea_;
    // ARGB copies of the images drawn, by image; dropped when the image is gone.
    struct CachedImage {
        std::weak_ptr<const Image> image;
        _cairo_surface* surface;
    };
    std::unordered_map<const Image*, CachedImage> images_;
};

}  // namespace Platform::CoreGraphics
