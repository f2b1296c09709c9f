#pragma once
// The editor's platform drawing context. Host form: draws into the window's drawing-layer context that the view
// manager hands over at every redraw, with no pixel buffer. Bitmap form: owns the QV_Context pixel buffer and a
// bitmap layer over the same pixels. With a pixel buffer every operation that the software renderer implements
// runs there; the layer draws text and images, and everything of the host form.
#include <memory>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/Context.h"
#include "Platform/CoreText/Font.h"
#include "QV_View/Drawing/QV_Context.h"

namespace Platform::CoreText {
class Line;
}
class QV_TextLineCache;
class QV_LayerThinStroke;

class QV_CG_Context : public QV_Context {
public:
    using CGContextRef = Platform::CoreGraphics::Context*;
    using BeginHook = CGContextRef (*)(QV_CG_Context* context, void* userData, void* argument);
    using EndHook = void (*)(CGContextRef context, void* userData, void* argument);

    // Host form; draws nothing until setCGContextRef (or the begin hook) gives it a context.
    QV_CG_Context(BeginHook beginHook, EndHook endHook, void* userData);
    // Bitmap form of that size (negative sizes count as 0) at scale 1.
    QV_CG_Context(int width, int height);
    ~QV_CG_Context() override;

    bool hasTarget() override { return cgContext_ != nullptr; }
    void beginDraw(void* argument) override;
    void endDraw(void* argument) override;
    void setSize(int width, int height) override;
    void setOrigin(float x, float y) override;
    using QV_Context::setColour;
    void setColour(float r, float g, float b, float a) override;
    void strokePathWithColour(const vecT<float>* points, int count, bool closed, QV_Colour* colour,
                              float width) override;
    using QV_Context::strokePath;
    void strokePath(const vecT<float>* points, int count, bool closed, float width) override;
    void fillPath(const vecT<float>* points, int count) override;
    void fillPath(std::vector<vec2>& path) override;
    void drawLine(const vecT<float>& a, const vecT<float>& b, float width) override;
    void strokeRect(const QV_Rect& rect, float width) override;
    void fillRect(const QV_Rect& rect) override;
    void fillArc(const vecT<float>& centre, float innerRadius, float outerRadius, float startDegrees,
                 float endDegrees) override;
    void strokeSplines(std::vector<SplineSegment>& array, bool closed, float width) override;
    void fillSplines(std::vector<SplineSegment>& array) override;
    void setFont(QV_Font* font) override;
    void setFontSize(float size) override;
    float measureText(const char* text) override;
    void drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign) override;
    void setClipRect(const QV_Rect& rect) override;
    void saveState() override;
    void restoreState() override;
    void drawInto(QV_Context* target, const QV_Rect* destination, int blendMode) override;

    virtual void setShadow(bool on);
    // Fills the layer's current path with a vertical gradient over the path's box; null: the current colour.
    virtual void fillPathWithGradient(QV_Colour* gradient);
    virtual void addSplinesToPath(const std::vector<SplineSegment>& array, bool closed);
    virtual void toDeviceRect(const QV_Rect& rect, Platform::CoreGraphics::Rect* out);
    virtual void toDevicePoint(const vecT<float>& point, Platform::CoreGraphics::Point* out);
    virtual void applyBlendMode(int mode);
    virtual void setCGContextRef(CGContextRef context, float viewHeight, float backingScale);
    virtual void drawCGImage(const Platform::CoreGraphics::ImageRef& image, const QV_Rect& rect);
    // Rotated by the angle (degrees, positive counter-clockwise on screen) about the rectangle's centre.
    virtual void drawCGImage(const Platform::CoreGraphics::ImageRef& image, const QV_Rect& rect, float angleDegrees,
                             float alpha);

    // The layer over a pixel buffer; writes "Memory not allocated!" or "Context not created!" to standard error
    // and answers null when it cannot be made.
    static std::unique_ptr<Platform::CoreGraphics::Context> MyCreateBitmapContext(int width, int height,
                                                                                  uint8_t* pixels);
    // "<where> - ColorSpace <name>".
    static void logColorSpace(const Platform::CoreGraphics::ColorSpace& space, const char* where);
    // A snapshot of the pixels; null for a context without pixels.
    Platform::CoreGraphics::ImageRef createImage();

    CGContextRef getCGContext() const { return cgContext_; }
    float getViewHeight() const { return viewHeight_; }
    float getBackingScale() const { return backingScale_; }
    bool isShadowOn() const { return shadowOn_; }

private:
    // The drawing layer's text font for the current font and size: the font's own face, else "LucidaGrande".
    Platform::CoreText::TextFont createCTFont();
    // The laid-out line from this context's line cache; it stays valid until the next call.
    const Platform::CoreText::Line* createCTLine(const char* text, const Platform::CoreText::TextFont& font,
                                                 const Platform::CoreGraphics::Color* colour);
    Platform::CoreGraphics::Color textColour() const;
    // Converts the points into pointBuffer_ sub-path by sub-path (split at separators) and hands each on.
    template <typename Each>
    void forEachSubPath(const vecT<float>* points, size_t count, Each&& each);
    void fillPointsOnLayer(const vecT<float>* points, size_t count);

    CGContextRef cgContext_ = nullptr;
    std::unique_ptr<Platform::CoreGraphics::Context> ownedLayer_;
    std::unique_ptr<QV_TextLineCache> textLines_;
    // Made by the first stroke on a host's layer.
    std::unique_ptr<QV_LayerThinStroke> layerThinStroke_;
    float viewHeight_ = 100.0f;
    float backingScale_ = 1.0f;
    // Grows to the longest path seen, so long paths are drawn whole and the usual ones allocate nothing.
    std::vector<Platform::CoreGraphics::Point> pointBuffer_;
    std::vector<vec2> rectScratch_;
    BeginHook beginHook_ = nullptr;
    EndHook endHook_ = nullptr;
    void* userData_ = nullptr;
    bool shadowOn_ = false;
};
