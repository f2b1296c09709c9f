#pragma once
// A value field the colour view can bind to one component of a colour (a null colour unbinds it). The edit mode's
// inspector fields are such fields; the colour view knows them only through this.
#include <cstdint>

class QV_Colour;
class QV_ViewControl;

class QV_ColourComponentField {
public:
    virtual void bindColourComponent(QV_ViewControl* owner, QV_Colour* colour, int32_t component) = 0;

protected:
    ~QV_ColourComponentField() = default;
};
