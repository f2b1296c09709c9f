/*
 * Picks the curve for a morph position and passes it, with the context last given to setSource, to
 * a renderer that lives only for that call.
 */
#include "Projects/Talvin3/Oscillator/Y3O_CurveMorph.h"

#include <atomic>

#include "Projects/Talvin3/Oscillator/Y3O_CurveRender.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// Process-wide like the method it reports; a race only repeats or skips a log line.
std::atomic<int> gSwitchedMethod{0};
}  // namespace

void Y3O_CurveMorph::noteRenderMethod(int method) {
    // The exchange stores the new method and returns the old one in one step, so methods 0, 2, 2
    // from the start print only at the first 2.
    if (gSwitchedMethod.exchange(method, std::memory_order_relaxed) != method)
        QV_STD::printMessage("switching method to %d", method);
}

void Y3O_CurveMorph::renderWave(int, float* out, float position) {
    const UnoSpline::Array* curve = getMorphedCurve(position);
    noteRenderMethod(renderMethod);
    Y3O_CurveRender render;
    render.setRenderMethod(renderMethod);
    render.setSource(*curve, context);
    // The position is already used up in choosing the curve, so the renderer gets 0.
    render.renderWave(0, out, 0.0f);
}

void Y3O_CurveMorph::renderSpectrum(int, float* out, float position) {
    const UnoSpline::Array* curve = getMorphedCurve(position);
    Y3O_CurveRender render;
    render.setRenderMethod(renderMethod);
    render.setSource(*curve, context);
    render.renderSpectrum(0, out, 0.0f);
}

void Y3O_CurveMorph::setSource(const void* source, void* newContext) {
    context = newContext;
    // A null source keeps the earlier curves, though the context above is still replaced.
    if (source) morph.updateMorphs(*static_cast<const QV_UnorderedSpline_CurveSet*>(source));
}
