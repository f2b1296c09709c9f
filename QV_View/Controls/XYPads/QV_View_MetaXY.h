#pragma once
// A small drag pad ("MetaXY") that moves up to four X parameters and four Y parameters at once: dragging right
// raises the X parameters, dragging up the Y parameters, each by a step that follows its range. It can show a
// pan-width bar (the X value as a position, the Y value as a width) or a grab feedback with four quadrant
// indicators.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_MetaXY : public QV_ViewControl {
public:
    static constexpr int kPorts = 8;
    enum DisplayMode : int32_t { kNoDisplay = 0, kPanWidth = 1, kGrabFeedback = 2 };
    enum Graphic : int {
        kBackground = 0,
        kActiveState = 1,
        kGrabFeedbackGraphic = 2,
        kIndicator1 = 3,
    };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_MetaXY(QV_ControlHost* host, const QV_Rect& bounds);

    // Edit-mode menu commands (command type in the low 16 bits).
    static constexpr int32_t kSelectionToXCode = (1 << 16) | 5;
    static constexpr int32_t kSelectionToYCode = (2 << 16) | 5;
    static constexpr int32_t kDisplayModeCode = 16;  // (3 + mode) << 16 | 16
    // "None" of each value-to-text list; the converters of both lists share the base's (1 << 16) | 16 and are
    // told apart by the submenu they sit in.
    static constexpr int32_t kNoConverterXCode = (6 << 16) | 16;
    static constexpr int32_t kNoConverterYCode = (7 << 16) | 16;
    // Context-menu commands.
    static constexpr int32_t kLearnCode = (200 << 16) | 5;
    static constexpr int32_t kUnlearnCode = (201 << 16) | 5;

    const char* getTypeName() const override { return "MetaXY"; }
    int getAttributeNames(QV_View_Property* out) override;
    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void timer() override;
    void draw(QV_Context* context) override;
    // Only with a converter on the axis (port 0 for X, port 4 for Y): the parameter's module, long name and the
    // converter's text for the value go to the editor's info display.
    void showValueHint(int port, void* value) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    // The steps of a range for each axis.
    static float xStepForRange(float range);
    static float yStepForRange(float range);
    // The bar's ends, 0 to 1 across the pad; false without a bound X and Y port.
    bool getPanWidth(float* low, float* high);

    float minimum[kPorts] = {-100, -100, -100, -100, -100, -100, -100, -100};
    float maximum[kPorts] = {100, 100, 100, 100, 100, 100, 100, 100};
    float xStep = 1.0f;
    float yStep = 1.0f;
    float sensitivityX = 1.0f;
    float sensitivityY = 1.0f;
    int32_t displayMode = kNoDisplay;
    float displayLineWidth = 1.5f;
    float displayPaddingSides = 0.0f;
    float displayPaddingHigh = 0.0f;

private:
    enum class AssignTarget { None, X, Y };
    // Shared by every pad, set only while a selection broadcast runs.
    static AssignTarget assignTarget_;
    bool isBound(int port) { return getParamInfo(port) != nullptr; }
    // Binds the parameters of the selected controls to the free ports of the axis, in selection order.
    void assignFromSelection(AssignTarget target);

    float readPort(int port);
    // Clamped to the port's range and sent; answers the clamped value.
    float writePort(int port, float value);
    void drawPanWidth(QV_Context* context, float low, float high);
    void drawGrabFeedback(QV_Context* context);

    // Drag state: a press grabs the pad with the values of its ports, the drags until the release move them by the
    // distance from the press; mirrored (chosen at a press without a display), some ports move the other way.
    bool grabbed = false;
    bool fine = false;
    bool mirror = false;
    vecT<float> mouseDownPoint{};
    vecT<float> currentPoint{};
    float referenceValues[kPorts] = {};
    // The centred grab feedback fades back in after a release.
    float feedbackOpacity = 0.0f;

    // Controls that answered the running selection broadcast.
    std::vector<QV_ViewControl*> answered_;
    // The submenus of the two value-to-text lists in the last edit menu (0: none).
    int converterMenus_[2] = {};
};
