#pragma once
// An endless rotary encoder with a push button and a coloured light, as on hardware controllers: the wheel steps
// it through 24 detents without end stops, a click presses its button (a short pulse, or latched with Control or
// the right button), and its ring (or, in pad mode, its square) is lit in a colour the engine gives as three
// meter values that the view timer polls.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_EncoderRGB : public QV_ViewControl {
public:
    enum Port : int { kPositionPort = 0, kRedPort = 1, kGreenPort = 2, kBluePort = 3, kButtonPort = 4 };
    static constexpr int32_t kDetents = 24;
    static constexpr int32_t kPulseTicks = 3;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_EncoderRGB(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "EncoderRGB"; }
    void setParameterValue(int port, const void* value) override;
    // A double click reaches the encoder as two presses.
    bool wantsDoubleClick(vecT<float> point, uint32_t modifiers) override;
    int getAttributeNames(QV_View_Property* out) override;
    void timer() override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;

    int32_t position = 0;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    int32_t releaseDelay = 0;
    bool latched = false;
    bool padMode = false;

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    bool pressed = false;

    void sendButton(float state);
};
