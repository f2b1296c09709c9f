/*
 * Passes a new editor size on to the native view, frame first and height second, or only logs it
 * without one.
 */
#include "QV_AudioUnit/QV_CocoaViewInterface.h"

#include "QV_View/Linux/QV_LinuxView.h"
#include "VoxarumFrame/Base/QV_STD.h"

void QV_CocoaViewInterface::resize(float width, float height) {
    QV_STD::printMessage("QV_CocoaViewInterface::resize( %f, %f )", double(width), double(height));
    if (!mView) return;
    mView->initFrame(QV_Rect{0.0f, 0.0f, width, height});
    mView->setResized(height);
}
