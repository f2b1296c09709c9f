#pragma once
// What a container offers the content control inside it: the area that content may use.
#include "VoxarumFrame/Geometry/QV_Rect.h"

class IContentRect {
public:
    virtual ~IContentRect() = default;
    virtual QV_Rect* getContentRect() = 0;
};
