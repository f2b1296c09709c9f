#include "EditorHarness/DrawnStandIns.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"

namespace EditorHarness {

namespace {

// The font displays draw with; create functions cannot carry it, and the editor runs on one thread.
QV_Font* gStandInFont = nullptr;

class DrawnStandIn : public StandInControl {
public:
    DrawnStandIn(QV_ViewMan* viewMan, const QV_Rect& bounds, const char* type, int colourSlots, bool hasPort)
        : StandInControl(viewMan, bounds, type, colourSlots, hasPort) {}

protected:
    // The slot's colour, or the fallback where the script gave none.
    void useColour(QV_Context* context, int slot, uint32_t fallback) {
        if (QV_Colour* colour = getColour(slot)) context->setColour(colour);
        else context->setColour(fallback);
    }
    // A colour of the skin by name (the text), or the fallback.
    void useNamedColour(QV_Context* context, const char* name, uint32_t fallback) {
        QV_Colour* colour = getViewMan() ? getViewMan()->findColour(name) : nullptr;
        if (colour) context->setColour(colour);
        else context->setColour(fallback);
    }
};

class StandInDisplay : public DrawnStandIn {
public:
    StandInDisplay(QV_ViewMan* viewMan, const QV_Rect& bounds) : DrawnStandIn(viewMan, bounds, "Display", 2, true) {}
    void draw(QV_Context* context) override {
        const QV_Rect& b = getBounds();
        useColour(context, 0, 0x3a4048ffu);
        context->fillRect(b);
        if (!gStandInFont || !boundParameter()) return;
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(getValue(0)));
        useNamedColour(context, "defaultText", 0xd8dce0ffu);
        context->setFont(gStandInFont);
        context->setFontSize(std::max(6.0f, b.h - 3.0f));
        context->setTextAntialiasing(true);
        context->drawText(text, &b, 1, 1);
        context->setFont(nullptr);
    }
};

template <class Control>
QV_ViewControl* createStandIn(QV_ViewMan* viewMan, const QV_Rect& bounds) {
    return new Control(viewMan, bounds);
}

struct DrawnStandInType {
    const char* name;
    QV_CreateControlFunction create;
};
constexpr DrawnStandInType kDrawnStandInTypes[] = {
    {"Display", createStandIn<StandInDisplay>},
};

}  // namespace

DrawnStandIns::DrawnStandIns(QV_Font* font) {
    static_assert(std::size(kDrawnStandInTypes) == std::size(decltype(previous_){}));
    gStandInFont = font;
    for (size_t i = 0; i < std::size(kDrawnStandInTypes); ++i)
        previous_[i] = QV_ControlTypeRecords::setCreateFunction(kDrawnStandInTypes[i].name, kDrawnStandInTypes[i].create);
}

DrawnStandIns::~DrawnStandIns() {
    for (size_t i = 0; i < std::size(kDrawnStandInTypes); ++i)
        QV_ControlTypeRecords::setCreateFunction(kDrawnStandInTypes[i].name, previous_[i]);
    gStandInFont = nullptr;
}

}  // namespace EditorHarness
