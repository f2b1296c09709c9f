#pragma once
// The value field of the edit mode's inspector panes: one small box that shows a bound value (an int, a colour
// or graphic slot, a port's parameter, a text, one component of a colour, a layer or an attribute) and edits it
// by click, drag, wheel, double click or a popup menu. It holds no value of its own: what it edits belongs to
// whoever bound it, and a field whose bound object goes away falls back to unbound.
#include <string>
#include <vector>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Palette/QV_ColourComponentField.h"
#include "QV_View/Controls/Palette/QV_PaletteItem.h"

class QV_Colour;
class QV_EditMenuModules;
class QV_Graphic;


class QV_View_EditMenus : public QV_ViewControl, public iInternalPaletteDrag, public QV_ColourComponentField {
public:
    enum Mode : int32_t {
        kModeInt = 0,
        kModeColour = 1,
        kModeGraphic = 2,
        kModeParameter = 3,
        kModeText = 4,
        kModeColourComponent = 6,
        kModeLayer = 7,
        kModeAttribute = 8,
    };
    static constexpr int kChoiceCommand = 27;
    static constexpr int kDragStep = 5;
    static constexpr int kShownTextSize = 64;
    using NameCell = char[32];

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_EditMenus(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_EditMenus() override;

    virtual void bindAttribute(QV_ViewControl* control, const QV_View_Property& attribute);
    // `names` holds `nameCount` entries for the values minimum, minimum + 1, ...; a value past them shows "%d".
    virtual void bindInt(QV_ViewControl* owner, const char* label, int32_t* value, const NameCell* names,
                         int32_t nameCount, int32_t minimum, int32_t maximum);
    virtual void bindColour(QV_ViewControl* control, int32_t slot);
    void bindColourComponent(QV_ViewControl* owner, QV_Colour* colour, int32_t component) override;
    virtual void bindGraphic(QV_ViewControl* control, int32_t slot);
    virtual void bindParameter(QV_ViewControl* control, int32_t port);
    virtual void bindLayer(QV_ViewControl* control, int32_t layer);
    virtual void bindText(QV_ViewControl* owner, char* text, int32_t capacity, const char* label);
    // An inspector row: binds the inspected control's colour slot, graphic slot, port, property or name (index -1
    // of a slot kind shows "n/a").
    void inspect(InspectKind kind, QV_ViewControl* inspected, int index) override;
    virtual void updateText();
    virtual void applyValue();
    bool acceptsPaletteDrag(const char* dragType);
    void dropPaletteItem(QV_Colour* colour, const char* dragType);
    // Palette cells of kind "Colour" carry their colour as payload.
    bool acceptsDrop(const char* kind, vecT<float> point) override;
    void drop(void* payload, const char* kind, vecT<float> point) override;
    virtual void addChoiceItems();

    const char* getTypeName() const override { return "EditMenus"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
    }
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void timer() override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void draw(QV_Context* context) override;
    void copyStyleTo(QV_ViewControl* other) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool performEditMenu(vecT<float> point, bool open) override;

    // Every field bound to the object (a control, colour or graphic) falls back to unbound; called when the
    // object is destroyed so that no field keeps a pointer to it.
    static void unbindAll(const void* object);

    // The colour menu's order: which colours go where (names sorted without regard to case).
    struct ColourMenuOrder {
        std::vector<QV_Colour*> standard;
        std::vector<QV_Colour*> defaults;
        std::vector<QV_Colour*> others;
    };
    static ColourMenuOrder orderColours(std::vector<QV_Colour*> colours);
    // Component 0..7 of a colour, as the field shows it (0..255, hue in degrees), and writing it back.
    static float componentOf(const QV_Colour& colour, int32_t component);
    static void setComponent(QV_Colour& colour, int32_t component, float value);
    static int32_t componentMaximum(int32_t component) { return component == 5 ? 360 : 255; }

    // Copy and paste of the bound colour (mode 6): the hex text copied; paste from a clipboard text (six to nine
    // characters beginning with six hex digits), else the colour of the last copy.
    std::string copyColour();
    void pasteColour(const char* text);

    int32_t getMode() const { return mode_; }
    int32_t getShownValue() const { return shownValue_; }
    void setShownValue(int32_t value) { shownValue_ = value; }
    const char* getShownText() const { return shownText_; }
    int32_t getMinimum() const { return minimum_; }
    int32_t getMaximum() const { return maximum_; }
    int32_t getTextCapacity() const { return textLength_; }
    bool getIterate() const { return iterate_; }
    // The text drawn for the shown value in the modes that draw text ("%d" past the names list).
    std::string shownValueText() const;
    // Where the colour strip's marker starts (mode 6), from the inner rectangle.
    float markerX() const;
    // Where the value is drawn: the bounds, less a caption at the left.
    QV_Rect valueRect() const;

private:
    void unbind();
    bool hasNames() const { return !names_.empty(); }
    void openChoiceMenu(vecT<float> point);
    void openColourMenu(vecT<float> point);
    void openCopyMenu(vecT<float> point);
    // The menus of the bound control's slot or port; false when it has none or nothing was chosen.
    bool openGraphicMenu(vecT<float> point);
    bool openParameterMenu(vecT<float> point);
    // The module whose parameters the parameter menu lists.
    int parameterMenuModule(const QV_EditMenuModules& modules) const;
    void drawColourStrip(QV_Context* context, QV_Colour* textColour);
    float componentFraction() const;

    bool iterate_ = false;
    int32_t mode_ = kModeInt;
    QV_ViewControl* bound_ = nullptr;
    void* reference_ = nullptr;
    char* text_ = nullptr;
    int32_t textLength_ = 64;
    int32_t index_ = 0;
    int32_t* intValue_ = nullptr;
    float* floatValue_ = nullptr;
    int32_t hAlign_ = 1;
    int32_t vAlign_ = 1;
    float fontSize_ = 9.0f;
    float textOffset_ = -2.0f;
    int32_t minimum_ = 0;
    int32_t maximum_ = 16;
    int32_t shownValue_ = 0;
    char shownText_[kShownTextSize] = {};
    std::vector<std::string> names_;
    vecT<float> lastClick_{};
    QV_View_Property attribute_{};
    bool hsv_ = false;
    int32_t component_ = 0;
    bool announcing_ = false;
};
