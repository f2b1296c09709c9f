#pragma once
// The root view: the container under the edit root that holds every control a script creates, named "root" so
// that scripts can name it as parent. Only what loading and saving need is here; the edit grid, the edit menus and
// the drawing of the root view come with the layout classes.
#include "QV_View/QV_ViewControl.h"

class QV_RootView : public QV_ViewControl {
public:
    QV_RootView(QV_ViewMan* viewMan, const QV_Rect& bounds) : QV_ViewControl(viewMan, bounds) { setName("root"); }
    bool isContainer() const override { return true; }
};
