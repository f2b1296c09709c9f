// The spacer: an item that takes room in a stack and can draw a separator line.
#include "QV_View/Layout/QV_LayoutContainers.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"

namespace QV_Layout {

namespace {
constexpr QV_ViewControl::SlotName kSpacerColourSlots[] = {"Background", "Line"};
constexpr int kSpacerBackground = 0;
constexpr int kSpacerLine = 1;

// Where a line halfWidth * 2 wide runs across the extent that begins at start.
float spacerLineAt(int32_t align, float start, float extent, float halfWidth) {
    if (align == kAlignMin) return start + halfWidth;
    if (align == kAlignMax) return start + extent - halfWidth;
    return start + extent * 0.5f;
}
}  // namespace

Spacer::Spacer(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("Layout-Spacer");
    setTypeKey(reinterpret_cast<const void*>(&Spacer::create));
    initControl(0, 0, nullptr, 0, nullptr, 2, kSpacerColourSlots, 0, nullptr, false);
    // A spacer is see-through unless the script gives it a background.
    colours_[kSpacerBackground] = nullptr;
}

QV_ViewControl* Spacer::create(QV_ControlHost* host, const QV_Rect& bounds) { return new Spacer(host, bounds); }

int Spacer::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    int n = 0;
    out[n++] = P::floatValue("Line Size", &lineSize, 0, 999, 1, 1);
    out[n++] = P::integer("Line Align", &lineAlign, 0, 2, kAlignCenter, kAlignNames);
    return appendResizeProperties(out, n, nullptr, 0);
}

QV_ViewControl* Spacer::getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) {
    return passClickThrough(this, QV_ViewControl::getControlInPoint(point, relative, best));
}

void Spacer::draw(QV_Context* context) {
    const QV_Rect& b = bounds_;
    if (QV_Colour* background = getColour(kSpacerBackground)) {
        context->setColour(background);
        context->fillRect(b);
    }
    QV_Colour* line = getColour(kSpacerLine);
    if (!line) return;
    context->setColour(line);
    const float half = lineSize * 0.5f;
    if (b.w > b.h) {
        const float y = spacerLineAt(lineAlign, b.y, b.h, half);
        context->drawLine({b.x, y}, {b.x + b.w, y}, lineSize);
    } else {
        const float x = spacerLineAt(lineAlign, b.x, b.w, half);
        context->drawLine({x, b.y}, {x, b.y + b.h}, lineSize);
    }
}

}  // namespace QV_Layout
