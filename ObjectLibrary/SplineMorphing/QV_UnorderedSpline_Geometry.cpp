/*
 * Presents a curve set as an audio module's complex parameters, with one descriptor record per
 * index. The constructor fills the records, declares the layout and stores the defaults; from then
 * on setParameterComplex passes incoming bytes to the set's storeComplex, and getParameterData
 * returns the stored record through dataFor. Guides are also reachable by direct pointer.
 */
#include "ObjectLibrary/SplineMorphing/QV_UnorderedSpline_Geometry.h"

#include "VoxarumFrame/Base/QV_STD.h"

namespace {
constexpr int32_t kCurveStyle = 516;
constexpr int32_t kPositionsStyle = 2564;
constexpr uint32_t kPreListenFlags = QV_ParamFlag::k_hiddenNotify;
constexpr uint32_t kCurveFlags = QV_ParamFlag::k_notifyModule;
}  // namespace

// numIndexes() can size the records because both bases are built before the members. In the body,
// numCurves is the constructor's argument, which hides the set's method of that name.
QV_UnorderedSpline_Geometry::QV_UnorderedSpline_Geometry(QV_AudioManServices* audioMan, const char* name,
                                                         int numCurves, int numGuides)
    : QV_AudioObject(audioMan, name),
      QV_UnorderedSpline_CurveSet(numCurves, numGuides),
      records_(new QV_ParameterInfo[size_t(numIndexes())]) {
    const float curveBytes = float(kCurveBytes);
    QV_ParameterInfo::copyChecked(records_[0], QV_ParameterInfo::fromRow({"PreList", "PreListen", kCurveStyle, 0,
                                                                          curveBytes, 1, kPreListenFlags}));
    char shortName[16];
    for (int i = 1; i < positionsIndex(); ++i) {
        const bool isGuide = i >= guideIndexBase();
        // Guide names count from 1: with 4 curves, index 5 becomes Guide1.
        QV_STD::sprintf(shortName, isGuide ? "Guide%d" : "Curve%d", isGuide ? i - numCurves : i);
        QV_ParameterInfo::copyChecked(
            records_[i], QV_ParameterInfo::fromRow({shortName, shortName, kCurveStyle, 0, curveBytes, 1, kCurveFlags}));
    }
    QV_ParameterInfo::copyChecked(records_[positionsIndex()],
                                  QV_ParameterInfo::fromRow({"CrvPos", "Curve Positions", kPositionsStyle, 0,
                                                             float(numCurves * int(sizeof(QV_CurvePosition))), 1,
                                                             kCurveFlags}));

    setLayout(QV_ModuleFlag::k_linksKeptByParent, numIndexes(), 0, 0, 0);
    // The position list has the highest index, so the curves it orders get their defaults before
    // it does.
    for (int i = 0; i < numIndexes(); ++i) storeDefault(i);
}

QV_ParameterInfo* QV_UnorderedSpline_Geometry::getParameterInfo(int32_t index) {
    return index >= 0 && index < numIndexes() ? &records_[index] : nullptr;
}

// Null for the curves, whose double buffers a raw pointer would bypass, and for the position list.
void* QV_UnorderedSpline_Geometry::getParameterPointer(int32_t index) {
    if (index >= guideIndexBase() && index < positionsIndex()) return &guide(index - guideIndexBase());
    return nullptr;
}

void* QV_UnorderedSpline_Geometry::getParameterData(int32_t index) { return const_cast<void*>(dataFor(index)); }

void QV_UnorderedSpline_Geometry::setParameterComplex(int32_t index, const void* data, int32_t length) {
    storeComplex(index, data, length);
}

// Other indexes pass unchecked here because storeComplex tests them itself. A guide runs through
// acceptCurve into a scratch copy that is thrown away; only the verdict counts.
bool QV_UnorderedSpline_Geometry::acceptsComplexParameter(int32_t index, const void* data, int32_t length) {
    if (index < guideIndexBase() || index >= positionsIndex()) return true;
    auto scratch = std::make_unique<UnoSpline::Array>();
    return acceptCurve(data, length, *scratch);
}

int32_t QV_UnorderedSpline_Geometry::setComplexParameterDefault(int32_t index) {
    return storeDefault(index) ? kCurveBytes : 0;
}
