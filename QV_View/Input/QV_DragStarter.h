#pragma once
// What an editor offers a control that arms a drag from itself: the control becomes the drag's source at the
// point; the platform starts the drag when the pointer moves on with the button held. The Linux view manager has
// the same call of its own.
#include "VoxarumFrame/Geometry/vecT.h"

class QV_ViewControl;
namespace QV_DragDrop {
class Session;
}

class QV_DragStarter {
public:
    virtual QV_DragDrop::Session* startDragFromControl(QV_ViewControl* initiator, vecT<float> point) = 0;

protected:
    ~QV_DragStarter() = default;
};
