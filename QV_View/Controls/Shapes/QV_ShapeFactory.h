#pragma once
// Vector shapes by the type names of the GUI script's GRAPHIC lines.
#include <cstdint>

class QV_Shape;
class QV_GuiObjectHost;

// A new shape for the type name ("circ", "rotate tri", "rounded rect", "captioned rect", "star shape", "tick ring",
// "miter test", "ring test"; exact case), built with the view manager and its graphic setting; null, silently,
// for any other name. The caller owns it.
QV_Shape* createShape(const char* typeName, QV_GuiObjectHost* host, int32_t setting);
