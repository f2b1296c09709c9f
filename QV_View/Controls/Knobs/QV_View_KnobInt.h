#pragma once
// The rotary switch ("Rotary Switch"): a stepped knob for integer parameters. Drags move it by whole values at a
// fixed number of pixels per value, the wheel steps it by one, a right click offers the value names, and every
// change shows module, name and value text in the info display.
#include <cstdint>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_KnobInt : public QV_ViewControl {
public:
    enum Port : int { kValuePort = 0, kModTargetPort = 1 };
    // The largest span (values - 1) whose names the right-click menu lists.
    static constexpr int kMaxMenuSpan = 39;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_KnobInt(QV_ControlHost* host, const QV_Rect& bounds);

    const char* getTypeName() const override { return "Rotary Switch"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void ParameterValueSet(int port, float* value) override;
    void addControl(QV_ViewControl* child, uint32_t layerMask, bool relative) override;
    void draw(QV_Context* context) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float>, uint32_t) override {}
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    QV_ParameterInfo* getModTargetForDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool isRound() const override { return true; }
    bool isMidiLearnable() const override { return true; }

    // Adds the value names to the menu; false without a Knob Value parameter.
    bool addValueMenu(QV_Menu::Menu* menu);
    int showValueMenu(vecT<float> point, uint32_t flags);
    // The right-click menu's entries: the value list (spans up to kMaxMenuSpan) and the parameter entries.
    void buildValueMenu(QV_Menu::Menu* model);
    // The frame value the graphics show.
    float frameValue() const;

    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t defaultValue = 50;
    int32_t current = 0;
    std::vector<std::string> names;

    int32_t foreGroundBlend = 0;
    int32_t pointerBlend = 0;
    int32_t constSteps = 1;
    int32_t stepSize = 40;
    float angleValue1 = 0.0f;
    float angleValueN = 100.0f;

private:
    // Drag state, from a mouse-down to the next.
    float originX = 0.0f;
    float originY = 0.0f;
    float lastX = 0.0f;
    float lastY = 0.0f;
    int32_t valueAtMouseDown = 0;

    int32_t span() const { return maximum > minimum ? maximum - minimum : 1; }
    void fillInfoRecord();
    // The drag formula at the last position from the value at mouse-down.
    void dragTo(vecT<float> point);
};
