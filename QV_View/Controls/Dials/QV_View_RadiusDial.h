#pragma once
// Two parameters edited at once as polar coordinates: an endless angle (one turn from 0 to the angle parameter's
// maximum, growing clockwise from the top-left corner) and a radius. A ball graphic sits at the polar position and
// can be dragged anywhere in the dial; without a ball the dial is an endless angle knob turned by vertical drags or
// the wheel. A second graphic shows the position two meter parameters give, polled by the view timer.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_RadiusDial : public QV_ViewControl {
public:
    enum Port : int { kAnglePort = 0, kRadiusPort = 1, kAngleMeterPort = 2, kRadiusMeterPort = 3 };
    enum Graphic : int { kBackgroundGraphic = 0, kBallGraphic = 1, kMeterGraphic = 2 };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_RadiusDial(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "RadiusDial"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void timer() override;
    void draw(QV_Context* context) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;

    // Each pixel of a plain drag or wheel step turns the angle by half of this; wide ranges turn faster.
    static float sensitivityForRange(float range);
    // Where a graphic of the size sits for the polar values: its top-left corner.
    vecT<float> polarCorner(float angleValue, float radiusValue, float width, float height) const;

    float angleMin = 0.0f;
    float angleMax = 100.0f;
    float radiusMin = 0.0f;
    float radiusMax = 100.0f;
    float angle = 50.0f;
    float radius = 50.0f;
    float angleMeter = 0.0f;
    float radiusMeter = 0.0f;
    float sensitivity = 1.0f;

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    int32_t ballDrag = 0;
    float angleAtPress = 0.0f;
    vecT<float> lastMouse{0.0f, 0.0f};
    vecT<float> grabPoint{0.0f, 0.0f};

    float wrapAngle(float value) const;
    void sendAngleIfChanged(float value);
    void paintAtPolar(QV_Context* context, QV_Graphic* graphic, float angleValue, float radiusValue) const;
    bool openContextMenu(vecT<float> point);
};
