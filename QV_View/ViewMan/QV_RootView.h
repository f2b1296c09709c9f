#pragma once
// The root view: the container under the edit root that holds every control a script creates, named "root" so
// that scripts can name it as parent. Only what loading and saving need is here; the edit grid, the edit menus and
// the drawing of the root view come with the layout classes.
#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_RootView : public QV_ViewControl {
public:
    QV_RootView(QV_ViewMan* viewMan, const QV_Rect& bounds) : QV_ViewControl(viewMan, bounds) { setName("root"); }
    bool isContainer() const override { return true; }

    // The transform tools of edit mode: the offset and scale (percent) that 'xfrm' applies to the selection and
    // the copy count of 'xarr'.
    vecT<float> getTransformOffset() const { return transformOffset_; }
    vecT<float> getTransformScale() const { return transformScale_; }
    int32_t getArrayCount() const { return arrayCount_; }
    void setTransform(vecT<float> offset, vecT<float> scalePercent) {
        transformOffset_ = offset;
        transformScale_ = scalePercent;
    }
    void setArrayCount(int32_t count) { arrayCount_ = count; }

private:
    vecT<float> transformOffset_{};
    vecT<float> transformScale_{100.0f, 100.0f};
    int32_t arrayCount_ = 0;
};
