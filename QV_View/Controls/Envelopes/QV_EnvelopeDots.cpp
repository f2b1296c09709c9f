/*
 * Tests whether an envelope point's dot reaches a given area and paints it, both measuring from
 * the dot's centre.
 */
#include "QV_View/Controls/Envelopes/QV_EnvelopeDots.h"

#include "QV_View/Drawing/QV_Context.h"

namespace QV_EnvelopeDots {

const QV_View_Property::NameCell kShapeNames[3] = {"square", "circle", ""};

bool dotMeets(vecT<float> centre, float size, const QV_Rect& area) {
    const float half = size / 2.0f;
    return centre.x + half >= area.x && centre.x - half <= area.x + area.w && centre.y + half >= area.y &&
           centre.y - half <= area.y + area.h;
}

// Growth counts on both sides, so both shapes end up equally wide: size 5 with grow 1 gives a
// square of side 7 or a circle of radius 3.5.
void fillDot(QV_Context* context, vecT<float> centre, float size, int shape, float grow) {
    if (shape != 0) {
        context->fillCircle(centre, size / 2.0f + grow);
        return;
    }
    const float side = size + 2.0f * grow;
    context->fillRect({centre.x - side / 2.0f, centre.y - side / 2.0f, side, side});
}

}  // namespace QV_EnvelopeDots
