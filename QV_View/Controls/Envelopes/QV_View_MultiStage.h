#pragma once
// The editor of up to eight multi-stage envelopes. It shows one envelope at a time, the current one, over a time
// grid, with the other connected envelopes of running modules behind it as shadows, and a playback pointer that
// it polls from the current envelope's phase port. Which envelope is current follows the port connections and
// the layer the control is shown on, so that one control on several layers of a pane shows a different envelope
// on each.
//
// QV_View_MultiStage.cpp holds the records, ports, current envelope, incoming values, module states, timer and
// attributes; QV_View_MultiStage_Drawing.cpp the geometry and drawing; QV_View_MultiStage_Editing.cpp the mouse;
// QV_View_MultiStage_Menus.cpp the two context menus and their commands.
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Envelopes/QV_MultiStageEnvelopeRecord.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

class QV_View_MultiStage : public QV_ViewControl {
public:
    static constexpr int kEnvelopes = 8;
    static constexpr int kMenuType = 5;
    // What a press started and applyDrag applies.
    enum DragMode : int {
        DragNone = 0,
        DragMovePoint = 1,
        DragScrollZoom = 2,
        DragShapeCurve = 3,
        DragPaintLevels = 4,
        DragErasePoints = 5,
        DragLoopStart = 6,
        DragLoopEnd = 7,
    };
    // Command numbers of the context menus (the high 16 bits of an entry's id).
    enum Command : int {
        CmdCopy = 1,
        CmdPaste = 2,
        CmdHalfSize = 10,
        CmdDoubleSize = 11,
        CmdUpsideDown = 12,
        CmdUnitSnap = 20,
        CmdValueSnap = 21,
        CmdQuantise = 22,
        CmdUnitSpacing = 23,
        CmdEvenSpacing = 24,
        CmdPointer = 25,
        CmdRemovePoint = 30,
        CmdLoopStart = 31,
        CmdLoopEnd = 32,
    };

    QV_View_MultiStage(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "MultiStage"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    void timer() override;
    void draw(QV_Context* context) override;
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    // Wheel events over the control are neither used nor passed on.
    bool mouseWheel(vecT<float>, float, float, uint32_t, int32_t) override { return true; }

    // Input (QV_View_MultiStage_Editing.cpp).
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    // Applies the running drag at the point; with send every change goes to the engine.
    virtual void applyDrag(vecT<float> point, bool send);

    // The envelope and phase ports of envelope e, and the envelope a port belongs to (-1: a phase port or none).
    static int envelopePort(int e) { return e < 4 ? e : e + 4; }
    static int phasePort(int e) { return envelopePort(e) + 4; }
    static int envelopeOfPort(int port);
    bool isConnected(int e) const;
    QV_MultiStageEnvelope& current() { return envelopes[currentEnvelope]; }
    // Takes the edit mode and snaps from an envelope's record.
    void readModeAndSnaps(const QV_MultiStageEnvelope& envelope);
    // Sends the current envelope's record to the engine.
    void sendCurrent();

    // Geometry (QV_View_MultiStage_Drawing.cpp).
    void updateGraphRect();
    void deriveSpan();
    float xOfTime(float t) const;
    float yOfLevel(float v) const;
    float timeAtX(float x) const;
    float levelAtY(float y) const;
    vecT<float> screenPoint(const QV_MultiStagePoint& p) const { return {xOfTime(p.time), yOfLevel(p.level)}; }
    // The screen curve of segment s of an envelope.
    SplineSegment screenSegment(const QV_MultiStageEnvelope& envelope, int s) const;
    // The point under the press (-1: none) with the grab offset it gives; the segment under a point (-1: none).
    int pointAt(vecT<float> point, vecT<float>* offset) const;
    int segmentAt(vecT<float> point) const;

    QV_MultiStageEnvelope envelopes[kEnvelopes];
    int moduleOn[kEnvelopes] = {};
    QV_Rect graphRect{};
    QV_Rect iconRects[3] = {};
    float alphaIconOff = 100.0f;
    float visibleUnits = 16.0f;
    float unitOffset = 0.0f;
    float targetUnits = 16.0f;
    float targetOffset = 0.0f;
    float unitSnap = 0.0f;
    float valueSnap = 0.0f;
    int32_t pointerMode = 1;
    float lastPhase = -1.0f;
    int32_t editMode = 1;
    int currentEnvelope = 0;
    int32_t layerOffset = 0;
    float lineWidth = 1.0f;
    float dotSize = 5.0f;
    int32_t dotShape = 0;

    // Shared by every multi-stage editor of the process (GUI thread only).
    static QV_MultiStageEnvelope copyBuffer;
    static bool copyBufferFilled;

protected:
    // Where the view manager saw the pointer last; a running drag is re-applied there when the control draws.
    virtual vecT<float> mouseLocation() const;

private:
    // Tests pose what no gesture shows: a segment selected while a point is lit.
    friend class QV_MultiStageTestPoser;

    // Drag state: a press sets it, the drags and the release work from it. The lit point is the one pressed (or
    // whose menu was opened) until the release or a menu command; the selected segment the one being shaped.
    bool noSnap = false;
    vecT<float> lastPoint{0.0f, 0.0f};
    vecT<float> lastDragPoint{0.0f, 0.0f};
    vecT<float> pressPoint{0.0f, 0.0f};
    vecT<float> pressScreenPoint{0.0f, 0.0f};
    vecT<float> grabOffset{0.0f, 0.0f};
    int hoverPoint = -1;
    int selectedSegment = -1;
    int dragMode = DragNone;
    bool allSegments = false;
    float curveDragStart[2] = {0.0f, 0.0f};
    bool curveChanged = false;

    void paintIcon(QV_Context* context, int mode, float opacity);
    void paintHeader(QV_Context* context);
    void paintGrid(QV_Context* context);
    void paintFill(QV_Context* context);
    void paintEnvelope(QV_Context* context, const QV_MultiStageEnvelope& envelope, int count, int selected,
                       QV_Colour* line);
    void paintPoints(QV_Context* context, int count);
    bool openPointMenu(vecT<float> point, int k);
    bool openBackgroundMenu(vecT<float> point);
    void runCommand(int command, const QV_MenuItemRecord* item);

    bool oversizeLogged_ = false;
    std::vector<SplineSegment> path_;
};
