#pragma once
// The first on-screen piano keyboard: plays a note per click through the internal key and velocity, and shows the
// engine's last key and every held key with lines in the border colour and a pressed image per semitone.
#include "QV_View/Controls/Keyboards/QV_KeyboardControl.h"

class QV_View_Keyboard : public QV_KeyboardControl {
public:
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Keyboard(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "Keyboard"; }
    void boundsChanged() override { updateGeometry(); }
    void updateGeometry();
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void draw(QV_Context* context) override;

    // Inside an octave: C# left/right, D# left/right, F left, F# left/right, G# left/right, A# left/right.
    const float* getKeyEdges() const { return keyEdges_; }

private:
    float keyEdges_[12] = {};
};
