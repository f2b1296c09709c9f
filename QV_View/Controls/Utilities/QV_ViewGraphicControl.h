#pragma once
// An edit-mode design surface for graphic stacks: shows one stack, lets the pointer move and resize its visible
// elements, and edits the stack's bounds and paint value (the top strip) and the current element's properties
// (the bottom strip) by dragging or wheeling over their cells. Its context menu makes stacks, folders, filters
// and image elements; an attached node view shows the stack's tree. The stack belongs to the editor's graphics
// and the node view to the control tree: both are checked before every use, never owned.
#include <cstdint>
#include <memory>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Graphics/QV_ViewNode.h"

class QV_View_NodeView;
class QV_View_StackElement;
class QV_View_StackGraphic;

class QV_ViewGraphicControl : public QV_ViewControl, public iView_StackController {
public:
    enum DragMode : int32_t { kElementCell = 0, kMove = 1, kResize = 2, kUniformResize = 3, kOwnCell = 4 };
    enum OwnCell : int { kCellX = 0, kCellY, kCellW, kCellH, kCellValue, kOwnCellCount };
    static constexpr int kPreviewCount = 10;
    static constexpr float kStripHeight = 40.0f;
    // Resizing never shrinks the narrowest (lowest) element below this.
    static constexpr float kMinimumSide = 10.0f;
    static constexpr int kElementKindCount = 10;
    // Menu command words: item << 16 | kind.
    static constexpr int32_t kGraphicKind = 4;
    static constexpr int32_t kCommandKind = 5;
    static constexpr int32_t kAttachNodeViewKind = 16;
    static constexpr int32_t kNewStackItem = 500;
    static constexpr int32_t kNewFolderItem = 501;
    static constexpr int32_t kChooseStackItem = 502;
    static constexpr int32_t kAddElementItem = 503;
    // The graphic slot an "Add Graphic" choice fills while there is no stack.
    static constexpr int32_t kEditImageSlot = 1;

    struct Preview {
        const char* name;
        float minimum, maximum, step;
    };
    static const Preview kPreviews[kPreviewCount];
    static const char* const kElementKinds[kElementKindCount];

    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    QV_ViewGraphicControl(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_ViewGraphicControl() override;

    const char* getTypeName() const override { return "GraphicControl"; }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    void boundsChanged() override;
    void draw(QV_Context* context) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override {
        (void)point;
        (void)modifiers;
    }
    bool mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) override;
    bool performEditMenu(vecT<float> point, bool open) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    void outputControl(FILE* file) override;
    void outputProperties(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;

    virtual void updateStackProperties();
    virtual void drawStackProperties(QV_Context* context);
    virtual void drawElementProperties(QV_Context* context);
    void StackHasChanged() override;

    // The stack while the editor still holds it; a stack the editor dropped is forgotten here.
    QV_View_StackGraphic* getStack();
    void setStack(QV_View_StackGraphic* stack);
    // The node view while it is still in the control tree.
    QV_View_NodeView* getClientNodeView();
    void setClientNodeView(QV_View_NodeView* nodeView);
    // The current element's property cells (none without one); refreshed from the stack on every call.
    int elementCells(QV_View_Property** cells);
    QV_View_Property& ownCell(int index) { return ownCells_[index]; }
    const QV_Rect& getStackBounds() const { return stackBounds_; }
    // Changes a cell by d steps: switches turn on for d > 0, numbers stay within the cell's range.
    static void changeCell(QV_View_Property& cell, float d);
    // The cell name and value texts as the strips show them.
    static void formatCellValue(const QV_View_Property& cell, char* out, int size);

    float previews[kPreviewCount] = {1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 2.0f, 2.0f, 0.0f, 1.0f, 1.0f};
    int32_t filterIndex = 2;
    int32_t blendMode = 1;
    int32_t wheelParameter = 0;
    float opacity = 0.0f;

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    int32_t dragMode = kMove;
    int32_t draggedOwnCell = -1;
    int32_t draggedElementCell = -1;

    // Elements that drags move and resize: images and filters whose branch is shown; folders carry their children
    // along by themselves, so they are never moved a second time.
    template <typename Visit>
    void forEachMovable(Visit&& visit);
    void moveElements(float dx, float dy);
    // Resizes every movable element, a shrink limited by the narrowest and lowest one; keepCentre moves each by
    // half the change the other way.
    void resizeElements(float dw, float dh, bool keepCentre);
    // The offscreen context at the control's size in device pixels.
    void fitOffscreen();
    // The rect stacks are painted in: the control's size at the origin.
    QV_Rect stackRect() const;
    // Puts a new element under the stack's root (before the selected one), listening to this control, shown.
    void adoptElement(QV_View_StackElement* element);
    void addGraphicElement(QV_Graphic* graphic);
    void showStack(QV_View_StackGraphic* stack);
    int cellAt(vecT<float> point, int count) const;
    void drawStrip(QV_Context* context, QV_View_Property* cells, int count, float top);

    QV_View_StackGraphic* stack_ = nullptr;
    QV_View_NodeView* clientNodeView_ = nullptr;
    vecT<float> pressPoint_{};
    vecT<float> lastPoint_{};
    std::unique_ptr<QV_Context> offscreen_;
    QV_View_Property ownCells_[kOwnCellCount];
    QV_View_Property elementCells_[iView_PropertyInterface::kMaxProperties];
    QV_Rect stackBounds_{};
};
