#pragma once
// The editor's colour object, and its gradients: a gradient is a colour with child colours (its elements), each at
// a location along it. Colours hold straight (not premultiplied) float channels 0..1 and write themselves into
// the GUI script as COLOUR and COL_ELEMENT lines.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Drawing/QV_Pixel.h"

class QV_Colour : public QV_GuiObject {
public:
    // "plain colour": opaque black, temporary, without view manager; the scratch colour of painters.
    QV_Colour();
    // Straight channels from a premultiplied pixel; a pixel of alpha 0 gives transparent black.
    explicit QV_Colour(QV_Pixel pixel);
    // Opaque black. A null name generates "Colour N", the name "GRADIENT" generates "Gradient N" (unique within
    // the view manager); any other name is kept (cut to 31 characters). Temporary when host is null.
    QV_Colour(QV_GuiObjectHost* host, const char* name);
    // As above with the channels of 0xRRGGBBAA; only a null name is generated.
    QV_Colour(QV_GuiObjectHost* host, const char* name, uint32_t rgba);
    // "Copy of <name>", with copies of the source's elements.
    QV_Colour(const QV_Colour& source, QV_GuiObjectHost* host);
    QV_Colour(const QV_Colour&) = delete;
    QV_Colour& operator=(const QV_Colour&) = delete;
    ~QV_Colour() override;

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;

    // The view manager's look-up counts its hits here and keeps its cache ordered by the count.
    virtual void countLookup();
    virtual uint32_t getLookupCount() const;
    virtual bool isGradient() const;
    // Children + 1: element 0 is the colour itself.
    virtual int getNumElements() const;
    // 0: this colour; i >= 1: the i-th child; null past the last.
    virtual QV_Colour* getElement(int i);
    const QV_Colour* getElement(int i) const { return const_cast<QV_Colour*>(this)->getElement(i); }
    // Takes the source's colour at the position (its own colour when it is no gradient), alpha scaled by the
    // factor. Outside the elements' range the nearest extreme element holds; of equal locations the later wins.
    virtual void setFromGradient(const QV_Colour* source, float position, float alphaFactor);
    virtual void setLocation(float location);
    virtual float getLocation() const;
    virtual void setFromPremultipliedBytes(const uint8_t rgba[4]);
    // 3 (RGB), 4 (RGBA), 6 (RRGGBB) or 8 (RRGGBBAA) hexadecimal digits; a short digit d becomes d * 16 + 15.
    // Logs the digit count; any other count leaves the colour unchanged.
    virtual void setFromHexString(const char* text);
    // The premultiplied pixel as upper-case RRGGBBAA.
    virtual std::string getHexString();
    virtual QV_Pixel getGradientPixel(float position);
    virtual QV_Pixel getPremultipliedPixel();
    // Hue, saturation and value are valid only after updateHSV.
    virtual void updateHSV();
    virtual void updateRGB();
    virtual void shiftHSV(float dHue, float dSaturation, float dValue);
    // Exposure in thirds of a stop, offset and HSV shifts in percent; applies to every element.
    virtual void applyAdjustments(float exposure, float offset, float gamma, float hue, float saturation,
                                  float value);
    // Copies the channels; withElements also makes the element count match and copies each element's channels
    // (locations stay, new elements sit at 0).
    virtual void copyFrom(const QV_Colour* source, bool withElements);
    // Moves the colour towards the tint, by the tint's alpha, at the colour's own brightness.
    virtual void mixWithTint(const QV_Colour* tint);
    virtual void setPacked(uint32_t rgba);
    // Each value wraps to its low 8 bits.
    virtual void setRGBA(int r, int g, int b, int a);
    virtual void setRGBA(float r, float g, float b, float a);
    virtual std::array<float, 4> getRGBA() const;
    // Divides the colour channels by alpha; alpha 0 gives black.
    virtual void unpremultiply();
    virtual void scaleAlpha(float factor);
    // Nothing when file is null.
    virtual void writeScriptLine(FILE* file);
    virtual bool isTranslucent(bool includeNext);
    virtual float getRed() const;
    virtual float getGreen() const;
    virtual float getBlue() const;
    virtual float getAlpha() const;

    bool equalsRGBA(const QV_Colour& other) const;
    bool isElement() const { return element_; }
    void setElement(bool element) { element_ = element; }
    bool isTemporary() const { return temporary_; }
    void setTemporary(bool temporary) { temporary_ = temporary; }
    float getHue() const { return hue_; }
    float getSaturation() const { return saturation_; }
    float getValue() const { return value_; }

private:
    void setGeneratedName(const char* baseWord);
    QV_Colour* firstChildColour() const;

    uint32_t lookupCount_ = 0;
    float red_ = 0.0f;
    float green_ = 0.0f;
    float blue_ = 0.0f;
    float alpha_ = 1.0f;
    float hue_ = 0.0f;
    float saturation_ = 0.0f;
    float value_ = 0.0f;
    float location_ = 0.0f;
    bool element_ = false;
    bool temporary_ = true;
};
