#pragma once
// A vertical rack of up to 32 named units. Children belong to units through their layer masks; the children of
// open units are stacked top to bottom in child order, the others hidden, and every timer tick glides them
// towards their places. The rack scrolls when they do not fit and keeps the selected unit in view (auto scroll)
// or on top. Main thread only.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_Rack : public QV_ViewControl {
public:
    static constexpr int kMaxUnits = 32;
    static constexpr int kNameSize = 32;
    static constexpr float kBarWidth = 12.0f;
    static constexpr float kWheelStep = 30.0f;
    enum AutoScroll : uint32_t { kNoAutoScroll = 0, kAutoScroll = 1, kSelectedOnTop = 2 };
    enum UnitOperation : int32_t { kClose = 0, kOpen = 1, kSelect = 2 };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Rack(QV_ControlHost* host, const QV_Rect& bounds);

    virtual void layoutUnits();
    virtual void setUnitState(const char* name, int32_t operation);

    // Sends message 46 with the unit; visibility does not change.
    void selectLayer(int unit);
    void addLayer();
    // The scroll bar's thumb for the current offset; empty while the content fits.
    QV_Rect thumbRect() const;
    // The first unit of that name; -1 when none.
    int findUnit(const char* name) const;

    const char* getTypeName() const override { return "Rack"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
    }
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void draw(QV_Context* context) override;
    void drawOverlay(QV_Context* context) override;
    void drawEditOverlay(QV_Context* context) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    void addControl(QV_ViewControl* child, uint32_t layerMask, bool relative) override;
    const char* getLayerName(int layer) override;
    void showLayer(int layer) override { selectLayer(layer); }
    void outputControl(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    char unitNames[kMaxUnits][kNameSize] = {};
    uint32_t openUnits = 0xFFFFFFFFu;
    bool movable = false;
    bool allowSwapping = true;
    bool hideOnInit = false;
    bool contentFits = false;
    float contentHeight = 0.0f;
    float scrollOffset = 0.0f;
    float glideFactor = 0.75f;
    uint32_t autoScrollMode = kAutoScroll;
    // Kept as long as unit names, so that long names compare exactly.
    char selectedUnit[kNameSize] = {};

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    vecT<float> lastMousePoint{0.0f, 0.0f};

    void bringUnitIntoView(int unit);
    float clampOffset(float offset) const;
    bool scrolls() const { return contentHeight > bounds_.h; }
    void moveChildClipped(QV_ViewControl* child, float dx, float dy);
    void setChildVisibleClipped(QV_ViewControl* child, bool visible);
    bool isAncestorOrSelf(const QV_ViewControl* control) const;
};
