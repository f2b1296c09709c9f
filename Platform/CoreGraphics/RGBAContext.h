#pragma once
// The bitmap backend: draws text (FreeType coverage) and images into an RGBA buffer that someone else owns
// (premultiplied R, G, B, A bytes, rows top first). Paths, fills and strokes of such buffers are the software
// renderer's work, so this backend takes them without drawing; shadows are not drawn here either.
#include <cstdint>
#include <vector>

#include "Platform/CoreGraphics/Affine.h"
#include "Platform/CoreGraphics/Context.h"

namespace Platform::CoreGraphics {

class RGBAContext : public Context {
public:
    // Blends one premultiplied source pixel onto a destination pixel with a blend mode other than Normal.
    using BlendFunction = void (*)(uint8_t* destination, const uint8_t* source, BlendMode mode);

    // Null when the size is not positive or there are no pixels.
    static std::unique_ptr<RGBAContext> create(uint8_t* pixels, int width, int height, BlendFunction blend);

    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t* pixels() const { return pixels_; }

    void saveGState() override;
    void restoreGState() override;
    void translateCTM(double dx, double dy) override { state_.ctm.translate(dx, dy); }
    void rotateCTM(double radians) override { state_.ctm.rotate(radians); }
    void clipToRect(const Rect& rect) override;
    void setBlendMode(BlendMode mode) override { state_.blend = mode; }
    void setAlpha(double alpha) override { state_.alpha = alpha; }
    void setFillColor(const Color& color) override { state_.fill = color; }
    void setStrokeColor(const Color&) override {}
    void setLineWidth(double) override {}
    void setLineJoin(LineJoin) override {}
    void setMiterLimit(double) override {}
    void setShouldAntialias(bool on) override { state_.antialias = on; }
    void setShadow(Size, double, const Color&) override {}
    void beginPath() override {}
    void moveTo(Point) override {}
    void addLineTo(Point) override {}
    void addCurveTo(Point, Point, Point) override {}
    void addArc(Point, double, double, double, bool) override {}
    void closeSubpath() override {}
    void replacePathWithStrokedPath() override {}
    Rect getPathBoundingBox() override { return {}; }
    void clip() override {}
    void fillPath() override {}
    void strokePath() override {}
    void fillRect(const Rect&) override {}
    void drawLinearGradient(const Gradient&, Point, Point, bool) override {}
    void drawImage(const Rect& rect, const ImageRef& image) override;
    void showLine(const CoreText::Line& line, Point position) override;
    ImageRef createImage() override;

private:
    struct State {
        Affine ctm;
        // Device pixels whose centres lie inside are drawn (y up).
        double clipLeft = -1e30, clipBottom = -1e30, clipRight = 1e30, clipTop = 1e30;
        BlendMode blend = BlendMode::Normal;
        double alpha = 1;
        Color fill;
        bool antialias = true;
    };
    RGBAContext(uint8_t* pixels, int width, int height, BlendFunction blend)
        : pixels_(pixels), width_(width), height_(height), blend_(blend) {}
    // The box of the rectangle under the current transformation.
    void deviceBounds(const Rect& rect, double& left, double& bottom, double& right, double& top) const;
    // The pixel rows and columns inside the clip and the buffer.
    void clipBox(int& left, int& top, int& right, int& bottom) const;
    void put(uint8_t* destination, const uint8_t* source) const;

    uint8_t* pixels_;
    int width_;
    int height_;
    BlendFunction blend_;
    State state_;
    std::vector<State> saved_;
};

}  // namespace Platform::CoreGraphics
