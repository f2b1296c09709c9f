#pragma once
// What a container needs of an on/off button that it drives: showing a state and handing its clicks to the
// container first. The editor's on/off button implements it.
#include "QV_View/Input/QV_ControlDelegates.h"

class IOnOffButton {
public:
    virtual ~IOnOffButton() = default;
    virtual void setValueIndex(int index) = 0;
    // Null: the button goes back to its own click handling alone.
    virtual void setMenuDelegate(QV_View_MenuDelegate* delegate) = 0;
};
