#pragma once
// The curve-set module: a child module whose curves reach the editor and the patch only as complex parameters.
// Writers are the main thread (editor, patch loading); the owner's audio code reads the curves (see the curve
// set for the hand-over) and takes the changed flag at the start of a host block.

#include <memory>

#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_CurveSet.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

class QV_UnorderedSpline_Geometry : public QV_AudioObject, public QV_UnorderedSpline_CurveSet {
public:
    // Builds numCurves curves, numGuides guides and their defaults.
    QV_UnorderedSpline_Geometry(QV_AudioManServices* audioMan, const char* name, int numCurves, int numGuides);

    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    // Each instance keeps its own records, so a caller's record never changes under it.
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    void* getParameterPointer(int32_t index) override;
    void* getParameterData(int32_t index) override;
    void setParameterComplex(int32_t index, const void* data, int32_t length) override;
    // Guides, the values handed out through getParameterPointer, must pass the curve checks first.
    bool acceptsComplexParameter(int32_t index, const void* data, int32_t length) override;
    // The length of the stored default, 0 where the index stores none that counts (the position list).
    int32_t setComplexParameterDefault(int32_t index) override;

private:
    std::unique_ptr<QV_ParameterInfo[]> records_;
};
