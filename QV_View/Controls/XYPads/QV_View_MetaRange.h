#pragma once
// Edits one meta link of the core module ("MetaRange"): the link's target parameter shows as a scale under a fixed
// centre mark, the offset toward the axis' positive end as a handle on the top edge and the one toward its
// negative end as a handle on the bottom edge, and a line from the centre shows how far the axis moves the target
// now. In edit mode a typed two-digit link number rebinds the control to another link.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/XYPads/QV_PadGeometry.h"

class QV_View_MetaRange : public QV_ViewControl {
public:
    enum Port : int { kUpperPort = 0, kLowerPort = 1, kParamPort = 2 };
    enum Part : int { kNone = -1, kUpper = 0, kLower = 1, kScale = 2 };
    enum Colour : int { kBackgroundColour = 0, kBorderColour = 1, kValueColour = 2, kMetaLineColour = 3 };
    enum Graphic : int { kBackgroundGraphic = 0, kUpperGraphic = 1, kLowerGraphic = 2, kUniPolar = 3, kBiPolar = 4 };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_MetaRange(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "MetaRange"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float>, uint32_t) override {}
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseMoved(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override { hoverPart = kNone; }
    void timer() override;
    void draw(QV_Context* context) override;
    void addControl(QV_ViewControl* child, uint32_t layerMask, bool relative) override;

    int hitTestPart(vecT<float> point);
    // Rebinds the three ports to link k of axis a for n = 10a + k (11 to 88); other numbers are ignored.
    void relink(int number);
    // The scale graphic of the target's polarity; null without a target or graphic.
    QV_Graphic* scaleGraphic() const;
    // The scale's rectangle; snapped to the device pixels of that scale when `pixelScale` is above 0.
    QV_Rect scaleRect(float pixelScale) const;
    float handleX(float value, float minimum, float maximum) const;

    // The link-number text and the double-click preset counter, shared by every meta range of the process (GUI
    // thread only).
    static char linkNumberText[32];
    static int presetCounter;

    using Range = QV_PadGeometry::Range;
    Range upperRange;
    float upperValue = 0.0f;
    Range lowerRange;
    float lowerValue = 0.0f;
    QV_ParameterInfo* axisParameter = nullptr;
    float axisValue = 0.0f;
    QV_ParameterInfo* target = nullptr;
    float targetValue = 0.0f;
    int bipolar = 0;

private:
    // Drag state: a press sets it, the drags until the release work from it.
    int dragPart = kNone;
    float dragStartTarget = 0.0f;
    bool fine = false;
    float dragStart = 0.0f;
    float dragMinimum = 0.0f;
    float dragMaximum = 0.0f;
    vecT<float> mouseDownPoint{};
    // The part under the pointer.
    int hoverPart = kNone;

    void setTarget(float value);
    void applyTargetValue(float value);
    float readEngineValue(const QV_ParameterInfo* parameter) const;
};
