#pragma once
// A strip of buttons, one per layer, that picks the shown layer of up to eight client panes; without a pane it
// sets its integer parameter to the value a button stands for. It can step through the layers with the wheel, lay
// its buttons out vertically, hide the selected layer's button, carry custom button texts and (horizontally)
// custom widths and text offsets edited in edit mode, and remembers a default view (a layer name) in the editor
// preferences. GUI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "QV_View/Controls/Text/QV_FontControl.h"

class QV_View_LayerSelector : public QV_FontControl {
public:
    static constexpr int kMaxPanes = 8;
    static constexpr int kTextSize = 32;
    static constexpr float kMinimumButtonWidth = 32.0f;
    // The low half of the edit menu's own entries, and its attach entries.
    static constexpr int kToggleCommand = 5;
    static constexpr int kAttachCommand = 16;

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_LayerSelector(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_LayerSelector() override;

    // --- The control base.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override { return "LayerSelector"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    void setParameterValue(int port, const void* value) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override { mouseDown(point, modifiers); }
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    // Nothing to do on the ticks: the timer leaves the editor's schedule until something wakes it.
    void timer() override { sleepTimer(); }
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool performEditMenu(vecT<float> point, bool open) override;

    // --- The selector's own.
    // Selects the first pane's layer of that name (and sends its index); false without a pane or a match.
    virtual bool selectLayerByName(const char* name);
    // Slot 1..7 while slot 0 is filled: stored there. Null: every slot emptied. An attached pane: detached.
    // Otherwise the first empty slot (nothing when all are full).
    virtual void attachPane(QV_ViewControl* pane, int slot);
    virtual bool isThroughMidiLearn() const { return throughMidiLearn; }

    // The layer count n: the first pane's, else the bound parameter's range, else 1.
    int getLayerCount();
    // n - 1 with skip selected and more than one layer, else n.
    int getButtonCount();
    void layoutButtons();
    // The first button rectangle that holds the point (edges included); -1 when none does.
    int buttonAt(vecT<float> point) const;
    // The first pane's current layer name becomes the default view.
    void storeDefaultView();
    QV_ViewControl* getPane(int slot) const { return slot >= 0 && slot < kMaxPanes ? panes[slot] : nullptr; }

    float firstValue = 0.0f;
    float lastValue = 16.0f;
    float parameterDefault = 0.0f;
    float currentValue = 0.0f;
    bool defaultViewParameter = false;
    bool skipSelected = false;
    bool vertical = false;
    bool scrolling = false;
    bool throughMidiLearn = false;
    bool alwaysSyncToPrefs = false;
    bool groupUp = false;
    bool customSpacing = false;
    float minimumButtonWidth = kMinimumButtonWidth;
    std::vector<std::string> valueTexts;
    std::vector<std::string> customTexts;
    std::vector<QV_Rect> buttonRects;
    std::vector<float> textOffsets;

private:
    // A parameter is bound whose -1 does not stand for the default view: then the panes follow the parameter.
    bool boundWithoutDefaultView() { return getParamInfo(0) && !defaultViewParameter; }
    // The layer the current value stands for.
    int valueLayer() const;
    // Every attached pane shows the layer, each followed by the layer's value sent to a bound parameter.
    void selectInPanes(int layer);
    void evenLayout(int buttons, const QV_Rect& inner);
    // The text of button i as drawing shows it (custom text, layer name, value text); empty when none.
    std::string buttonText(int index);
    // The wheel over a button in edit mode: Shift moves its text, else its right border moves (the delta is left
    // as applied). False when the wheel ends there.
    bool editCustomSpacing(float* delta, uint32_t modifiers);
    bool inEditMode() const { return (getEditFlags() & kEditable) != 0; }
    QV_Rect innerRect() const;

    QV_ViewControl* panes[kMaxPanes] = {};
    // The custom text the in-place text input edits.
    char editedText[kTextSize] = {};
    int editedIndex = -1;
};
