#pragma once
// The editor's drawing on the platform's drawing layer: the drawing context and the PNG graphic.
#include "QV_View/Drawing/QV_CG_Context.h"
#include "QV_View/Graphics/QV_CG_Graphic.h"
