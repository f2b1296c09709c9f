#pragma once
// The graphic filter controls: controls without ports that process the pixels of the pane they sit in (their
// parent) when it paints, before their own and their children's painting. Their typed properties carry every
// setting. The shadow filter is in QV_View_Shadow.h.
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_Context;

class QV_ViewFilterControl : public QV_ViewControl {
public:
    // Flag word bit of the filter controls.
    static constexpr uint32_t kFilterFlags = 0x8000;

    const char* getTypeName() const override { return typeName_; }
    // The area the filter works on: the parent's bounds, or the control's own without a parent.
    QV_Rect* getBoundsPointer() override;
    // Runs the filter when the control is visible, not being edited and its area meets the clip (edges count),
    // then goes on with the base drawing pass.
    void paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                     bool withSiblings) override;

    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    void setProperty(const char* name, int32_t id, const char* value) override;

protected:
    // The type name names the control; colourSlot (null: none) is its one colour slot.
    QV_ViewFilterControl(QV_ControlHost* host, const QV_Rect& bounds, const char* typeName,
                         const SlotName* colourSlot);

    // The target the filter runs on, or null: the given context when it may be used and its pixel size equals
    // the parent's bounds, else the parent's offscreen context.
    QV_Context* chooseTarget(QV_Context* given, bool mayUseGiven);
    // Whether the control filters at all in this paint (visible, not edited, area touching the clip).
    bool shouldFilter(const QV_Rect& area, const QV_Rect& clip) const;
    // Logs "<Word> on NULL" for a target without pixels, else applies the filter between "start <word>" and
    // "finish <word>".
    virtual void runFilter(QV_Context* target);
    // The filter on a target with pixels.
    virtual void applyFilter(QV_Context* target) = 0;
    // The word of the log lines, lower case.
    virtual const char* getLogWord() const = 0;
    virtual bool mayUseGivenContext() const { return false; }
    // The bounds of the parent, or the control's own, by the ParentBounds setting of noise and shadow.
    QV_Rect* boundsBySetting(bool parentBounds);

private:
    const char* typeName_;
};

class QV_View_StandardFilter : public QV_ViewFilterControl {
public:
    QV_View_StandardFilter(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    int getAttributeNames(QV_View_Property* out) override;

    // Contrast, gamma, Gaussian blur, noise, HSV shift, Overlay fill and fade, each when it changes something.
    void applyStandard(QV_Context* target);

    float brightness = 0.0f;
    float contrast = 0.0f;
    float gamma = 1.0f;
    float noise = 0.0f;
    float gauss = 1.0f;
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
    float alpha = 1.0f;
    int32_t blendMode = 4;

protected:
    void applyFilter(QV_Context* target) override { applyStandard(target); }
    const char* getLogWord() const override { return "standard"; }
    bool mayUseGivenContext() const override { return true; }

private:
    void fillOverlay(QV_Context* target, QV_Colour* overlay);
};

class QV_View_BumpFilter : public QV_ViewFilterControl {
public:
    QV_View_BumpFilter(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    int getAttributeNames(QV_View_Property* out) override;

    // Embossing from the alpha channel, in place: light from the top left brightens, the far edges darken.
    virtual void applyBump(QV_Context* target);

    float highLight = 1.0f;
    float shade = 1.0f;

protected:
    void applyFilter(QV_Context* target) override { applyBump(target); }
    const char* getLogWord() const override { return "bump"; }
};

class QV_View_PNoise : public QV_ViewFilterControl {
public:
    QV_View_PNoise(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    int getAttributeNames(QV_View_Property* out) override;
    QV_Rect* getBoundsPointer() override { return boundsBySetting(parentBounds); }

    // Replaces the colour of every pixel by Perlin noise (grey, or from the NoiseGradient colour), keeping its
    // coverage.
    void applyNoise(QV_Context* target);

    int32_t octaves = 8;
    float alpha = 2.0f;
    bool parentBounds = true;
    float beta = 2.0f;
    float zoomX = 1.0f;
    float zoomY = 1.0f;

protected:
    void applyFilter(QV_Context* target) override { applyNoise(target); }
    const char* getLogWord() const override { return "perlin"; }

private:
    std::vector<double> sums_;
};
