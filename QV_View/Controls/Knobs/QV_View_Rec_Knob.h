#pragma once
// The step-recording knob ("Rec_Knob"): a plain knob for one continuous parameter that, after a Command-click,
// writes the value being dragged into a row of step parameters (one per sequence step, a fixed distance apart in
// the parameter table), always into the step after the sequence's current one, on every timer tick until the
// mouse is released.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"

class QV_View_Rec_Knob : public QV_ViewControl {
public:
    enum Port : int { kValuePort = 0, kMenuPort = 1, kRecParamPort = 2, kRecStepPort = 3 };
    enum Recording : int { kIdle = 0, kArmed = 1, kRunning = 2 };
    static constexpr int32_t kOffsetCode = 0x10005;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Rec_Knob(QV_ControlHost* host, const QV_Rect& bounds);

    // Sends the recorded value to the step parameter of the current step index.
    virtual void sendRecordedValue();

    const char* getTypeName() const override { return "Rec_Knob"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void addControl(QV_ViewControl* child, uint32_t layerMask, bool relative) override;
    void draw(QV_Context* context) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void timer() override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    static float stepForRange(float range, uint32_t parameterFlags);

    float minimum = 0.0f;
    float maximum = 100.0f;
    float defaultValue = 50.0f;
    float current = 50.0f;
    QV_KnobMenuEntry::State menu;
    float step = 1.0f;
    int32_t recParamOffset = 0;

private:
    void sendDefault();

    // Drag and recording state: a mouse-down sets it, the drags and timer ticks that follow work from it.
    float valueAtMouseDown = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    int fine = 0;
    int recording = kIdle;
    float recordedValue = 0.0f;
    int32_t stepIndex = 0;
    int32_t lastSentStep = -1;
    float lastSentValue = 1000.0f;
};
