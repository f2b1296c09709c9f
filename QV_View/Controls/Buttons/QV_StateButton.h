#pragma once
// The general-purpose button that other views build in code: a rectangle with a text, drawn from a small table
// of visual states (graphic and fill, border, text and progress colours) with an optional progress fill. Its
// input is handed to delegates (normally the owning view) and its drawing may be replaced by a draw function.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QV_Files/Clipboard/QV_StringProvider.h"
#include "QV_Files/Clipboard/QV_UserDataMixIn.h"
#include "QV_View/Input/QV_ControlDelegates.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/Layout/QV_Layout.h"

class QV_Graphic;

namespace QV_StateButton {

// One visual state: its graphic, and its colours by slot (fill, border, text, progress).
struct State {
    static constexpr int kFillColour = 0;
    static constexpr int kBorderColour = 1;
    static constexpr int kTextColour = 2;
    static constexpr int kProgressColour = 3;
    static constexpr int kUserDataSlots = 4;

    std::vector<QV_Graphic*> graphics = std::vector<QV_Graphic*>(1, nullptr);
    std::vector<void*> userData = std::vector<void*>(kUserDataSlots, nullptr);
};

class Control : public QV_FontControl,
                public QV_UserDataMixIn,
                public QV_Layout::ResizeSetable,
                public QV_StringProvider,
                public QV_DelegateHolder {
public:
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    Control(QV_ControlHost* host, const QV_Rect& bounds);

    void setNumStates(int count);
    void setCurrentState(int state) { currentState = state; }
    // Indices outside the table are logged and ignored.
    void setStateUserData(int state, int slot, void* data);
    void setStateGraphic(int state, int slot, QV_Graphic* graphic);
    float fitWidthToText(QV_Context* context);

    std::string getInfoString() override;
    std::string getInfo2String() override;

    const char* getTypeName() const override { return "StateButton"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    void draw(QV_Context* context) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;
    bool wantsValueHint() override { return keyDelegate != nullptr; }
    void forgetDelegate(const QV_ControlDelegateBase* gone) override;

    std::vector<State> states = std::vector<State>(1);
    int currentState = 0;
    std::string text;
    float marginX = 0.0f;
    float marginY = 0.0f;
    // 0: the state graphic fills the button; 1: it is a square icon at the left, the text follows it.
    int mode = 0;
    QV_View_MenuDelegate* menuDelegate = nullptr;
    QV_View_MouseDelegate* mouseDelegate = nullptr;
    QV_View_ProgressDelegate* progressDelegate = nullptr;
    QV_View_KeyDelegate* keyDelegate = nullptr;
    std::function<void(Control*, QV_Context*)> drawFunction;

private:
    // The current state; null when currentState lies outside the table (drawn as text only).
    const State* shownState() const;
    // Clears the info display when the button shows texts there.
    void clearInfoDisplay();
};

}  // namespace QV_StateButton
