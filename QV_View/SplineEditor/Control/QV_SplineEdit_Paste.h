#pragma once
// The spline editor's import handler for pastes and drops: scripts and WAV files go into the editor's curves.
// Main thread only.
#include "QV_View/SplineEditor/Controllers/QV_SplineEdit_CurvePaste.h"

class QV_UnorderedSplineEditor;

// The import handler of one editor, made for the duration of one drop: module scripts may give one curve (laid
// into the target) or a whole curve set; WAV files go to the editor's import.
class Standard_UNO_Edit_KRM_Handler : public UNO_Edit_KRM_Handler {
public:
    explicit Standard_UNO_Edit_KRM_Handler(QV_UnorderedSplineEditor& editor) : editor_(editor) {}
    bool runScript(const char* text, UnoSpline::Array& curve) override;
    bool loadWave(const char* path, UnoSpline::Array& curve) override;

private:
    QV_UnorderedSplineEditor& editor_;
};
