#pragma once
// The editor's one drawing interface, and at the same time a complete software renderer into a pixel buffer it
// owns: 4 bytes per pixel in memory order R, G, B, A, premultiplied, rows top first, rowLength = width. Points are
// in view units; a point p lands on device pixel (p + origin) * scale. A context is used by one thread at a time
// and never locks.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QV_View/Drawing/QV_LitSceneMember.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "VoxarumFrame/Geometry/QV_Rect.h"
#include "QV_View/Drawing/QV_StrokeOutliner.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Font;
struct QV_RasteriserState;

using vec2 = vecT<float>;

class QV_Context {
public:
    static constexpr int kMaxLights = 32;
    static constexpr int kMaxPrimitives = 256;
    static constexpr int kClipCells = 8;  // cell 0 is never written: restoring at depth 0 clips everything away

    QV_Context();
    QV_Context(const QV_Context&) = delete;
    QV_Context& operator=(const QV_Context&) = delete;
    virtual ~QV_Context();

    virtual bool hasTarget() = 0;
    virtual void beginDraw(void* implementation);
    virtual void endDraw(void* implementation);
    // The buffer only grows: a size that fits the old capacity keeps the buffer and its pixels.
    virtual void setSize(int width, int height);
    virtual void setOrigin(float x, float y);
    virtual void finishRect(const QV_Rect* rect, bool flag);
    // Also resets the clip to (0, 0, width / scale, height / scale).
    virtual void setScale(float scale, float width, float height);
    virtual float getScale();
    // Mode 0 is ignored. Fills are always source-over; the mode is read by compositing.
    virtual void setBlendMode(int mode);
    virtual int getBlendMode();
    virtual void setColour(QV_Colour* colour);
    virtual void setColourAt(QV_Colour* gradient, float position, float alphaFactor);
    // 0xRRGGBBAA.
    virtual void setColour(uint32_t rgba);
    virtual void setColour(float r, float g, float b, float a);
    virtual void setTint(QV_Colour* tint);
    // The colour mixed with the tint (k = |colour| / |tint|, m = tint alpha, capped at 1); not made current.
    virtual QV_Colour* getTintedColour(const QV_Colour* colour);
    virtual void strokePathWithColour(const vecT<float>* points, int count, bool closed, QV_Colour* colour,
                                      float width);
    virtual void strokePath(const vecT<float>* points, int count, bool closed, float width);
    // Simplifies the caller's points in place, outlines them with butt caps and miter joins, fills the outline.
    virtual void strokePath(std::vector<vecT<float>>& points, bool closed, float width);
    virtual void fillPath(const vecT<float>* points, int count);
    virtual void fillPath(std::vector<vec2>& path);
    // The area between a curve and its chord (points whose x never decrease, closed from the last back to the
    // first), as fillPath fills that polygon; where the context has pixels it is filled column by column.
    virtual void fillCurveArea(const vecT<float>* points, int count);
    // A trace of many samples redrawn often (a data series): as strokePath, except that a thin one, closed or
    // turning back on itself, is walked by the thin stroker too, whose joints and overlaps shade their edge pixels
    // a little differently from the outline's.
    virtual void strokeTrace(const vecT<float>* points, int count, bool closed, float width);
    virtual void drawLine(const vecT<float>& a, const vecT<float>& b, float width);
    // The lines from ends[2k] to ends[2k + 1], as drawLine draws each, stroked together: where they overlap a
    // pixel is blended once, at the larger coverage.
    virtual void drawLines(const vecT<float>* ends, int count, float width);
    virtual void strokeRect(const QV_Rect& rect, float width);
    virtual void fillRect(const QV_Rect& rect);
    virtual void reservedOperation();
    // Degrees; 0 is straight up and angles grow clockwise on screen.
    virtual void fillArc(const vecT<float>& centre, float innerRadius, float outerRadius, float startDegrees,
                         float endDegrees);
    virtual void strokeCircle(const vecT<float>& centre, float radius, float width);
    virtual void fillCircle(const vecT<float>& centre, float radius);
    virtual void strokeSplines(std::vector<SplineSegment>& array, bool closed, float width);
    virtual void fillSplines(std::vector<SplineSegment>& array);
    virtual vecT<float>* getPathPoints();
    virtual std::vector<vecT<float>>* getPathBuffer();
    virtual uint32_t getPointsDrawn();
    virtual uint32_t getPointsDropped();
    virtual float getSimplifyTolerance();
    virtual void setSimplifyTolerance(float tolerance);
    virtual int getFilledPixelCount();
    virtual void resetFilledPixelCount();
    virtual void setFont(QV_Font* font);
    virtual void setFontSize(float size);
    virtual float getPixelFontSize();
    // Text width in pixels; the base has no text engine and measures 0.
    virtual float measureText(const char* text);
    virtual float getTextWidth(const std::string& text);
    // The text shortened in the middle to fit maxWidth; the result lives until the next call.
    virtual const char* abbreviateMiddle(const char* text, float maxWidth);
    virtual std::string abbreviateFront(const char* text, float maxWidth);
    virtual void setAuxiliaryPoint(float x, float y);
    virtual void setTextAntialiasing(bool on);
    virtual void drawTextDirect(const char* text, const QV_Rect* rect, int hAlign, int vAlign);
    virtual void drawText(const char* text, const QV_Rect* rect, int hAlign, int vAlign);
    // Word-wraps the text into lines of lineHeight inside rect and draws them; returns the height used.
    virtual float drawTextBlock(const char* text, const QV_Rect* rect, int hAlign, float lineHeight);
    virtual void replaceClipRect(const QV_Rect& rect);
    virtual void setClipRect(const QV_Rect& rect);
    virtual const QV_Rect* getClipRect();
    // The rectangle being painted (view units), as the redraw pass hands it over before the clip.
    virtual void setUpdateRect(const QV_Rect& rect) { updateRect_ = rect; }
    const QV_Rect& getUpdateRect() const { return updateRect_; }
    // Only the clip rectangle is saved, at most 7 deep; deeper saves are counted but keep nothing.
    virtual void saveState();
    virtual void restoreState();
    virtual void setAuxiliaryValue(int value);
    // Compositing (mode 0: the target's blend mode) and the whole-buffer filters; each does nothing without a pixel
    // buffer (the target's too, where there is one).
    virtual void drawInto(QV_Context* target, const QV_Rect* destination, int blendMode);
    virtual void compositeInto(QV_Context* target, const QV_Rect* destination, int blendMode);
    virtual uint8_t* getPixels();
    virtual int getWidth();
    virtual int getRowLength();
    virtual int getHeight();
    virtual int getPixelWidth();
    virtual int getPixelRowLength();
    virtual int getPixelHeight();
    virtual void setDeviceOffset(float x, float y);
    virtual void clear();
    virtual void fade(float amount);
    virtual void applyMask(QV_Context* mask, bool invert, float amount);
    virtual void copyMaskAlpha(QV_Context* source);
    virtual void reservedFilter();
    virtual void makeGrey();
    virtual void redToAlpha();
    virtual void blurSymmetric(float amount, float direction);
    virtual void blurRamped(float leftStart, float rightStart, float topStart, float bottomStart, float leftEnd,
                            float rightEnd, float topEnd, float bottomEnd);
    virtual void blurDirectional(float left, float right, float top, float bottom);
    virtual void adjustContrast(float brightness, float contrast);
    virtual void applyGamma(float gamma);
    virtual void gaussianBlur(float radius);
    virtual void edgeFilter(float amount);
    virtual void addNoiseSeeded(float amount, float seed);
    virtual void addNoise(float amount);
    virtual void colourize(float hue, float saturation);
    virtual void adjustHSV(float hueShift, float saturationShift, float valueShift);
    virtual int getNumLights();
    // The 33rd light and the 257th primitive are ignored.
    virtual void addLight(QV_LitSceneMember* light);
    virtual QV_LitSceneMember* getLight(int index);
    virtual void clearLights();
    virtual int getNumPrimitives();
    virtual void addPrimitive(QV_LitSceneMember* primitive);
    virtual QV_LitSceneMember* getPrimitive(int index);
    virtual void clearPrimitives();
    // Prepares the rasteriser for the next polygon: clip box, pixels and colour.
    virtual void beginFill(void* reserved);

    const char* getName() const { return name_; }
    vec2 getOrigin() const { return origin_; }
    float getFontSize() const { return fontSize_; }
    QV_Colour* getCurrentColour() const { return currentColour_; }

protected:
    float fontSize_ = 9.0f;
    vec2 origin_{};
    vec2 deviceOffset_{};
    char name_[36] = "Context";
    std::vector<vecT<float>> pathBuffer_;
    char textBuffer_[256] = {};
    QV_Colour* currentColour_ = nullptr;
    QV_Colour* tint_ = nullptr;
    QV_Colour temporaryColour_;
    QV_Colour tintedColour_;
    std::unique_ptr<QV_RasteriserState> rasteriser_;
    uint32_t pointsDrawn_ = 0;
    uint32_t pointsDropped_ = 0;
    float simplifyTolerance_ = 0.125f;
    int32_t auxiliaryValue_ = 0;
    int32_t blendMode_ = 1;
    uint8_t* pixels_ = nullptr;
    int32_t width_ = 0;
    int32_t rowLength_ = 0;
    int32_t height_ = 0;
    QV_LitSceneMember* lights_[kMaxLights] = {};
    int32_t lightCount_ = 0;
    QV_LitSceneMember* primitives_[kMaxPrimitives] = {};
    int32_t primitiveCount_ = 0;
    int32_t clipDepth_ = 0;
    QV_Rect clipCells_[kClipCells] = {};
    QV_Rect clipRect_{};
    QV_Rect updateRect_{};
    float scale_ = 1.0f;
    vec2 auxiliaryPoint_{};
    bool textAntialiasing_ = false;
    QV_Font* font_ = nullptr;

private:
    // Shared by fills and strokes so that drawing allocates nothing once warmed up.
    QV_Colour gradientRowColour_;
    QV_StrokeStyle strokeStyle_;
    std::vector<vecT<float>> outline_;
    std::vector<vecT<float>> fillScratch_;
    // The vector fill once a pixel buffer is known to exist.
    // `curveArea`: the points may be a curve over its chord, which is filled by columns where it is one.
    void rasterise(std::vector<vecT<float>>& devicePoints, size_t countBeforeThinning, bool reportMalformed,
                   bool curveArea = false);
    void toDevicePoints(const vecT<float>* points, size_t count);
    // fillPath's own fill of the context's pixels, and fillCurveArea's with `curveArea`.
    void fillPoints(const vecT<float>* points, int count, bool curveArea);
    // Copies the points into the path buffer; false, with nothing to draw, where there are fewer than two or the
    // stroke lies wholly outside the clip.
    bool bufferStroke(const vecT<float>* points, int count, float width);
    // Drops the points the path does not need; false where fewer than two are left.
    bool simplifyStroke(std::vector<vecT<float>>& points);
    // The thin stroker's walk of the points; false, with nothing drawn, where it does not apply.
    bool strokeThin(const std::vector<vecT<float>>& points, bool closed, float width);
    void outlineStroke(std::vector<vecT<float>>& points, bool closed, float width);
};
