/*
 * Holds the drawing state that a painter sets up: pixel buffer, scale, clip rectangle, colour,
 * tint, font and the registered lights and primitives. Clip rectangles are in unscaled units, so
 * setSize and setScale divide the sizes they get by the scale, and both reset the clip. The colour
 * setters end in the float form of setColour, which fills temporaryColour_; currentColour_ then
 * points there or at the caller's object. saveState and restoreState cover the clip rectangle here
 * and are meant to be paired. The pixel buffer is freed by the destructor, which leaves colours,
 * font and registered items alone.
 */
#include "QV_View/Drawing/QV_Context.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Drawing/QV_Rasteriser.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

QV_Context::QV_Context() {
    // The qualified name makes plain that the base version runs: overrides in a derived class are
    // not reachable during construction.
    QV_Context::setScale(1.0f, 0.0f, 0.0f);
    pathBuffer_.reserve(4000);
}

QV_Context::~QV_Context() {
    if (pixels_) QV_FREE(pixels_);
}

void QV_Context::beginDraw(void*) {}
void QV_Context::endDraw(void*) {}

void QV_Context::setSize(int width, int height) {
    clipRect_ = {0.0f, 0.0f, float(width) / scale_, float(height) / scale_};
    // Must be read before the new width and height are stored. The 64-bit product cannot overflow
    // as an int product could.
    const int64_t oldCapacity = int64_t(rowLength_) * height_;
    width_ = rowLength_ = width;
    height_ = height;
    const int64_t needed = int64_t(width) * height;
    // A size that needs no more pixels keeps the buffer and its old contents; only a new buffer
    // starts zeroed. Pointers from getPixels are invalid after a reallocation.
    if (needed <= oldCapacity || needed <= 0) return;
    if (pixels_) QV_FREE(pixels_);
    pixels_ = static_cast<uint8_t*>(QV_ALLOCATE(size_t(needed) * 4));
    if (pixels_) std::memset(pixels_, 0, size_t(needed) * 4);
}

void QV_Context::setOrigin(float x, float y) { origin_ = {x, y}; }
void QV_Context::finishRect(const QV_Rect*, bool) {}

void QV_Context::setScale(float scale, float width, float height) {
    // Must not be 0, as the clip is divided by it: a width of 200 at scale 2 gives a clip 100
    // wide.
    scale_ = scale;
    clipRect_ = {0.0f, 0.0f, width / scale, height / scale};
}

float QV_Context::getScale() { return scale_; }

void QV_Context::setBlendMode(int mode) {
    // Mode 0 means no change, so the previous mode stays in force.
    if (mode != 0) blendMode_ = mode;
}

int QV_Context::getBlendMode() { return blendMode_; }

void QV_Context::setColour(QV_Colour* colour) {
    if (!colour) {
        setColour(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    const float r = colour->getRed(), g = colour->getGreen(), b = colour->getBlue(), a = colour->getAlpha();
    // Runs first because it points currentColour_ at temporaryColour_; a colour that is not
    // temporary replaces that below. It is virtual, so derived contexts learn the channels too.
    setColour(r, g, b, a);
    if (colour->isTemporary()) {
        currentColour_ = &temporaryColour_;
        if (colour->isGradient()) {
            QV_STD::printMessage("temporary colour is gradient, can't paint gradient...");
            QV_STD::printBacktrace();
        }
    } else {
        // Gradients paint through the caller's object, which knows its elements.
        currentColour_ = colour;
    }
}

void QV_Context::setColourAt(QV_Colour* gradient, float position, float alphaFactor) {
    if (!gradient) {
        setColour(0.0f, 0.0f, 0.0f, alphaFactor);
        return;
    }
    temporaryColour_.setFromGradient(gradient, position, alphaFactor);
    // Passing the blended channels through the virtual setColour lets derived contexts see them as
    // well.
    setColour(temporaryColour_.getRed(), temporaryColour_.getGreen(), temporaryColour_.getBlue(),
              temporaryColour_.getAlpha());
}

void QV_Context::setColour(uint32_t rgba) {
    setColour(float((rgba >> 24) & 0xff) / 255.0f, float((rgba >> 16) & 0xff) / 255.0f,
              float((rgba >> 8) & 0xff) / 255.0f, float(rgba & 0xff) / 255.0f);
}

void QV_Context::setColour(float r, float g, float b, float a) {
    temporaryColour_.setRGBA(r, g, b, a);
    currentColour_ = &temporaryColour_;
}

void QV_Context::setTint(QV_Colour* tint) { tint_ = tint; }

// Mixes as QV_Colour::mixWithTint does but leaves the given colour unchanged. For (0.4, 0, 0) and
// a tint (0, 0.8, 0) of alpha 0.25, k is 0.5 and the result is (0.3, 0.1, 0). The returned object
// is a shared member that the next call overwrites.
QV_Colour* QV_Context::getTintedColour(const QV_Colour* colour) {
    const float q[4] = {colour->getRed(), colour->getGreen(), colour->getBlue(), colour->getAlpha()};
    if (!tint_) {
        tintedColour_.setRGBA(q[0], q[1], q[2], q[3]);
        return &tintedColour_;
    }
    const float t[3] = {tint_->getRed(), tint_->getGreen(), tint_->getBlue()};
    const float lq = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    const float lt = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    const float k = lt == 0.0f ? 1.0f : lq / lt;
    const float m = tint_->getAlpha();
    float mixed[3];
    for (int i = 0; i < 3; ++i) mixed[i] = std::min(1.0f, t[i] * k * m + q[i] * (1.0f - m));
    tintedColour_.setRGBA(mixed[0], mixed[1], mixed[2], q[3]);
    return &tintedColour_;
}

// The pointer holds until the vector has to grow.
vecT<float>* QV_Context::getPathPoints() { return pathBuffer_.data(); }
std::vector<vecT<float>>* QV_Context::getPathBuffer() { return &pathBuffer_; }
uint32_t QV_Context::getPointsDrawn() { return pointsDrawn_; }
uint32_t QV_Context::getPointsDropped() { return pointsDropped_; }
float QV_Context::getSimplifyTolerance() { return simplifyTolerance_; }
void QV_Context::setSimplifyTolerance(float tolerance) { simplifyTolerance_ = tolerance; }
int QV_Context::getFilledPixelCount() { return rasteriser_ ? rasteriser_->filledPixels : 0; }

void QV_Context::resetFilledPixelCount() {
    if (rasteriser_) rasteriser_->filledPixels = 0;
}

void QV_Context::setFont(QV_Font* font) { font_ = font; }
void QV_Context::setFontSize(float size) { fontSize_ = size; }
// Whole pixels, rounded down: size 13 at scale 1.5 gives 19.
float QV_Context::getPixelFontSize() { return std::floor(getScale() * fontSize_); }
void QV_Context::setAuxiliaryPoint(float x, float y) { auxiliaryPoint_ = {x, y}; }
void QV_Context::setTextAntialiasing(bool on) { textAntialiasing_ = on; }

// Can widen the clip, unlike setClipRect, which intersects with the current one.
void QV_Context::replaceClipRect(const QV_Rect& rect) { clipRect_ = rect; }

void QV_Context::setClipRect(const QV_Rect& r) {
    // The old clip is copied because the fields are overwritten one by one below.
    const QV_Rect c = clipRect_;
    if (c.y + c.h < r.y || c.x + c.w < r.x || r.x + r.w < c.x || r.y + r.h < c.y) {
        clipRect_.w = 0.0f;
        clipRect_.h = 0.0f;
        return;
    }
    clipRect_.x = std::max(c.x, r.x);
    clipRect_.y = std::max(c.y, r.y);
    // Uses the x just stored: a clip from 0 to 100 and a rectangle from 80 to 130 leave x = 80 and
    // a width of 100 - 80 = 20.
    clipRect_.w = std::min(r.x + r.w, c.x + c.w) - clipRect_.x;
    clipRect_.h = std::min(r.y + r.h, c.y + c.h) - clipRect_.y;
}

const QV_Rect* QV_Context::getClipRect() { return &clipRect_; }

void QV_Context::saveState() {
    // Raised before storing, so the first save goes to cell 1. Deeper saves than the stack holds
    // are still counted.
    ++clipDepth_;
    if (clipDepth_ < kClipCells) clipCells_[clipDepth_] = clipRect_;
}

void QV_Context::restoreState() {
    // Saves beyond the stack kept nothing: their restores only balance the depth.
    if (clipDepth_ < kClipCells) clipRect_ = clipCells_[clipDepth_];
    // Stopping at 0 keeps a surplus restore from making the index negative.
    if (clipDepth_ > 0) --clipDepth_;
}

void QV_Context::setAuxiliaryValue(int value) { auxiliaryValue_ = value; }

uint8_t* QV_Context::getPixels() { return pixels_; }
int QV_Context::getWidth() { return width_; }
int QV_Context::getRowLength() { return rowLength_; }
int QV_Context::getHeight() { return height_; }
int QV_Context::getPixelWidth() { return width_; }
int QV_Context::getPixelRowLength() { return rowLength_; }
int QV_Context::getPixelHeight() { return height_; }
void QV_Context::setDeviceOffset(float x, float y) { deviceOffset_ = {x, y}; }

int QV_Context::getNumLights() { return lightCount_; }

namespace {

// Appends to a full registry are dropped without a word; a registered item prepares its lighting.
template <typename Item, int Capacity>
void registerItem(Item* (&table)[Capacity], int32_t& count, Item* item, QV_Context* context) {
    if (count >= Capacity) return;
    // The item is listed before it prepares its lighting, so it is already counted when it looks
    // at the context. A null item takes a place too, but is not prepared.
    table[count++] = item;
    if (item) item->prepareLighting(context);
}

}  // namespace

void QV_Context::addLight(QV_LitSceneMember* light) { registerItem(lights_, lightCount_, light, this); }

// An index outside the registered entries answers null.
QV_LitSceneMember* QV_Context::getLight(int index) {
    return index >= 0 && index < lightCount_ ? lights_[index] : nullptr;
}
// Resets just the count: the items are not deleted, and getLight answers null for their old
// indices.
void QV_Context::clearLights() { lightCount_ = 0; }
int QV_Context::getNumPrimitives() { return primitiveCount_; }

void QV_Context::addPrimitive(QV_LitSceneMember* primitive) {
    registerItem(primitives_, primitiveCount_, primitive, this);
}

QV_LitSceneMember* QV_Context::getPrimitive(int index) {
    return index >= 0 && index < primitiveCount_ ? primitives_[index] : nullptr;
}
void QV_Context::clearPrimitives() { primitiveCount_ = 0; }
