#pragma once
// A pad of up to eight draggable handles ("MultiXY"): each handle moves an X and a Y parameter within their
// ranges, a focus parameter names the handle in front, a state parameter per handle can switch it off, and two
// binary parameters carry the engine's named commands for the context menu and the channel back for a choice.
// The pad keeps no parameter data of its own: everything travels through the control base's ports.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_MultiXY : public QV_ViewControl {
public:
    static constexpr int kMaxHandles = 8;
    static constexpr int kFocusPort = 0;
    enum State : int { kOff = 0, kNormal = 1, kHighlighted = 2, kAbsent = 3 };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_MultiXY(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "MultiXY"; }
    int getAttributeNames(QV_View_Property* out) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;
    bool isMidiLearnable() const override { return true; }

    int statePort(int handle) const { return handle + 1; }
    int xPort(int handle) const { return numXY + 1 + 2 * handle; }
    int yPort(int handle) const { return numXY + 2 + 2 * handle; }
    int menuPort() const { return numPorts_ - 2; }
    int commandPort() const { return numPorts_ - 1; }

    int getHandleState(int handle);
    // Relative to the control's top-left corner.
    vecT<float> getHandlePosition(int handle);
    // The handle under a point relative to the control; -1 for none.
    int hitTestHandle(vecT<float> point, bool draggableOnly);
    // Indices of the present handles, bottom first.
    std::vector<int> getDrawOrder();
    void drawHandle(QV_Context* context, int handle);
    void setHandleValues(int handle, vecT<float> values);
    void applyDrag(vecT<float> point);
    bool createAndExecContextMenu(vecT<float> point, unsigned flags);
    void addMenuItemsFromPort(QV_Menu::Menu* menu, int listPort, int commandPort);
    // False (nothing written) when the port's parameter cannot take a command word; the reason is logged.
    bool callCommand(int port, uint32_t command, const std::string& name);
    void setFocus(int handle);
    // "-03.0/+12.0" for (-3, 12).
    static std::string formatValuePair(float x, float y);

    float handleRadius = 10.0f;
    float borderOffset = 0.0f;
    bool allowDisable = false;
    bool allowHandleDrag[kMaxHandles] = {true, true, true, true, true, true, true, true};
    int numXY = kMaxHandles;
    int focusedXY = 0;

private:
    // Drag state: a press on a handle sets it, the drags until the release work from it.
    bool dragging = false;
    bool dragFine = false;
    int dragIndex = 0;
    vecT<float> dragStartHandle{};
    vecT<float> dragStartMouse{};
    vecT<float> dragStartValue{};

    bool valueOf(int port, float* out);
    float valueOr0(int port);
    // The focus as port 0 holds it (kept in focusedXY too), brought into the handle range.
    int currentFocus();
    bool mayDrag(int handle) const { return handle >= 0 && handle < numXY && allowHandleDrag[handle]; }
    // The only present handle when it may be dragged; -1 otherwise.
    int singleDraggableHandle();
    vecT<float> relative(vecT<float> point) const { return {point.x - bounds_.x, point.y - bounds_.y}; }
};
