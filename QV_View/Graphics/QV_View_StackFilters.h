#pragma once
// Graphics that draw nothing of their own: shown through an image element of a stack they filter everything
// painted before them into the same folder layer (the element's later siblings).
#include "QV_View/Graphics/QV_ViewGraphic.h"

class QV_View_StackBlur : public QV_Graphic {
public:
    QV_View_StackBlur(QV_GuiObjectHost* host, int32_t setting);
    const char* getTypeName() const override { return "blur"; }
    int getAttributeNames(QV_View_Property* out) override;
    // Blurs the whole target in four directions by amount / 100; rect, colours and alpha are not used.
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float angle,
               float alpha) override;

    float amount = 0.0f;  // percent
};

class QV_View_StackHSV : public QV_Graphic {
public:
    QV_View_StackHSV(QV_GuiObjectHost* host, int32_t setting);
    const char* getTypeName() const override { return "hsv"; }
    int getAttributeNames(QV_View_Property* out) override;
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float angle,
               float alpha) override;

    float hue = 0.0f;         // degrees
    float saturation = 0.0f;  // percent
    float value = 0.0f;       // percent
};
