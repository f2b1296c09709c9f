#pragma once
// The shadow filter control: a coloured light on the edges of its pane's shapes that face the light direction,
// a darkening of the edges that face away, and a soft drop shadow behind them, all from the alpha channel. It
// keeps two byte masks of the pane's size between paints.
#include "QV_View/Controls/Filters/QV_ViewGraphicFilters.h"

class QV_View_Shadow : public QV_ViewFilterControl {
public:
    QV_View_Shadow(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_Shadow() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    int getAttributeNames(QV_View_Property* out) override;
    QV_Rect* getBoundsPointer() override { return boundsBySetting(parentBounds); }
    // The shadow tests the parent's bounds against the clip, whatever its own area.
    void paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                     bool withSiblings) override;

    // The work mask := the directional relief of the alpha for a light direction in turns (1 = 360 degrees).
    virtual void buildRelief(QV_Context* ctx, float unused1, float unused2, float turn);
    // Smooths the work mask in place, four passes, each scaled by the gain.
    virtual void blurMask(float coefficient, float gain);
    virtual void reservedOperation1() {}
    virtual void reservedOperation2() {}
    // Highlight, shade and drop shadow.
    virtual void paintShadow(QV_Context* ctx);

    int32_t getMaskWidth() const { return maskWidth_; }
    int32_t getMaskHeight() const { return maskHeight_; }
    const uint8_t* getWorkMask() const { return workMask_; }

    float angle = 45.0f;
    float distance = 3.0f;
    float blur = 0.5f;
    float alpha = 0.8f;
    // Stored and scripted; no pass reads it.
    bool inside = false;
    bool parentBounds = true;
    float highLight = 0.0f;
    float shade = 0.0f;
    float depth = 0.0f;
    float softness = 0.0f;

protected:
    // The shadow logs in paintShadow.
    void runFilter(QV_Context* target) override { paintShadow(target); }
    void applyFilter(QV_Context* target) override { paintShadow(target); }
    const char* getLogWord() const override { return "shadow"; }
    bool mayUseGivenContext() const override { return true; }

private:
    bool prepareMasks(int width, int height);
    void paintHighlight(QV_Context* ctx);
    void paintShade(QV_Context* ctx);
    void paintDropShadow(QV_Context* ctx);

    int32_t maskWidth_ = 0;
    int32_t maskHeight_ = 0;
    // Pixels whose entry is 255 are left out of the shadow composite; kept all 0, so every pixel is composited.
    uint8_t* skipMask_ = nullptr;
    uint8_t* workMask_ = nullptr;
};
