#pragma once
// The base of every control of the editor's tree: its bounds, edit flags, layers and colour slots. This holds only
// what the view manager itself calls; the control classes grow it.
#include <array>
#include <cstdint>

#include "QV_View/QV_GuiObject.h"
#include "QV_View/QV_Rect.h"

class QV_Colour;
class QV_Context;

class QV_ViewControl : public QV_GuiObject {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t kEditSelected = 0x100000;
    static constexpr uint32_t kEditNotSelectable = 0x20000 | 0x40000;
    static constexpr uint32_t kEditable = 0x10000;
    static constexpr int kColourSlots = 8;

    QV_ViewControl(QV_ViewMan* viewMan, const QV_Rect& bounds) : QV_GuiObject(viewMan), bounds_(bounds) {}

    const QV_Rect& getBounds() const { return bounds_; }
    void setBounds(const QV_Rect& bounds) { bounds_ = bounds; }
    uint32_t getEditFlags() const { return editFlags_; }
    void setEditFlags(uint32_t flags) { editFlags_ = flags; }
    int32_t getDrawLayer() const { return drawLayer_; }
    bool isVisible() const { return visible_; }
    QV_Colour* getColour(int index) const { return (index >= 0 && index < kColourSlots) ? colours_[index] : nullptr; }

    // Overrides: the object may be changed in the editor.
    virtual bool isMutable() const { return true; }
    // Overrides that paint into a context of their own (panes) hand it out; filter controls work on it.
    virtual QV_Context* getOffscreenContext() { return nullptr; }
    // Overrides invalidate the control's visible area for the next redraw.
    virtual void redraw() {}
    // Overrides remove the control's preference listeners, with recursive those of its children too.
    virtual void unregisterPreferenceListeners(bool recursive) { (void)recursive; }
    // Overrides rebuild the edit selection chain over the control, its subtree and its following siblings.
    virtual void collectSelection(QV_ViewControl** tail, QV_ViewControl* mark, bool inSelected, bool clearAll) {
        (void)tail;
        (void)mark;
        (void)inSelected;
        (void)clearAll;
    }
    // Overrides apply one PROPERTY line of a GUI script.
    virtual void setProperty(const char* name, int32_t id, const char* value) {
        (void)name;
        (void)id;
        (void)value;
    }
    virtual void setEditable(bool editable) { editFlags_ = editable ? (editFlags_ | kEditable) : (editFlags_ & ~kEditable); }
    virtual void setColour(QV_Colour* colour, int32_t index) {
        if (index >= 0 && index < kColourSlots) colours_[index] = colour;
    }
    virtual void setDrawLayer(int32_t layer) { drawLayer_ = layer; }
    // Overrides must store the visibility for the layers in the mask and pass it on to the children.
    virtual bool setVisible(bool visible, uint32_t layerMask, bool alsoFollowingSiblings) {
        (void)alsoFollowingSiblings;
        if ((layerMask & layerMask_) != 0) visible_ = visible;
        return true;
    }
    // Appends the child as the last child, placed relative to this control when asked.
    virtual void addControl(QV_ViewControl* child, uint32_t layerMask, bool relative) {
        if (relative) {
            QV_Rect bounds = child->getBounds();
            bounds.x += bounds_.x;
            bounds.y += bounds_.y;
            child->setBounds(bounds);
        }
        child->layerMask_ = layerMask;
        add(child);
    }

protected:
    QV_Rect bounds_;
    uint32_t editFlags_ = 0;
    uint32_t layerMask_ = kAllLayers;
    int32_t drawLayer_ = 0;
    bool visible_ = true;
    std::array<QV_Colour*, kColourSlots> colours_{};
};
