#pragma once
// A small opaque white picture graphic, active, as the edit tools list the editor's graphics.
#include <memory>

#include "Platform/CoreGraphics/Image.h"
#include "QV_View/Graphics/QV_CG_Graphic.h"

inline QV_CG_Graphic* labGraphic(const char* name) {
    auto image = std::make_shared<Platform::CoreGraphics::Image>();
    image->width = 8;
    image->height = 8;
    image->pixels.assign(8 * 8 * 4, 0xFF);
    auto* graphic = new QV_CG_Graphic(std::move(image), name);
    graphic->setStatusFlags(true, false, false);
    return graphic;
}
