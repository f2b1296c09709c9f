/*
 * Keeps a colour's straight channels, converts them to and from packed, hexadecimal, premultiplied
 * and HSV forms, and blends along gradients. A gradient is a colour with children: element 0 is
 * the colour itself, so loops over the children start at 1. Red, green, blue and alpha are the
 * master values; hue, saturation and value are a working copy that updateHSV fills, shiftHSV
 * changes and updateRGB writes back, in that order. Pixels go out with the colour multiplied by
 * alpha and come in through unpremultiply.
 */
#include "QV_View/Drawing/QV_Colour.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <array>
#include <string>

#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Objects/QV_GuiObjectHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// One counter for every colour of the process: generated names stay distinct across editors.
std::atomic<int> colourCounter{0};

// The C truncation of a channel product, kept defined for values no colour should hold (NaN, huge).
int truncated(float v) {
    // Only a NaN differs from itself.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31, so the cast to int stays in range.
    return int(std::clamp(v, -2147483520.0f, 2147483520.0f));
}

// Keeps the low 8 bits, so 256 becomes 0 and not 255; callers rely on channels of at most 1.
uint8_t byteOf(float v) { return uint8_t(truncated(v)); }

// A result above 1 is cut to 1; anything not above 0 (a non-number too) becomes 0.
float clampChannel(float c) { return c > 0.0f ? std::min(c, 1.0f) : 0.0f; }

// The -1 for any other character, the terminating zero included, is what ends the digit loop in
// setFromHexString.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

QV_Colour::QV_Colour() { setName("plain colour"); }

QV_Colour::QV_Colour(QV_Pixel pixel) {
    setRGBA(int(pixel.r), int(pixel.g), int(pixel.b), int(pixel.a));
    unpremultiply();
}

QV_Colour::QV_Colour(QV_GuiObjectHost* host, const char* name) : QV_GuiObject(host), temporary_(host == nullptr) {
    flags |= QV_ControlMessage::kColoursMask;
    if (!name) setGeneratedName("Colour");
    else if (std::strcmp(name, "GRADIENT") == 0) setGeneratedName("Gradient");
    else {
        // Named colours use up a number too, so generated numbers may have gaps.
        ++colourCounter;
        setName(name);
    }
}

QV_Colour::QV_Colour(QV_GuiObjectHost* host, const char* name, uint32_t rgba)
    : QV_GuiObject(host), temporary_(host == nullptr) {
    flags |= QV_ControlMessage::kColoursMask;
    if (name) {
        ++colourCounter;
        setName(name);
    } else {
        setGeneratedName("Colour");
    }
    setPacked(rgba);
}

QV_Colour::QV_Colour(const QV_Colour& source, QV_GuiObjectHost* host)
    : QV_GuiObject(host),
      red_(source.red_),
      green_(source.green_),
      blue_(source.blue_),
      alpha_(source.alpha_),
      location_(source.location_),
      element_(source.element_),
      temporary_(host == nullptr) {
    flags |= QV_ControlMessage::kColoursMask;
    QV_STD::snprintf(name_, sizeof name_, "Copy of %s", source.getName());
    // Starts at 1 because element 0 is the source itself, already copied above. Each child goes
    // through this constructor again, so its own children are copied as well.
    for (int i = 1; i < source.getNumElements(); ++i) add(new QV_Colour(*source.getElement(i), host));
}

QV_Colour::~QV_Colour() = default;

// Tries the process-wide number first. If the host already has, say, "Colour 7", it tries "Colour
// 1", "Colour 2" and so on until one is free, without advancing the counter. Without a host
// nothing is looked up.
void QV_Colour::setGeneratedName(const char* baseWord) {
    QV_STD::snprintf(name_, sizeof name_, "%s %d", baseWord, ++colourCounter);
    if (!guiHost_) return;
    for (int number = 1; guiHost_->drawingResources().findColour(name_); ++number) {
        QV_STD::printMessage("Colour '%s' already exists!", name_);
        QV_STD::snprintf(name_, sizeof name_, "%s %d", baseWord, number);
    }
}

QV_Colour* QV_Colour::firstChildColour() const { return dynamic_cast<QV_Colour*>(firstChild); }

void QV_Colour::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // For this message, data is the open script file. The colour's own line is written before the
    // base class handles the message.
    if (type == QV_ControlMessage::kWriteScript && isAlive()) writeScriptLine(static_cast<FILE*>(data));
    QV_GuiObject::receiveMessage(sender, type, argument, data);
}

void QV_Colour::countLookup() { ++lookupCount_; }

uint32_t QV_Colour::getLookupCount() const { return lookupCount_; }

bool QV_Colour::isGradient() const { return firstChild != nullptr; }

int QV_Colour::getNumElements() const { return countChildren() + 1; }

QV_Colour* QV_Colour::getElement(int i) {
    if (i == 0) return this;
    if (i < 0) return nullptr;
    QV_Tree* node = firstChild;
    // For i = 2 the walk starts at the first child and moves on once. Past the last child node is
    // null, and the cast passes that on.
    for (int k = 1; node && k < i; ++k) node = node->next;
    return dynamic_cast<QV_Colour*>(node);
}

// Finds the nearest elements on both sides of the position and mixes them linearly. With elements
// at 0, 0.5 and 1 and position 0.25, lower is the one at 0, upper the one at 0.5, and t is 0.5.
// The elements need not be sorted by location, as each is compared with the best found so far.
void QV_Colour::setFromGradient(const QV_Colour* source, float position, float alphaFactor) {
    if (!source->isGradient()) {
        red_ = source->red_;
        green_ = source->green_;
        blue_ = source->blue_;
        alpha_ = source->alpha_ * alphaFactor;
        return;
    }
    const float p = std::max(0.0f, position);
    const QV_Colour* lower = source;
    const QV_Colour* upper = source;
    float lowLocation = 0.0f;
    float highLocation = 1.0f;
    const int count = source->getNumElements();
    for (int i = 0; i < count; ++i) {
        const QV_Colour* element = source->getElement(i);
        if (!element) continue;
        const float location = element->location_;
        if (p >= location && location > lowLocation) {
            lower = element;  // strictly greater: the first of equal locations stays
            lowLocation = location;
        }
        if (highLocation >= location && location >= p) {
            upper = element;  // equal replaces: the last of equal locations wins
            highLocation = location;
        }
    }
    // Here no element lies at or beyond p. With elements at 0 and 0.6 and p = 0.8, highLocation is
    // still 1 while upper is the source at 0, so the colour at 0.6 is used for both ends.
    if (upper->location_ != highLocation) upper = lower;
    // The mirror case: with the first element at 0.3 and p = 0.1, nothing lies below p and the
    // colour at 0.3 holds.
    if (lower->location_ != lowLocation) lower = upper;
    // When p falls exactly on an element both locations are equal; t = 1 avoids dividing by zero
    // and picks upper.
    const float t = highLocation == lowLocation ? 1.0f : (p - lowLocation) / (highLocation - lowLocation);
    red_ = lower->red_ + (upper->red_ - lower->red_) * t;
    green_ = lower->green_ + (upper->green_ - lower->green_) * t;
    blue_ = lower->blue_ + (upper->blue_ - lower->blue_) * t;
    alpha_ = (lower->alpha_ + (upper->alpha_ - lower->alpha_) * t) * alphaFactor;
}

void QV_Colour::setLocation(float location) { location_ = location; }

float QV_Colour::getLocation() const { return location_; }

void QV_Colour::setFromPremultipliedBytes(const uint8_t rgba[4]) {
    setRGBA(int(rgba[0]), int(rgba[1]), int(rgba[2]), int(rgba[3]));
    unpremultiply();
}

void QV_Colour::setFromHexString(const char* text) {
    const char* shown = text ? text : "";
    // Characters below '0' include the terminating zero and '#', so an empty text or one with a
    // leading '#' counts as 0 digits and changes nothing.
    if (shown[0] < '0') {
        QV_STD::printMessage("len of %s = %d", shown, 0);
        return;
    }
    uint64_t v = 0;
    int digits = 0;
    // Counting stops at the first character that is no hexadecimal digit. Very long inputs wrap in
    // v, which does no harm because their digit count matches no case below.
    for (const char* c = shown; hexDigit(*c) >= 0; ++c, ++digits) v = v * 16 + uint64_t(hexDigit(*c));
    QV_STD::printMessage("len of %s = %d", shown, digits);
    // "F80" gives 255, 143 and 15: the low half is filled with ones, so even the digit 0 becomes
    // 15.
    auto widened = [](uint64_t digit) { return int(digit * 16 + 15); };
    auto byte = [v](int shift) { return int((v >> shift) & 255); };
    switch (digits) {
    case 3: setRGBA(widened((v >> 8) & 15), widened((v >> 4) & 15), widened(v & 15), 255); break;
    case 4: setRGBA(widened((v >> 12) & 15), widened((v >> 8) & 15), widened((v >> 4) & 15), widened(v & 15)); break;
    case 6: setRGBA(byte(16), byte(8), byte(0), 255); break;
    case 8: setRGBA(byte(24), byte(16), byte(8), byte(0)); break;
    default: break;
    }
}

std::string QV_Colour::getHexString() {
    const QV_Pixel pixel = getPremultipliedPixel();
    // Eight digits and the terminating zero. The channels are premultiplied, so pure red at alpha
    // 0.5 reads 7F00007F, whereas setFromHexString takes its digits as straight channels.
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", pixel.r, pixel.g, pixel.b, pixel.a);
    return text;
}

QV_Pixel QV_Colour::getGradientPixel(float position) {
    // A scratch colour receives the blend, so the gradient's own channels stay as they are.
    QV_Colour colour;
    colour.setFromGradient(this, position, 1.0f);
    const float a = colour.alpha_ * 255.0f;
    return {byteOf(colour.red_ * a), byteOf(colour.green_ * a), byteOf(colour.blue_ * a), byteOf(a)};
}

QV_Pixel QV_Colour::getPremultipliedPixel() {
    // Alpha is cut to a whole number before it scales the channels, so with channels of at most 1
    // none comes out above alpha: at alpha 0.5 the scale is 127, not 127.5.
    const int a = truncated(getAlpha() * 255.0f);
    const float scale = float(a);
    return {byteOf(getRed() * scale), byteOf(getGreen() * scale), byteOf(getBlue() * scale), uint8_t(a)};
}

// Hue comes from the strongest channel and the difference of the other two. For (0, 0.5, 1) the
// value and spread are 1, h is (0 - 0.5) / 1 + 4 = 3.5, and the hue is 210 degrees. Greys have no
// spread and get hue 0.
void QV_Colour::updateHSV() {
    const float v = std::max({red_, green_, blue_});
    const float d = v - std::min({red_, green_, blue_});
    float s = 0.0f;
    if (v > 0.0f) s = d / v;
    else hue_ = 0.0f;
    float h = 0.0f;
    if (d != 0.0f) {
        if (red_ >= v) h = (green_ - blue_) / d;
        else if (green_ >= v) h = (blue_ - red_) / d + 2.0f;
        else h = (red_ - green_) / d + 4.0f;
    }
    hue_ = 60.0f * h;
    // Red strongest with more blue than green gives a negative hue: (1, 0, 0.5) yields -30, stored
    // as 330.
    if (hue_ < 0.0f) hue_ += 360.0f;
    saturation_ = s;
    value_ = v;
}

// Inverse of updateHSV. Hue 210 with saturation and value 1 gives sector 3 and f = 0.5, so p = 0
// and q = 0.5, and the result is (0, 0.5, 1) again.
void QV_Colour::updateRGB() {
    if (saturation_ < 0.0f) saturation_ = 0.0f;
    // A hue of 360 or more is treated as 0, which keeps the sector number below 6.
    const float x = hue_ < 360.0f ? hue_ / 60.0f : 0.0f;
    const int i = truncated(x);
    const float f = x - float(i);
    const float s = saturation_, v = value_;
    const float p = (1.0f - s) * v;
    const float q = (1.0f - s * f) * v;
    const float t = (1.0f - s * (1.0f - f)) * v;
    switch (i) {
    case 0: red_ = v, green_ = t, blue_ = p; break;
    case 1: red_ = q, green_ = v, blue_ = p; break;
    case 2: red_ = p, green_ = v, blue_ = t; break;
    case 3: red_ = p, green_ = q, blue_ = v; break;
    case 4: red_ = t, green_ = p, blue_ = v; break;
    default: red_ = v, green_ = p, blue_ = q; break;
    }
}

void QV_Colour::shiftHSV(float dHue, float dSaturation, float dValue) {
    hue_ += dHue;
    // One turn is added or taken off at most, so the shifted hue must lie from -360 to below 720
    // to end in range.
    if (hue_ < 0.0f) hue_ += 360.0f;
    // Tested after the addition above, since a tiny negative hue plus 360 can round to exactly
    // 360, which becomes 0 here.
    if (!(hue_ < 360.0f)) hue_ -= 360.0f;
    saturation_ = std::clamp(saturation_ + dSaturation, 0.0f, 1.0f);
    value_ = std::clamp(value_ + dValue, 0.0f, 1.0f);
}

// Each channel becomes (c * k + add) ^ power, cut to 0..1; alpha stays. With exposure 3 and gamma
// 1, k is 2 and power 0.5, so 0.25 turns into about 0.707. The hue shift is added in degrees,
// while saturation and value come in percent.
void QV_Colour::applyAdjustments(float exposure, float offset, float gamma, float hue, float saturation,
                                 float value) {
    const float k = std::pow(2.0f, exposure / 3.0f);
    const float add = offset * 0.01f;
    const float g = 1.0f + gamma;
    // A gamma at or below -1 would divide by zero or turn the exponent negative, so the power is
    // held just under 1000.
    const float power = g < 0.001f ? 999.999952502551f : 1.0f / g;
    // A negative offset can make the base negative, for which pow may return NaN; clampChannel
    // turns that into 0.
    for (float* c : {&red_, &green_, &blue_}) *c = clampChannel(std::pow(*c * k + add, power));
    if (hue != 0.0f || saturation != 0.0f || value != 0.0f) {
        // The stored HSV may be out of date, so it is rebuilt from the channels just changed.
        // Without any shift the round trip is skipped.
        updateHSV();
        shiftHSV(hue, saturation * 0.01f, value * 0.01f);
        updateRGB();
        for (float* c : {&red_, &green_, &blue_}) *c = clampChannel(*c);
    }
    for (int i = 1; i < getNumElements(); ++i)
        if (QV_Colour* element = getElement(i)) element->applyAdjustments(exposure, offset, gamma, hue, saturation, value);
}

void QV_Colour::copyFrom(const QV_Colour* source, bool withElements) {
    red_ = source->red_;
    green_ = source->green_;
    blue_ = source->blue_;
    alpha_ = source->alpha_;
    if (!withElements) return;
    // Surplus children go from the front, so the ones that remain keep their own locations while
    // their channels are overwritten below.
    while (getNumElements() > source->getNumElements()) {
        QV_Tree* surplus = firstChild;
        QV_Tree::unlink(surplus);
        delete surplus;  // nothing else holds the element
    }
    while (getNumElements() < source->getNumElements()) add(new QV_Colour());
    for (int i = 1; i < getNumElements(); ++i) {
        QV_Colour* element = getElement(i);
        const QV_Colour* from = source->getElement(i);
        // With false the copy stops at the element's own channels; children of elements are not
        // matched.
        if (element && from) element->copyFrom(from, false);
    }
}

void QV_Colour::mixWithTint(const QV_Colour* tint) {
    const float own = std::sqrt(red_ * red_ + green_ * green_ + blue_ * blue_);
    const float other = std::sqrt(tint->red_ * tint->red_ + tint->green_ * tint->green_ + tint->blue_ * tint->blue_);
    // Scales the tint to the length of this colour's vector. For (0.6, 0, 0.8) and a tint (0, 0.5,
    // 0) of alpha 0.5, f is 1 / 0.5 = 2 and the result is (0.3, 0.5, 0.4). A black tint has no
    // length to divide by and is used unscaled. This colour's alpha is kept.
    const float f = other != 0.0f ? own / other : 1.0f;
    const float w = tint->alpha_;
    red_ = std::min(1.0f, tint->red_ * f * w + red_ * (1.0f - w));
    green_ = std::min(1.0f, tint->green_ * f * w + green_ * (1.0f - w));
    blue_ = std::min(1.0f, tint->blue_ * f * w + blue_ * (1.0f - w));
}

// 0xFF800040 gives red 1, green 128 / 255, blue 0 and alpha 64 / 255.
void QV_Colour::setPacked(uint32_t rgba) {
    red_ = float(rgba >> 24) / 255.0f;
    green_ = float((rgba >> 16) & 255) / 255.0f;
    blue_ = float((rgba >> 8) & 255) / 255.0f;
    alpha_ = float(rgba & 255) / 255.0f;
}

void QV_Colour::setRGBA(int r, int g, int b, int a) {
    red_ = float(r & 255) / 255.0f;
    green_ = float(g & 255) / 255.0f;
    blue_ = float(b & 255) / 255.0f;
    alpha_ = float(a & 255) / 255.0f;
}

void QV_Colour::setRGBA(float r, float g, float b, float a) {
    red_ = r;
    green_ = g;
    blue_ = b;
    alpha_ = a;
}

std::array<float, 4> QV_Colour::getRGBA() const { return {red_, green_, blue_, alpha_}; }

void QV_Colour::unpremultiply() {
    if (alpha_ == 0.0f) {
        red_ = green_ = blue_ = 0.0f;  // nothing to recover, and never a non-number
        return;
    }
    // Red 64 at alpha 128 comes back as about 0.5.
    red_ /= alpha_;
    green_ /= alpha_;
    blue_ /= alpha_;
}

void QV_Colour::scaleAlpha(float factor) {
    alpha_ *= factor;
    for (int i = 1; i < getNumElements(); ++i)
        if (QV_Colour* element = getElement(i)) element->scaleAlpha(factor);
}

void QV_Colour::writeScriptLine(FILE* file) {
    if (!file) return;
    // The four parts are added, so each channel must lie in 0..1: a larger one would carry into
    // its neighbour. Fractions are cut, so 0.5 is written as 127.
    const uint32_t rgba = (uint32_t(truncated(red_ * 255.0f)) << 24) + (uint32_t(truncated(green_ * 255.0f)) << 16) +
                          (uint32_t(truncated(blue_ * 255.0f)) << 8) + uint32_t(truncated(alpha_ * 255.0f));
    if (element_) {
        const char* parentName = parent ? parent->getName() : "";
        std::fprintf(file, "\n\nCOL_ELEMENT name='%s' parent='%s' rgba='%x' location='%f'", name_, parentName, rgba,
                     double(location_));
    } else if (location_ == 0.0f) {
        std::fprintf(file, "\n\nCOLOUR name='%s' rgba='%x'", name_, rgba);
    } else {
        std::fprintf(file, "\n\nCOLOUR name='%s' rgba='%x' location='%f'", name_, rgba, double(location_));
    }
}

bool QV_Colour::isTranslucent(bool includeNext) {
    if (alpha_ < 1.0f) return true;
    if (includeNext)
        if (auto* sibling = dynamic_cast<QV_Colour*>(next); sibling && sibling->isTranslucent(false)) return true;
    // The child is asked with false, so the check of a next sibling is not repeated further down.
    if (QV_Colour* child = firstChildColour(); child && child->isTranslucent(false)) return true;
    return false;
}

float QV_Colour::getRed() const { return red_; }

float QV_Colour::getGreen() const { return green_; }

float QV_Colour::getBlue() const { return blue_; }

float QV_Colour::getAlpha() const { return alpha_; }

// Compares exactly, without tolerance, and ignores location, HSV and elements.
bool QV_Colour::equalsRGBA(const QV_Colour& other) const {
    return red_ == other.red_ && blue_ == other.blue_ && green_ == other.green_ && alpha_ == other.alpha_;
}
