#pragma once
// The base of value controls that carry a matrix spot: a small disc standing for one routing of the modulation
// matrix to the control's own parameter. An assigner links the client to the routing's depth parameter (message
// 29); while linked the spot is drawn, dragging or wheeling it changes the depth, a double click resets it, and the
// overlay shows the depth through drawModulationDepth. Abstract: only derived controls exist. Main thread only.
#include <optional>
#include <set>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_ModAssigner;

class QV_View_ModClient : public QV_ViewControl {
public:
    QV_View_ModClient(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_ModClient() override;

    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    void mouseWheelBegin() override;
    void mouseWheelEnd() override;
    void drawOverlay(QV_Context* context) override;
    QV_ViewControl* getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) override;

    // Draws the linked routing's depth; the client draws nothing. Mode is always 0 here.
    virtual void drawModulationDepth(QV_Context* context, int mode, QV_Colour* beamColour,
                                     QV_Colour* highlightColour, float depth);

    bool MC_hitMatrixSpot(vecT<float> point) const;
    void MC_drawMatrixSpot(QV_Context* context);
    bool MC_resetMatrixParameter(vecT<float> point);
    bool MC_startMatrixDrag(vecT<float> point, bool fine);
    bool MC_adjustMatrixParameter(vecT<float> point);
    bool MC_endMatrixDrag();
    bool MC_wheelMatrixParameter(vecT<float> point, int steps, bool fine);
    // The "remove modulation" menu of the parameter's routings; empty when it has none.
    std::optional<QV_Menu::Menu> MC_createMenu(QV_ParameterInfo* parameter);

    // Told by an assigner that is being destroyed.
    void assignerGone(QV_View_ModAssigner* assigner);
    bool isSpotLive() const;
    vecT<float> spotCentre() const;
    float spotDrawnRadius() const { return spotRadius * bounds_.w * 0.01f; }

    QV_ParameterInfo* modDepthParameter = nullptr;
    QV_View_ModAssigner* modAssigner = nullptr;
    float spotX = 90.0f;
    float spotY = 10.0f;
    float spotRadius = 8.0f;
    float spotActiveRadius = 10.0f;
    bool spotEnabled = true;
    float lastDepthValue = 0.0f;

protected:
    // The depth gesture of a wheel gesture over a live spot; controls with their own wheel begin call it.
    void MC_beginWheelGesture();
    float stepSize() const { return dragFine ? 0.01f : 1.0f; }
    // Sends the depth moved by delta, clamped to the parameter's range.
    void MC_moveDepth(float delta);
    // The beam colour, then the highlight colour of the depth drawing.
    QV_Colour* beamColour() const;
    QV_Colour* highlightColour() const;

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    vecT<float> lastDragPoint{};
    bool dragActive = false;
    bool dragFine = false;
    int wheelGestureParameter = -1;

    // Every assigner whose list holds this client; a destroyed client leaves them all.
    std::set<QV_View_ModAssigner*> registeredWith_;
};
