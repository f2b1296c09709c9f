/*
 * Keeps three things in step: the grid records that come in through the ports, the categories
 * derived from them, and the child controls that show them. Incoming values and messages mostly
 * just set needsRebuild or parameterChanged, and layoutPass acts on these later. The listener and
 * mouse delegate bases let headers and buttons report back to the selector, and Delegate carries
 * the outcome to the owner. The delegate is kept as a bare pointer, so it has to stay alive for as
 * long as it is set.
 */
#pragma once
// The panel from which the user picks an engine module for a cell of the module grid: one button per module,
// grouped under collapsible headers by the module's display group. It slides in from the right inside a scroll
// view when the grid opens it and reports the choice to its delegate (the grid), which also paints every button's
// face. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/ModuleGrid/QV_GridStructure.h"
#include "QV_View/Input/QV_ControlDelegates.h"
#include "QV_View/Layout/QV_Layout.h"

class QV_View_Header;
struct QV_ModuleInfo;
namespace QV_StateButton {
class Control;
}
namespace QV_Layout {
class Stack;
class LineFlow;
}  // namespace QV_Layout

class QV_View_ModuleSelector : public QV_ViewControl,
                               public QV_Layout::ResizeSetable,
                               public QV_Layout::PassClient,
                               public QV_EnflateListener,
                               public QV_View_MouseDelegate {
public:
    class Delegate {
    public:
        // -1: the user dismissed the selector. The delegate closes the selector itself.
        virtual void moduleChosen(int moduleIndex) = 0;
        virtual void drawModuleButton(QV_Context* context, const QV_Rect* bounds, int moduleIndex) = 0;

    protected:
        // Protected and not virtual, so a delegate cannot be deleted through this type; the
        // selector does not own it.
        ~Delegate() = default;
    };
    // The name keeps the spelling of the groups text, and only the header's title is put in upper
    // case. The header is null until createCategory sets it, and modules points to records
    // obtained from the engine.
    struct Category {
        std::string name;
        QV_View_Header* header = nullptr;
        std::vector<const QV_ModuleInfo*> modules;
    };
    // Only kOpen lets a release on a button report a choice, and kClosed makes setVisible do
    // nothing.
    enum State : int32_t { kClosed = 0, kOpen = 1, kDragSource = 2 };
    enum Port : int { kStructurePort = 0, kGroupsPort = 1, kDefaultPort = 2 };
    // The value selects the button's colours: each state has three slots in a row from slot 6, so
    // the order here has to match the colour table.
    enum ButtonState : int { kInUse = 0, kAvailable = 1, kDragLook = 2 };

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_View_ModuleSelector(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_ModuleSelector() override;

    void setDelegate(Delegate* value) { delegate = value; }
    Delegate* getDelegate() const { return delegate; }
    void showAnimated();
    void hideAnimated();
    // Changes only the list of categories. buildContent makes controls from that list, so this has
    // to run first.
    void rebuildCategories();
    void buildContent();
    void updateModuleStates();
    void initializeContent();
    void applyStyleAttributes();
    // The view manager's layout pass over its clients.
    void layoutPass() override;
    QV_StateButton::Control* findButton(const std::string& name) const;

    const char* getTypeName() const override { return "ModuleSelector"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    void setParameterValue(int port, const void* value) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    // A double click on the panel counts as one more press and so reports a dismissal again.
    void doubleClick(vecT<float> point, uint32_t modifiers) override { mouseDown(point, modifiers); }
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
        return false;
    }
    void mouseUp(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
    }
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    void draw(QV_Context* context) override;
    void paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                     bool withSiblings) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    bool performEditMenu(vecT<float> point, bool open) override;

    void enflateChanged(QV_View_Header* header) override;
    bool mouseDelegate_mouseDown(QV_ViewControl* control, vecT<float> point, uint32_t modifiers) override;
    void mouseDelegate_mouseUp(QV_ViewControl* control, vecT<float> point) override;
    bool mouseDelegate_mouseWheel(QV_ViewControl* control, float dx, float dy, uint32_t modifiers,
                                  int32_t momentum) override;

    float lineHeight = 16.0f;
    float separatorLineSize = 1.0f;
    float itemSpacing = 4.0f;
    float textMarginH = 2.0f;
    float textMarginV = 2.0f;
    float moduleButtonWidth = 56.0f;
    float moduleButtonHeight = 14.0f;
    float moduleFontSize = 9.0f;
    float moduleFontVOffset = -2.0f;
    float layoutMarginH = 0.0f;
    float layoutMarginV = 0.0f;
    float stackSpacing = 0.0f;
    int32_t lineAlign = 0;
    int32_t headerAlignment = 0;
    int32_t trianglePosition = 0;
    float headerFontSize = 10.0f;
    float headerFontVOffset = -2.0f;
    float headerLineSize = 1.0f;
    float contentFontSize = 10.0f;
    // Stays set until layoutPass finds a draw context, so a request made too early is not lost.
    bool needsRebuild = false;
    bool parameterChanged = false;
    // The visibility found at the last layer message, kept so that the next one can tell whether
    // anything changed.
    bool wasVisible = false;
    int32_t displayState = kClosed;
    GridStructure currentStructure{};
    // A column count of 0 means that no default has arrived. The first valid record fills it, and
    // later ones do not replace it.
    GridStructure defaultStructure{};
    std::vector<Category> categories;
    // Keyed by short name. The pointers refer to controls that hang in the tree, and nothing is
    // deleted through this map.
    std::map<std::string, QV_StateButton::Control*> moduleButtons;
    Delegate* delegate = nullptr;

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    QV_StateButton::Control* pressedButton = nullptr;
    vecT<float> pressPoint{0.0f, 0.0f};

    void createCategory(Category& category);
    QV_View_Header* createCategoryHeader(const Category& category);
    QV_Layout::LineFlow* createCategoryLineFlow(const Category& category);
    QV_StateButton::Control* createModuleButton(const std::string& shortName, int moduleIndex);
    void setupModuleButton(QV_StateButton::Control* button);
    void styleHeader(QV_View_Header* header);
    void styleFlow(QV_Layout::LineFlow* flow);
    QV_Layout::Stack* stack() const;
    bool contextReady() const;
    void runStackLayout();
    bool copyStructure(int port, const void* value, GridStructure& into);
    bool openPresetMenu(QV_StateButton::Control* button, vecT<float> point, uint32_t modifiers);
};
