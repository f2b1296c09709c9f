#include "QV_View/Graphics/QV_View_StackFilters.h"

#include "QV_View/Drawing/QV_Context.h"

QV_View_StackBlur::QV_View_StackBlur(QV_GuiObjectHost* host, int32_t setting) : QV_Graphic(host, setting) {
    setNumberedName("Blur");
}

int QV_View_StackBlur::getAttributeNames(QV_View_Property* out) {
    int n = QV_Graphic::getAttributeNames(out);
    out[n++] = QV_View_Property::floatValue("Blur", &amount, 0, 100, 0, 1);
    return n;
}

void QV_View_StackBlur::paint(QV_Context* context, const QV_Rect*, int32_t, int32_t, float, float, float) {
    if (!context) return;
    const float a = amount / 100.0f;
    context->blurDirectional(a, a, a, a);
}

QV_View_StackHSV::QV_View_StackHSV(QV_GuiObjectHost* host, int32_t setting) : QV_Graphic(host, setting) {
    setNumberedName("HSV");
}

// The shifts come before the plain graphic's adjustments: those are also named "Hue" and "Saturation", and a
// script line sets the first descriptor of its name, so the shifts would not read back otherwise.
int QV_View_StackHSV::getAttributeNames(QV_View_Property* out) {
    out[0] = QV_View_Property::floatValue("Hue", &hue, -180, 180, 0, 1);
    out[1] = QV_View_Property::floatValue("Saturation", &saturation, -100, 100, 0, 1);
    out[2] = QV_View_Property::floatValue("Value", &value, -100, 100, 0, 1);
    return 3 + QV_Graphic::getAttributeNames(out + 3);
}

void QV_View_StackHSV::paint(QV_Context* context, const QV_Rect*, int32_t, int32_t, float, float, float) {
    if (context) context->adjustHSV(hue, saturation / 100.0f, value / 100.0f);
}
