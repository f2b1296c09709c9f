#pragma once
// The interfaces through which an owning view takes over the input of the buttons, text inputs and headers it
// builds. Controls do not own their delegates; a delegate that goes away first is cleared from every control that
// still points at it, so a control never calls a dead owner. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "VoxarumFrame/Geometry/vecT.h"

class QV_ViewControl;

class QV_ControlDelegateBase;

// A control that keeps delegate pointers; it is told when one of them is destroyed.
class QV_DelegateHolder {
public:
    QV_DelegateHolder();
    virtual ~QV_DelegateHolder();
    QV_DelegateHolder(const QV_DelegateHolder&) = delete;
    QV_DelegateHolder& operator=(const QV_DelegateHolder&) = delete;
    // Clears every delegate pointer that points at `gone`.
    virtual void forgetDelegate(const QV_ControlDelegateBase* gone) = 0;
};

class QV_ControlDelegateBase {
public:
    QV_ControlDelegateBase() = default;
    QV_ControlDelegateBase(const QV_ControlDelegateBase&) = default;
    QV_ControlDelegateBase& operator=(const QV_ControlDelegateBase&) = default;

protected:
    virtual ~QV_ControlDelegateBase();
};

// Compares a typed delegate pointer with a destroyed delegate and clears it on a match.
template <class T>
void QV_clearDelegateIf(T*& pointer, const QV_ControlDelegateBase* gone) {
    if (pointer && static_cast<const QV_ControlDelegateBase*>(pointer) == gone) pointer = nullptr;
}

class QV_TextInputDelegate : public QV_ControlDelegateBase {
public:
    virtual void textInputFinished(QV_ViewControl* input, std::string* text, bool aborted) = 0;
};

struct QV_MenuDelegateResult {
    bool handled = false;
    bool result = false;
};

class QV_View_MenuDelegate : public QV_ControlDelegateBase {
public:
    virtual QV_MenuDelegateResult menuDelegate_performMenu(QV_ViewControl* control, vecT<float> point,
                                                           uint32_t modifiers) = 0;
};

class QV_View_MouseDelegate : public QV_ControlDelegateBase {
public:
    virtual void mouseDelegate_doubleClick(QV_ViewControl* control, vecT<float> point, uint32_t modifiers) {
        (void)control;
        (void)point;
        (void)modifiers;
    }
    virtual bool mouseDelegate_mouseDown(QV_ViewControl* control, vecT<float> point, uint32_t modifiers) = 0;
    virtual bool mouseDelegate_mouseDrag(QV_ViewControl* control, vecT<float> point) {
        (void)control;
        (void)point;
        return false;
    }
    virtual void mouseDelegate_mouseUp(QV_ViewControl* control, vecT<float> point) {
        (void)control;
        (void)point;
    }
    virtual bool mouseDelegate_mouseWheel(QV_ViewControl* control, float dx, float dy, uint32_t modifiers,
                                          int32_t momentum) {
        (void)control;
        (void)dx;
        (void)dy;
        (void)modifiers;
        (void)momentum;
        return false;
    }
};

class QV_View_KeyDelegate : public QV_ControlDelegateBase {
public:
    virtual bool keyDelegate_handleKey(QV_ViewControl* control, int character, uint32_t modifiers) = 0;
};

class QV_View_ProgressDelegate : public QV_ControlDelegateBase {
public:
    // From 0 to 1.
    virtual float progressDelegate_getProgress(QV_ViewControl* control) = 0;
};

class QV_View_Header;
class QV_EnflateListener : public QV_ControlDelegateBase {
public:
    virtual void enflateChanged(QV_View_Header* header) = 0;
};
