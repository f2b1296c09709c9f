#pragma once
// A child of a pane that steers how the pane composites its offscreen drawing: it switches the blend mode of the
// current target, opens an offscreen group of its own composited with its blend mode, or ends offscreen drawing
// so that the children after it draw live onto the screen. It draws its graphic over the whole parent.
#include <memory>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_Surface : public QV_ViewControl {
public:
    // Object-flag bit by which panes know their surface children.
    static constexpr uint32_t kSurfaceFlag = 0x4000;
    enum Compositing : int32_t { kSwitchBlendMode = 0, kOffscreenBuffer = 1, kLiveDrawing = 2 };

    explicit QV_View_Surface(QV_ControlHost* host, const QV_Rect& bounds = {0, 0, 32, 32});
    ~QV_View_Surface() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override { return "Surface"; }
    // The parent's bounds (the surface covers its pane); its own without a parent.
    QV_Rect* getBoundsPointer() override;
    void draw(QV_Context* context) override;
    QV_Context* getOffscreenContext() override { return offscreen_.get(); }
    void boundsChanged() override;
    virtual void addOffScreenContext();
    // Readies the group image for a new drawing over the pane's area: sized, placed, cleared, blend mode "normal".
    bool prepareGroup(const QV_Rect& paneBounds);

    int32_t compositing = kSwitchBlendMode;
    int32_t blendMode = 0;
    bool cacheValid = false;
    bool keepOffscreenCached = true;

private:
    std::unique_ptr<QV_Context> offscreen_;
};
