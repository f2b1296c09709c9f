#pragma once
// The editor of a segment envelope: 32 cells in 8 groups of four, each group split into one to four segments with
// a shape, two levels, a curve bend and a ratchet. A second instance can be linked as the magnifier of a main
// envelope: it shows one group enlarged, edits the main envelope's record in place and follows its selection.
// Three listener ports mirror the selected segment's shape, so that three buttons elsewhere act as a radio group.
//
// QV_View_SegmentEnvelope.cpp holds the record, ports, properties and the magnifier link;
// QV_View_SegmentEnvelope_Drawing.cpp the geometry and drawing; QV_View_SegmentEnvelope_Editing.cpp mouse, wheel,
// keys and the shape menu.
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Envelopes/QV_SegmentEnvelopeRecord.h"
#include "VoxarumFrame/Geometry/QV_Geometry.h"

class QV_View_SegmentEnvelope : public QV_ViewControl {
public:
    // What the hit test answers and what a drag changes.
    enum Part : int {
        PartNone = 0,
        PartMaxHandle = 1,
        PartMinHandle = 2,
        PartShapeTool = 4,
        PartCurveTool = 5,
        PartRatchetTool = 6,
        PartSelect = 7,
    };
    static constexpr int kProfileCount = 5;
    static constexpr int kMagnifiedViewCommand = 16;
    static constexpr int kShapeMenuCommand = 5;

    QV_View_SegmentEnvelope(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_SegmentEnvelope() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "SegmentEnvelope"; }
    void setParameterValue(int port, const void* value) override;
    void listenerValueChanged(int index, void* value, QV_ListenerRecord* record) override;
    bool wantsValueHint() override { return true; }
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;

    // Input (QV_View_SegmentEnvelope_Editing.cpp).
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseHover(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override;
    bool handleKeyEvent(int character, uint32_t modifiers) override;

    // Makes this control the magnifier of `source`, showing segment `step` (below 0: none yet).
    void setMagnifyStep(QV_View_SegmentEnvelope* source, int step);
    // The value under edit in the info display.
    virtual void showSegmentValue(const char* label, float value);
    // Sets the profile flags from usageProfile; a profile outside 0 to 4 leaves them.
    void applyUsageProfile();
    // Pushes the selected segment's shape into the three listening buttons.
    void reflectShapeListeners();

    // Geometry (QV_View_SegmentEnvelope_Drawing.cpp). An inactive segment counts as none: its rectangle is empty.
    QV_Rect getSegmentRect(int segment, int* span = nullptr);
    QV_Rect getToolRect(int segment, int part);
    using QV_ViewControl::hitTest;
    int hitTest(vecT<float> point, int segment);
    // The segment under the point (-1: none); atX looks at x only, as drags do.
    int segmentAt(vecT<float> point);
    int segmentAtX(float x);
    // Top of a level handle of the segment rectangle.
    float handleTop(const QV_Rect& r, float level) const;
    // The background outline when hexagonClip is above 0.
    void buildHexagonFill(std::vector<vecT<float>>& points);
    void paintSegment(QV_Context* context, int segment);
    void paintHandlesAndTools(QV_Context* context, int segment);

    QV_SegmentEnvelopeRecord record{};
    QV_SegmentEnvelopeRecord* Envelope = &record;
    bool reflectBusy = false;
    int selectedSegment = -1;
    int magnifyStep = -1;
    static const QV_View_Property::NameCell profileNames[kProfileCount + 1];
    int32_t usageProfile = 2;
    float handleWidth = 20.0f;
    float handleHeight = 10.0f;
    float toolSize = 10.0f;
    bool hoverHighlight = false;
    bool showHandles = true;
    bool showTools = true;
    bool handleDragPaints = true;
    bool toolDragPaints = false;
    bool bodyDragsCurve = false;
    bool contextShapeMenu = false;
    bool wheelRatchet = false;
    bool contextDragsRatchet = false;
    bool wheelShape = false;
    QV_View_SegmentEnvelope* magnifier = nullptr;
    QV_View_SegmentEnvelope* magnifySource = nullptr;
    float magnifyInset = 40.0f;
    float hexagonClip = 0.0f;

private:
    // The segment and part under the pointer; the part keeps its last value while the profile shows neither
    // handles nor tools.
    int hoveredSegment = -1;
    int hoveredPart = PartNone;
    // Drag state: a press sets it, the drags until the release work from it.
    int dragPart = PartNone;
    int pressedSegment = -1;
    bool dragPaints = false;
    bool curveInverted = false;
    float dragStartValue = 0.0f;
    vecT<float> dragStartPoint{0.0f, 0.0f};

    bool isMagnifier() const { return magnifySource != nullptr; }
    bool activeSegment(int segment) const { return Envelope->segmentActive(segment); }
    // Cell width and the left origin of cell 0.
    void cellGeometry(float* width, float* origin) const;
    // A segment that comes with the data but is inactive: logged once per control.
    void noteInactiveSegment(int segment);
    // The magnifier link as a main envelope and its magnifier see it.
    void moveMagnifierTo(int segment);
    void selectForMagnifier(int segment);
    void redrawLinked();
    void sendRecord();
    bool openShapeMenu(vecT<float> point);
    void applyDrag(vecT<float> point);
    void detachFromSource();

    bool inactiveLogged_ = false;
    std::vector<vecT<float>> clipOutline_;
    std::vector<SplineSegment> screenPath_;
};
