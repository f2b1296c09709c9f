// What the stack and the line flow share: set-up, background and the click-through hit test.
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"

namespace QV_Layout {

namespace {
constexpr QV_ViewControl::SlotName kContainerColourSlots[] = {"Background", "Border"};
constexpr QV_ViewControl::SlotName kContainerGraphicSlots[] = {"Background"};
}  // namespace

Container::Container(QV_ControlHost* host, const QV_Rect& bounds, const char* typeName,
                     QV_CreateControlFunction create)
    : Base(host, bounds) {
    setNumberedName(typeName);
    setTypeKey(reinterpret_cast<const void*>(create));
    initControl(0, 0, nullptr, 0, nullptr, 2, kContainerColourSlots, 1, kContainerGraphicSlots, false);
}

void Container::draw(QV_Context* context) {
    if (QV_Graphic* graphic = graphicSlot(0)) graphic->paintInRect(context, &bounds_, 1.0f);
    if (QV_Colour* background = colourSlot(0)) {
        context->setColour(background);
        context->fillRect(bounds_);
    }
    if (QV_Colour* border = colourSlot(1)) {
        context->setColour(border);
        context->strokeRect(bounds_, 2.0f);
    }
}

QV_ViewControl* Container::getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) {
    // Out of the layout the container is not painted, so neither it nor its children may take the point from
    // what lies below: it goes on to the later siblings alone, as past a hidden control.
    if (!inLayout) {
        QV_ViewControl* sibling = getNextControl();
        return sibling ? sibling->getControlInPoint(point, relative, best) : nullptr;
    }
    return passClickThrough(this, Base::getControlInPoint(point, relative, best));
}

}  // namespace QV_Layout
