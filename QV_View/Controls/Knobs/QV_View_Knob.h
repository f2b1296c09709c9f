#pragma once
// The editor's rotary value control ("Knob"): turns one continuous parameter by vertical travel, the wheel, the
// pointer's angle around its centre or typed entry, and shows it with up to four stacked graphics. An optional
// list parameter names the knob through its child label (its "none" entry makes the knob offer the list), an
// optional on/off parameter makes it inactive. The matrix spot and ring come from the modulation client.
#include <cstdint>
#include <string>
#include <vector>

#include "QV_View/Controls/Knobs/QV_IDraw.h"
#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"
#include "QV_View/Controls/Modulation/QV_View_ModClient.h"

class QV_View_Knob : public QV_View_ModClient, public QV_IDraw<QV_View_Knob> {
public:
    enum Port : int { kValuePort = 0, kMenuPort = 1, kActivePort = 2 };
    enum Graphic : int { kBackground = 0, kForeground = 1, kPointer = 2, kInactiveForeground = 3 };
    // Codes of the knob's own edit-menu entries.
    static constexpr int32_t kTouchSelectCode = 0x10005;
    static constexpr int32_t kValueToPointerSizeCode = 0x70005;
    static constexpr int32_t kValueToStringCode = 16;
    static constexpr int kMaxRingPoints = 200;

    struct ModRing {
        float depth = 0.0f;  // percent
        float radius = 95.0f;
        float width = 4.0f;
        float range = 150.0f;
        QV_Colour* outer = nullptr;
        QV_Colour* inner = nullptr;
    };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Knob(QV_ControlHost* host, const QV_Rect& bounds);

    // Draws a modulation ring for a value of the parameter inside the bounds; allocates nothing.
    static void paintModRing(QV_Context* context, const QV_Rect& bounds, const QV_ParameterInfo* parameter,
                             const ModRing& ring, float value);
    void drawModulationDepth(QV_Context* context, int mode, QV_Colour* beamColour, QV_Colour* highlightColour,
                             float depth) override;

    const char* getTypeName() const override { return "Knob"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void addControl(QV_ViewControl* child, uint32_t layerMask, bool relative) override;
    void draw(QV_Context* context) override;
    QV_ViewControl* getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void mouseWheelBegin() override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void mouseLeave() override {}
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }
    bool wantsValueHint() override;
    bool isRound() const override { return true; }
    bool isMidiLearnable() const override { return true; }
    // MIDI learn and modulation-source drops consider the Knob Value port alone.
    void getEditableParameters(std::vector<QV_ParameterInfo*>& out) override;
    bool findModTargetForSource(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    bool acceptsModSourceDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    void assignModSource(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    QV_ParameterInfo* getModTargetForDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    // The value at an angle of the point around the centre (300 degrees of sweep, the gap at the bottom).
    float angleToValue(vecT<float> point) const;
    // The angle of step 8 in degrees, before the gap handling: 0 at 30 degrees left of straight down.
    float pointAngle(vecT<float> point) const;
    // The position 0..1 the graphics show.
    float displayPosition() const;
    // The coarse step the range gives.
    static float stepForRange(float range);

    // Value record of the Knob Value port.
    float minimum = 0.0f;
    float maximum = 100.0f;
    float defaultValue = 50.0f;
    float current = 50.0f;
    float step = 1.0f;
    bool active = true;
    QV_KnobMenuEntry::State menu;

    // Style.
    int32_t foreGroundBlend = 0;
    int32_t pointerBlend = 0;
    bool pointerNeedsRotation = true;
    bool backgroundNeedsValue = false;
    float customScale = 0.0f;
    float customSnap = 0.0f;
    float radialExtent = 0.0f;
    float quantizeStep = 0.0f;
    bool useModulo = false;
    int32_t normedMouseTravel = 0;
    float pointerSize = 10.0f;
    float pointerRadius = 50.0f;
    bool touchSelect = true;
    ModRing ring;

private:
    // Drag state; the limit marker and the snap-hold counter outlive a drag.
    float valueAtMouseDown = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    float lastX = 0.0f;
    float lastY = 0.0f;
    float anchorY = 0.0f;
    int limitMarker = 0;
    bool fineDrag = false;
    // Per knob, so that knobs of two editors never see each other's drag.
    bool angleDrag = false;
    uint8_t snapHold = 0;
    float wheelSumX = 0.0f;
    float wheelSumY = 0.0f;

    // Q of the algorithms: the quantize step, 0 while it is a modulo period.
    float quantizeQ() const { return useModulo ? 0.0f : quantizeStep; }
    float range() const { return maximum - minimum; }
    void sendValue(float value);
    void paintGraphic(QV_Context* context, int slot, const QV_Rect& rect, float value, int32_t blend);
    bool outsideCircle(vecT<float> point, float radius) const;
    int performContextMenu_withMenuInfo(vecT<float> point, unsigned flags, QV_ParameterInfo* menuParameter);
    int showModulationMenu(vecT<float> point, unsigned flags);
    // The edit-menu action of a code; false for a code that is not the knob's.
    bool performKnobEditCode(int32_t code);
    // Runs the control base's drop handling with the Menu and Active ports out of its sight.
    template <typename Call>
    auto withValuePortOnly(Call call) {
        const uint8_t saved = numPorts_;
        numPorts_ = 1;
        auto result = call();
        numPorts_ = saved;
        return result;
    }
};
