#pragma once
// A graphic stack: a named graphic of the GUI script whose members are placed by the lines that follow it. This
// holds what the script reader and writer need (the graphic's name, path index, size and script lines); the members,
// their drawing and the lines that place them come with the graphic-stack class itself.
#include <cstdint>

#include "QV_View/Graphics/QV_ViewGraphic.h"

class QV_View_StackGraphic : public QV_Graphic {
public:
    QV_View_StackGraphic(QV_ViewMan* viewMan, int32_t themeIndex) : QV_Graphic(viewMan, themeIndex) {}

    void paint(QV_Context*, const QV_Rect*, int32_t, int32_t, float, float, float) override {}
    const char* getTypeName() const override { return "stack"; }
};
