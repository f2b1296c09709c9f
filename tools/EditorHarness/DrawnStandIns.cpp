/*
 * Swaps the create functions registered for two control types with ones that make drawn controls,
 * and puts the earlier functions back when the installing object goes. A shared base class looks
 * up colours with fallbacks and turns the bound port's value into a 0 to 1 position for drawing
 * and clicking. One table drives both installing and restoring, so a new type needs a row there
 * and a matching slot in previous_.
 */
#include "EditorHarness/DrawnStandIns.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"

namespace EditorHarness {

namespace {

// The font stand-ins draw text with; create functions cannot carry it, and the editor runs on one thread.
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
    // A colour of the skin by name (the lit box, text), or the fallback.
    void useNamedColour(QV_Context* context, const char* name, uint32_t fallback) {
        QV_Colour* colour = getViewMan() ? getViewMan()->findColour(name) : nullptr;
        if (colour) context->setColour(colour);
        else context->setColour(fallback);
    }
    // 0..1 within the port's range.
    float position() {
        const float minimum = getMinValue(0);
        const float maximum = getMaxValue(0);
        // An empty or reversed range gives 0 rather than a division by zero; a value of 3 in a
        // range of 0 to 4 gives 0.75.
        return maximum > minimum ? std::clamp((getValue(0) - minimum) / (maximum - minimum), 0.0f, 1.0f) : 0.0f;
    }
    void setValueFromGui(float value) {
        // With no bound parameter the value is dropped, so a click on an unbound button changes
        // nothing although mouseDown still returns true.
        if (!boundParameter()) return;
        value = std::clamp(value, getMinValue(0), getMaxValue(0));
        setParameterValue(0, &value);
        sendParameterValue(0, &value);
    }
};

class StandInPane : public DrawnStandIn {
public:
    StandInPane(QV_ViewMan* viewMan, const QV_Rect& bounds) : DrawnStandIn(viewMan, bounds, "Pane", 4, false) {}
    void draw(QV_Context* context) override {
        const QV_Rect& b = getBounds();
        useColour(context, 0, 0x2a2f36ffu);
        context->fillRect(b);
        useColour(context, 1, 0x0b0d10ffu);
        context->strokeRect(b, 1.0f);
    }
};

class StandInButton : public DrawnStandIn {
public:
    StandInButton(QV_ViewMan* viewMan, const QV_Rect& bounds)
        : DrawnStandIn(viewMan, bounds, "Button On-Off", 2, true) {}
    void draw(QV_Context* context) override {
        const QV_Rect& b = getBounds();
        useColour(context, 0, 0x3a4048ffu);
        context->fillRect(b);
        if (position() >= 0.5f) {
            useNamedColour(context, "defaultKnobArc", 0xe08a2cffu);
            // The inset of 2 on each side lights 16 by 6 of a 20 by 10 button and leaves a rim in
            // the colour of slot 0.
            context->fillRect({b.x + 2.0f, b.y + 2.0f, b.w - 4.0f, b.h - 4.0f});
        }
    }
    bool mouseDown(vecT<float>, uint32_t) override {
        // Uses the same threshold as draw, so a click flips what is shown: 0.6 in a range of 0 to
        // 1 is lit and goes to 0.
        setValueFromGui(position() >= 0.5f ? getMinValue(0) : getMaxValue(0));
        return true;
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
    {"Pane", createStandIn<StandInPane>},
    {"Button On-Off", createStandIn<StandInButton>},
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
