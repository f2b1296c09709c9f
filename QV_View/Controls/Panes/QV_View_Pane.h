#pragma once
// The layered container of the editor: child controls on up to 32 named layers, one layer shown at a time. The
// shown layer follows a parameter on the "LayerMem" port (from any thread: other threads queue it in a lock-free
// ring that the timer drains), client controls, modifier keys, named selections and children that ask to be
// revealed. A pane can draw through an offscreen image (QV_View_Pane_Drawing.cpp), collapse its parent section,
// be dragged inside its parent or reordered inside a rack, and carries the editor-wide size, skin and gamma menu.
#include <cstdint>
#include <memory>
#include <optional>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Panes/QV_LayerRequestRing.h"

class QV_View_Surface;

class QV_View_Pane : public QV_ViewControl {
public:
    static constexpr int kMaxLayers = 32;
    static constexpr int kLayerNameSize = 32;
    static constexpr uint32_t kNoHighlight = 32;
    enum ModifierMode : uint32_t { kModifierNone = 0, kModifierAlt = 1, kModifierShift = 2, kModifierBoth = 3 };

    QV_View_Pane(QV_ControlHost* host, const QV_Rect& bounds);
    ~QV_View_Pane() override;
    static QV_ViewControl* create(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* createCollapsible(QV_ControlHost* host, const QV_Rect& bounds);
    static QV_ViewControl* createRounded(QV_ControlHost* host, const QV_Rect& bounds);

    // --- Control base.
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override;
    int getAttributeNames(QV_View_Property* out) override;
    const char* getTypeName() const override { return collapsible ? "CollPane" : "Pane"; }
    bool connectParameterPort(int port, QV_ParameterInfo* param) override;
    // Port 0 may be set on any thread: off the GUI thread only the ring is touched.
    void setParameterValue(int port, const void* value) override;
    void setGraphic(QV_Graphic* graphic, int32_t index) override;
    void timer() override;
    void draw(QV_Context* context) override;
    void drawEditOverlay(QV_Context* context) override;
    bool setVisible(bool visible, uint32_t layerMask, bool withSiblings) override;
    void revealChild(QV_ViewControl* child) override;
    QV_ViewControl* getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) override;
    void addControl(QV_ViewControl* child, uint32_t layerMask, bool relative) override;
    void showLayer(int layer) override { selectLayer(layer); }
    const char* getLayerName(int layer) override;
    void createLayer(const char* name) override;
    // In edit mode the pane's name is edited in place.
    void doubleClick(vecT<float> point, uint32_t modifiers) override;
    bool mouseDown(vecT<float> point, uint32_t modifiers) override;
    bool mouseDrag(vecT<float> point, uint32_t modifiers) override;
    void mouseUp(vecT<float> point, uint32_t modifiers) override;
    void mouseWheelBegin() override;
    void mouseWheelEnd() override;
    QV_ViewControl* getWheelTarget() override;
    // The copy takes the layers with their names and graphics, RackMember and collapsibility, and shows its last
    // layer.
    QV_ViewControl* clone(bool withSiblings, QV_ViewControl* parent, float dx, float dy) override;
    void outputControl(FILE* file) override;
    void setProperty(const char* name, int32_t id, const char* value) override;
    bool performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) override;
    bool performEditMenu(vecT<float> point, bool open) override;

    // --- Drawing (QV_View_Pane_Drawing.cpp).
    void paintInRect(QV_Context* context, const QV_Rect& clip, bool drawSelf, bool drawOverlays,
                     bool withSiblings) override;
    void drawAsOverlay(QV_Context* context) override;
    void paintAsOverlay(QV_Context* context, const QV_Rect& clip);
    bool coversRect(const QV_Rect& rect);
    QV_Context* getOffscreenContext() override { return offscreen_.get(); }
    void boundsChanged() override;
    virtual void addOffScreenContext();

    // --- Layers.
    virtual void setCollapsible();
    virtual void setLayerName(int layer, const char* name);
    // Sends the layer to a "LayerMem" parameter that is not read by the pane itself, then shows it.
    void selectLayer(int layer);
    void addLayer();
    // The one place where the shown layer changes; out of range shows layer 0.
    void switchToLayer(int layer);
    void setPaneVisible(bool visible, uint32_t layerMask);
    void handleAltKey(int state);
    void handleShiftKey(int state);
    void installModifierHandlers();
    // The rounded-up layer of a value read from the "LayerMem" parameter.
    static int roundLayer(float value);
    bool isHighlighted() const { return highlight < kNoHighlight; }

    // Fields of the pane; the named ones are published as attributes.
    char layerNames[kMaxLayers][kLayerNameSize] = {};
    QV_Graphic* layerGraphics[kMaxLayers] = {};
    uint32_t highlight = kNoHighlight;
    bool visibleRequest = false;
    float Radius = 12.0f;
    float Inset = 0.0f;
    int32_t BlendMode = 1;
    bool movable = false;
    bool hideOnInit = false;
    bool isAboveOverlays = false;
    bool RackMember = false;
    bool collapsible = false;
    bool collapsed = false;
    bool clickThrough = false;
    bool useOffscreen = false;
    bool offscreenValid = false;
    bool keepOffscreenCached = true;
    bool filtersOnBackground = true;
    int32_t lastZLayer = 0;
    bool drawingAsOverlay = false;
    bool disableStandardMenu = false;
    std::optional<int> lastPolledLayer;
    int32_t ModifierMode = kModifierNone;
    // How often the children were painted through the pane (the offscreen cache skips them).
    int childPaints = 0;

protected:
    // Collapses or expands by the name of the layer, resizing the parent section (5-pixel rule).
    void applyCollapse(int layer);
    // The name cut to 31 bytes at a UTF-8 boundary; the layer must be in range.
    void storeLayerName(int layer, const char* name);
    bool hasLayerParameter(bool readBySelf) const;
    // Whether the control lies in this pane's subtree (the pane included).
    bool contains(const QV_ViewControl* control) const;
    void embed(QV_ViewControl* control, uint32_t layerMask);
    void handleNamedSelection(int32_t argument, const char* text);
    void handleReveal(QV_ViewControl* child);
    void checkModifierMode(int which);
    void enumerateChildren();
    void integerizeChildren();
    void openContextMenu(vecT<float> point, uint32_t modifiers);
    bool performContextMenuCommand(int command, int item, QV_MenuItemRecord* record);
    // A rack member chosen for another module takes its name and asks the rack (its parent) to place it.
    void reassignRackMember(int moduleId);
    void compositeOffscreen(QV_Context* screen);
    void paintOffscreen(QV_Context* context, bool drawSelf, bool drawOverlays);

    std::unique_ptr<QV_Context> offscreen_;
    std::unique_ptr<QV_LayerRequestRing> ring_;
    int altListener_ = 0;
    int shiftListener_ = 0;
    // The drag of a movable pane: where it started and the bounds then.
    vecT<float> dragStart_{};
    QV_Rect dragStartRect_{};

private:
    // The pointer gesture under way, the control's own: only its handlers read and change it.
    bool parentTookClick = false;
};
