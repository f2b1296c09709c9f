#pragma once
// The AudioUnit view interface of the editor's native view: resizing goes to that view.
#include "QV_AudioUnit/QV_AU_View_Interface.h"

class QV_LinuxView;

class QV_CocoaViewInterface : public QV_AU_View_Interface {
public:
    // The view is not owned.
    QV_CocoaViewInterface(QV_LinuxView* view, AudioUnit unit) : QV_AU_View_Interface(unit), mView(view) {}

    void resize(float width, float height) override;
    void* getNativeView() override { return mView; }

private:
    QV_LinuxView* mView;
};
