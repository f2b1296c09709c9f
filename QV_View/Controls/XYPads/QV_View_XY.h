#pragma once
// A square pad ("XY") that sets two parameters at once: across for the one on "X Value", upward for the one on
// "Y Value". Bound to a meta axis "X_n" of the core module, the pad knows its number n, and its context menu can
// offer the wizard that fills the meta links of the axes 2n - 1 and 2n with a preset set of targets.
#include <cstdint>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/XYPads/QV_PadGeometry.h"

class QV_View_XY : public QV_ViewControl {
public:
    enum Port : int { kXPort = 0, kYPort = 1 };
    enum Colour : int { kBackgroundColour = 0, kBorderColour = 1, kValueColour = 2 };
    enum Graphic : int { kBackgroundGraphic = 0, kPuckGraphic = 1 };
    static constexpr int kWizards = 4;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_XY(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "XY"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void draw(QV_Context* context) override;
    void addControl(QV_ViewControl* child, uint32_t layerMask, bool relative) override;

    // Appends the wizard entries when the running product offers them.
    void addXYWizardMenu(QV_Menu::Menu* menu);
    void runXYWizard(int index);
    // Whether the product of that name offers the wizard.
    static bool productHasXYWizard(const char* productName);

    using Range = QV_PadGeometry::Range;
    Range xRange;
    float xValue = 0.0f;
    Range yRange;
    float yValue = 0.0f;
    int padNumber = -1;

private:
    // Where the last press was.
    vecT<float> mouseDownPoint{};
};
