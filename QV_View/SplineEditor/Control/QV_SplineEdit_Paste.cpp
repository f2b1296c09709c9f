/*
 * Carries pasted scripts and WAV files into the editor's curves. A script that makes one curve
 * changes the target's selection, one that makes several goes to the editor as a set, and a WAV
 * path is passed on with the target curve.
 */
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Paste.h"

#include <memory>
#include <vector>

#include "ObjectLibrary/SplineEditing/UnoSpline_Paste.h"
#include "ObjectLibrary/WaveFiles/QV_WavLoader.h"
#include "QV_View/SplineEditor/Control/QV_SplineEdit_Control.h"
#include "VoxarumFrame/Base/QV_STD.h"

bool Standard_UNO_Edit_KRM_Handler::runScript(const char* text, UnoSpline::Array& curve) {
    // A fresh interpreter per script; a pasted or dropped script has no module file, so it can neither import nor
    // export files.
    auto context = std::make_unique<QV_WavLoader>();
    context->exportAllowed = false;
    // A null text never reaches the interpreter; any result other than 0 counts as failure and
    // leaves the target alone.
    if (text == nullptr || context->runScript(1, QV_WavLoader::kFrameSize, text, nullptr) != 0) {
        QV_STD::printMessage("runScript failed: %s", context->message);
        return false;
    }
    const std::vector<UnoSpline::Array*>& made = context->curves;
    if (made.empty()) return false;
    if (made.size() == 1) {
        UnoSpline::pasteIntoSelection(curve, *made.front(), true);
        return true;
    }
    std::vector<UnoSpline::Array> set;
    set.reserve(made.size());
    // Copied by value, because applyCurveSet takes curves and not the interpreter's pointers.
    for (const UnoSpline::Array* one : made) set.push_back(*one);
    return editor_.applyCurveSet(set);
}

bool Standard_UNO_Edit_KRM_Handler::loadWave(const char* path, UnoSpline::Array& curve) {
    return editor_.loadWave(path, &curve);
}
