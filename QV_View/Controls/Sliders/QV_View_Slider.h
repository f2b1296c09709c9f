#pragma once
// The editor's linear value control ("Slider"): one parameter as a vertical or horizontal fader drawn with
// themed graphics or coloured rectangles, an optional read-only feedback value, snap points from a binary
// parameter, click-stepping of integer parameters when the user asks for it, the modulation client's spot and
// beam, and the layer switching of attached panes from its position.
#include <cstdint>
#include <vector>

#include "QV_View/Controls/Base/QV_ControlHandlers.h"
#include "QV_View/Controls/Modulation/QV_View_ModClient.h"
#include "QV_View/Controls/Panes/LayerSelectionExtension.h"
#include "QV_View/Controls/Sliders/QV_SliderSnapTable.h"
#include "QV_View/Controls/Sliders/QV_ValueRangeTarget.h"
#include <string>

// A choice preference of the slider's source: its texts and how many of them there are.
struct QV_SliderPreference : QV_PreferenceDescriptor {
    const char* const* values = nullptr;
    int32_t valueCount = 0;
};

class QV_View_Slider : public QV_View_ModClient, public QV_ValueRangeTarget {
public:
    enum Port : int { kValuePort = 0, kFeedbackPort = 1, kSnappingPort = 2 };
    enum Colour : int { kBackgroundColour = 0, kBorderColour = 1, kValueColour = 2 };
    enum Graphic : int { kBackgroundGraphic = 0, kValueGraphic = 1, kHandleGraphic = 2 };
    enum IterativeMode : int { kIterativeOff = 0, kIterativeButtons = 1, kIterativeAll = 2 };
    static constexpr int32_t kEditCode = 5;
    static constexpr int32_t kValueToStringCode = 16;
    static constexpr uint32_t kSnapItemFlags = 0x100000;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Slider(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_Slider() override;

    const char* getTypeName() const override { return "Slider"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void ParameterValueSet(int port, float* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    bool getMouseReturnPoint(vecT<float>* point) override;
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void draw(QV_Context* context) override;
    void drawModulationDepth(QV_Context* context, int mode, QV_Colour* beamColour, QV_Colour* highlightColour,
                             float depth) override;
    void copyStyleTo(QV_ViewControl* other) override;
    void outputControl(FILE* file) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool isMidiLearnable() const override { return true; }
    void getPreferenceDescriptors(std::vector<const QV_PreferenceDescriptor*>& out) override;
    bool handlesPreference(const char* name) override;
    void preferenceChanged(const char* name, void* value) override;
    // A range given by the view the slider feeds; the wheel and drags keep their own step.
    void setValueRange(float minimum, float maximum, float defaultValue, float step) override;

    virtual float pointToValue(vecT<float> point);
    virtual float dragScale();
    virtual bool hitHandle(vecT<float> point);

    // The track: the bounds less the insets.
    QV_Rect track() const;
    // Computes (and keeps) the handle rectangle and its length along the axis.
    void computeHandle();
    void loadSnapPoints();
    // A separator and one "set to <name>" item per snap point, lowest position first.
    void addSnapMenuItems(int menu);
    // Whether a click steps the value instead of dragging it.
    bool stepsIteratively() const;
    // The value snapped to the nearest snap point (absolute drags in snap mode).
    float snapValue(float v) const;
    // The normalised position of a value; 0 for a range of no width.
    float positionOf(float v) const;

    static const QV_SliderPreference& iterativeModePreference();
    static const QV_SliderPreference& scrollHorizontalPreference();

    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    float value = 0.0f;
    float feedback = 0.0f;
    bool feedbackIsValue = false;
    bool wantRTZ = false;
    bool vertical = true;
    bool upsideDown = false;
    bool enableRelative = true;
    bool stepped = false;
    int iterativeMode = kIterativeOff;
    float leftInset = 0.0f;
    float topInset = 0.0f;
    float rightInset = 0.0f;
    float bottomInset = 0.0f;
    std::vector<std::string> valueNames;
    LayerSelectionExtension layerSelection;
    QV_SliderSnapTable snapPoints;

private:
    // Gesture state: every mouse-down sets it and the drags that follow read it; the wheel keeps its target in
    // dragStartValue and its fine setting across the events of one scroll.
    float dragStartValue = 0.0f;
    vecT<float> dragAnchor{};
    bool fine = false;
    bool relativeDrag = false;
    bool jump = false;
    bool snapMode = false;
    // The handle as last computed, and its length along the axis.
    QV_Rect handleRect{};
    float handleLength = 0.0f;

    float axisHandleLength() const;
    void sendValue(float v);
    // Sends the feedback value to the value port when feedbackIsValue and a feedback parameter is bound.
    void adoptFeedback();
    // A relative move of d pixels at `scale` units per pixel, re-anchored when it ran into an end while the
    // pointer is hidden.
    void relativeMove(vecT<float> point, float scale);
    bool openContextMenu(vecT<float> point);
    void postStepInfo();
};
