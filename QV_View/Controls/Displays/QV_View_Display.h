#pragma once
// The value display: one integer parameter shown by the name of its value (a click steps it, opens the value menu
// or starts a vertical drag; the wheel steps through the allowed values), or the destination of a modulation-matrix
// slot shown by the target's name (a click draws a beam that is dropped on the control to modulate). A meter port
// can drive a graphic frame, and an attached pane follows the value with its layer. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_View/Controls/Text/QV_FontControl.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"

// The four script properties of a display's text ("displayTextAlignment", "displayTextVAlignment" with "%d",
// "displayTextSize", "displayTextVOffset" with "%f"): applied to the control; false for any other name.
bool QV_setDisplayTextProperty(QV_FontControl& control, const char* name, const char* value);

class QV_View_Display : public QV_FontControl {
public:
    enum Port { kIntegerPort = 0, kMeterPort = 1, kTargetPort = 2 };
    enum DragMode : int32_t { kDragAuto = 0, kDragForce = 1, kMenuForce = 2 };
    static constexpr int kNoDropValue = -10000;
    static constexpr int kUnassignIndex = 0xFFFF;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_Display(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_Display() override;

    const char* getTypeName() const override;
    void* getLocalValue(int port) override;
    bool isMidiLearnable() const override;
    int getAttributeNames(QV_View_Property* out) override;
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    const std::vector<std::string>* getValueNames(int port) override;
    QV_NamedEntryRegistry::Entry* getNamedValueList(int port) { return port == kIntegerPort ? namedList : nullptr; }
    void setParameterValue(int port, const void* value) override;
    void ParameterValueSet(int port, float* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool mouseEnter(vecT<float> point, uint32_t modifiers) override;
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool findModTargetForSource(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    void assignModSource(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    QV_ParameterInfo* getModTargetForDrop(int kind, const char* sourceName, QV_ModSourceRecord* source) override;
    void draw(QV_Context* context) override;
    void drawAsOverlay(QV_Context* context) override;
    bool overlayNeedsRedraw(const QV_Rect& area) override;
    void copyStyleTo(QV_ViewControl* other) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    void addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) override;
    bool hasClickAction() const override { return true; }

    // The action of every value entry: index counts from the minimum for an integer parameter, is a ParamID for a
    // target selector; `other` names another parameter (a matrix slot's option) set directly.
    void setValueIndex(int index, QV_ParameterInfo* other = nullptr);
    // Puts the integer options that follow a matrix slot's destination back to their defaults.
    void resetMatrixSlotDefaults();
    // The value a dropped source (kind 0, by name) or parameter (kind 4) selects; kNoDropValue for none.
    int findDropValue(int kind, const char* name, QV_ParameterInfo* parameter);
    // The beam's rectangle of this editor: replaced (includeSelf) or grown by the beam's current extent.
    void updateBeamRect(bool includeSelf);
    void drawBeamHead(QV_Context* context, vecT<float> point);
    // The rectangle the beam of this editor needs redrawn.
    QV_Rect getRedrawRect() const;
    // The control the beam of this editor would drop on; null for none.
    QV_ViewControl* getDropTarget() const;

    // Menus.
    void addValueMenu(QV_Menu::Menu* menu);
    void showContextValueMenu(vecT<float> point, uint32_t flags);
    bool addModMatrixOptions(QV_Menu::Menu* menu);
    void performContextMenu_Parameter(vecT<float> point, uint32_t flags);
    // The whole target-selector context menu, without opening it.
    void buildTargetMenu(QV_Menu::Menu* menu);
    void buildContextValueMenu(QV_Menu::Menu* menu);

    // The text of the port-0 value the hint shows.
    std::string getValueText();
    // The value's text by the converter the skin names for port 0 ("2 st", "Guide"), which the box and the hint
    // show in place of the engine's name; none without one.
    std::optional<std::string> skinConverterText();
    // The text drawn for the current value; empty when nothing is drawn.
    std::string getDrawnText(QV_Context* context, float width);
    // Whether the parameter allows value v (mask off, or bit v set; values outside 0..127 are not allowed while
    // the mask is on).
    static bool isAllowed(const QV_ParameterInfo* parameter, int v);

    bool iterate = false;
    bool invisibleDefault = false;
    bool beamActive = false;
    bool menuUpsideDown = false;
    bool sortMenu = false;
    bool onOffFeedback = false;
    int32_t dragMode = kDragAuto;
    float minimum = 0.0f;
    float maximum = 16.0f;
    float defaultValue = 0.0f;
    float value = 0.0f;
    std::vector<std::string> valueNames;
    QV_NamedEntryRegistry::Entry* namedList = nullptr;
    float meterValue = 0.0f;
    float meterMinimum = 0.0f;
    float meterMaximum = 0.0f;
    QV_ViewControl* clientPane = nullptr;
    vecT<float> beamAnchor{0.0f, 0.0f};
    int32_t normedMouseTravel = 0;
    int32_t inactiveValue = 0;
    uint8_t suspendedPanes[3] = {};
    int32_t filterMode = 0;
    int32_t moduleNameMode = 0;
    int32_t parameterNameMode = 1;
    int32_t textTruncMode = 0;
    float textTruncMargin = 8.0f;
    int32_t menuCompactMode = 0;

private:
    // A press that chose dragging over the menu sets it; a double click resets the value from then on.
    bool dragging = false;
    // Where the drag or the beam last took a step.
    vecT<float> lastPoint{0.0f, 0.0f};

    QV_ParameterInfo* integerParameter() const;
    QV_ParameterInfo* meterParameter() const;
    void postHint();
    // The pane shows the layer when it has one of that number and shows another now.
    bool showPaneLayer(int layer);
    void stepIterate();
    void sweepNeighbour(vecT<float> point);
    // The target text of a style-5 value.
    std::string targetText(QV_Context* context, float width);
    int drawIndex();
    void addTargets(QV_Menu::Menu* menu, int group, int current);
};
