#pragma once
// The direction pad: chooses one value of an integer parameter (the mode) by moving through a two-dimensional
// table of modes that the engine keeps as binary data. Four arrows step through the table, the wheel walks it,
// and the centre shows the mode's name and opens a menu pane filled with one generated button per run of the
// table, laid out like the table. Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QV_View/Controls/Dials/QV_DPadTable.h"
#include "QV_View/Controls/Text/QV_FontControl.h"
#include "QV_View/Input/QV_ControlDelegates.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"

namespace QV_StateButton {
class Control;
}

namespace QV_View_DPad {

// The factory of the control type "DPad".
QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

class Control : public QV_FontControl, public QV_View_MouseDelegate, public QV_View_MenuDelegate {
public:
    enum Port : int { kModePort = 0, kCoordPort = 1, kMatrixPort = 2, kMenuPinnedPort = 3, kLayerPort = 4 };
    enum Area : int { kCentre = 1, kValueArea = 2, kUp = 3, kDown = 4, kLeft = 5, kRight = 6 };
    enum ColourSlot : int { kText = 0, kUnselectedBackground, kUnselectedFrame, kSelectedBackground, kSelectedFrame };
    enum GraphicSlot : int {
        kBackground = 0, kValue, kUpGraphic, kDownGraphic, kLeftGraphic, kRightGraphic,
        kButton1Desel, kButton1Sel, kButton2Desel, kButton2Sel, kButton4Desel, kButton4Sel, kButton12Desel,
        kButton12Sel
    };
    enum MenuPaneMode : int32_t { kAbsolute = 0, kTopBottom = 1, kLeftRight = 2 };
    enum MenuMode : int32_t { kLayerMenu = 0, kWindowMenu = 1 };
    static constexpr const char* kInfo2Text = "Click: Filter Mode | Double Click: Filter Mode + Close";

    Control(QV_ControlHost* host, const QV_Rect& bounds);
    ~Control() override;

    const char* getTypeName() const override { return "DPad"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    const std::vector<std::string>* getValueNames(int port) override;
    void setParameterValue(int port, const void* value) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    // Drops select a mode as on a value display; a beam asking where it may land is offered the table parameter.
    bool findModTargetForSource(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    void assignModSource(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    QV_ParameterInfo* getModTargetForDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    void draw(QV_Context* context) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    void copyStyleTo(QV_ViewControl* other) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool isMidiLearnable() const override { return true; }
    bool performEditMenu(vecT<float> point, bool open) override;
    void addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) override;

    // The generated buttons hand their input here.
    void mouseDelegate_doubleClick(QV_ViewControl* control, vecT<float> point, uint32_t modifiers) override;
    bool mouseDelegate_mouseDown(QV_ViewControl* control, vecT<float> point, uint32_t modifiers) override;
    bool mouseDelegate_mouseWheel(QV_ViewControl* control, float dx, float dy, uint32_t modifiers,
                                  int32_t momentum) override;
    // The pane's close button ("btn-cls" in its name) closes the menu.
    QV_MenuDelegateResult menuDelegate_performMenu(QV_ViewControl* control, vecT<float> point,
                                                   uint32_t modifiers) override;

    // True when the press belongs to the button itself (it is not one of the generated buttons).
    bool buttonPressed(QV_ViewControl* button, uint32_t modifiers);
    void buttonDoubleClicked(QV_ViewControl* button, uint32_t modifiers);
    bool closeButtonPressed(QV_ViewControl* control);

    // Keeps the position on a cell of the current mode.
    void fixCoords();
    void toggleMenu();
    void buildButtons();
    void refreshButtons();
    void removeButtons();
    void layoutAreas();
    bool isMenuOpen();
    // The words before the first word with "LP", "HP" or "BP", and that word with the rest.
    static std::pair<std::string, std::string> splitLabel(const std::string& text);
    // The mode a dropped source (kind 0, by name) or parameter (kind 4) selects; kQV_NoDropValue for none.
    int findDropValue(int kind, const char* name, QV_ParameterInfo* parameter);
    // The value text of a mode; "%d" of it past the names.
    std::string modeName(int32_t m) const;
    // The table copied from a binary value; a value that is no whole table is logged and leaves none.
    void takeTable(const void* data, size_t size);
    // The generated buttons of the pane, in order.
    std::vector<QV_StateButton::Control*> generatedButtons() const;

    bool iterate = false;
    bool invisibleDefault = false;
    int32_t dragMode = 0;
    std::map<int, QV_Rect> areas;
    std::optional<Table> table;
    Coord coord;
    bool wrapTable = false;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
    float mode = 0.0f;
    float buttonOffsetX = 0.0f;
    float buttonOffsetY = 0.0f;
    float buttonWidth = 40.0f;
    float buttonHeight = 40.0f;
    float buttonDistanceX = 5.0f;
    float buttonDistanceY = 5.0f;
    int32_t menuPaneMode = kAbsolute;
    float menuPaneDistX = 0.0f;
    float menuPaneDistY = 0.0f;
    std::vector<std::string> valueNames;
    QV_NamedEntryRegistry::Entry* namedList = nullptr;
    float textVMargin = 0.0f;
    QV_ViewControl* menuPane = nullptr;
    int32_t menuPaneLayer = -1;
    int32_t menuMode = kLayerMenu;

private:
    // The area under a press, lit until the release.
    int32_t pressedArea = 0;

    QV_ParameterInfo* modeParameter() const;
    // The parameter's value through the editor's interface; 0 without one.
    float portValue(int port) const;
    // Hands the value to the engine for the port's parameter.
    void sendFloat(int port, float value);
    void sendCoord(Coord c);
    // Position and mode go out together after a move.
    void goTo(Coord c);
    void menuFollowUp();
    void attachCloseButtons();
    bool wheelNamed(float dy);
    QV_Graphic* widthGraphic(int width, bool selected) const;
    // Buttons taken out of the pane while one of them may still be handling the event that closed the menu:
    // deleted at the next menu change or with the pad.
    std::vector<QV_ViewControl*> retiredButtons_;
    void deleteRetiredButtons();
    std::optional<Coord> checkedCoord(QV_ViewControl* button) const;
};

}  // namespace QV_View_DPad
