#pragma once
// The elements of a graphic stack: folders, which collect their children in an offscreen layer of their own, and
// image elements, which show a graphic of the editor. Every element has bounds, an opacity, a blend mode, a name,
// a selected and a hidden flag. Each element owns its first child and its next sibling (the tree's rule), and a
// folder owns its layer.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Graphics/QV_ViewNode.h"

class QV_View_StackElement : public QV_ViewNode, public iView_PropertyInterface {
public:
    static constexpr int kNameSize = 32;

    QV_View_StackElement();
    ~QV_View_StackElement() override;

    const char* getName() const override { return name_; }

    bool isListed() override { return true; }
    bool isSelected() override { return selected_; }
    // Selecting deselects every selected ancestor and descendant first, so that a selection never holds an
    // element together with one of its relatives.
    void setSelected(bool selected) override;
    void deselectAll() override;
    bool isHidden() override { return hidden_; }
    void setHidden(bool hidden) override;
    QV_Graphic* getIcon() override { return nullptr; }
    QV_Graphic* getSecondIcon() override { return nullptr; }
    QV_Rect& getBounds() override { return bounds_; }
    void invalidate() override {}
    bool isExpandable() override { return false; }
    bool isCollapsed() override { return false; }
    void setCollapsed(bool) override {}
    void notifyChanged() override;
    bool keepsRelativesSelected() override { return false; }
    bool isRenamable() override { return false; }
    void setName(const char* text) override;
    void moveBy(float dx, float dy) override;
    // Neither side drops below 1.
    void resizeBy(float dw, float dh) override;
    void paint(QV_Context* target, float value) override;
    bool isFolder() override { return false; }
    bool isImage() override { return false; }
    void prepare(QV_GuiObjectHost*, const QV_Rect&) override {}
    void setListener(iView_StackController* listener) override { listener_ = listener; }

    int getProperties(QV_View_Property* out) override { return getAttributeNames(out); }
    // "Opacity", "Blendmode" and "Name".
    virtual int getAttributeNames(QV_View_Property* out);
    // The element's lines of the stack's second script pass, with `id` as its number.
    virtual void writeProperties(FILE* file, const char* graphicName, int id);

    float getOpacity() const { return opacity_; }
    void setOpacity(float opacity) { opacity_ = opacity; }
    int32_t getBlendMode() const { return blendMode_; }
    void setBlendMode(int32_t mode) { blendMode_ = mode; }
    int32_t getCreationId() const { return creationId_; }
    void setCreationId(int32_t id) { creationId_ = id; }
    iView_StackController* getListener() const { return listener_; }

    QV_View_StackElement* getParentElement() const { return static_cast<QV_View_StackElement*>(parent); }
    QV_View_StackElement* getFirstChildElement() const { return static_cast<QV_View_StackElement*>(firstChild); }
    QV_View_StackElement* getNextElement() const { return static_cast<QV_View_StackElement*>(next); }
    // Whether `other` is this element or lies in its subtree.
    bool contains(const QV_View_StackElement* other) const;

protected:
    // The creation word of the element's first script line.
    virtual const char* getCreationWord() const = 0;
    void paintNextSibling(QV_Context* target, float value);

    QV_Rect bounds_{0.0f, 0.0f, 100.0f, 100.0f};
    iView_StackController* listener_ = nullptr;
    float opacity_ = 100.0f;
    int32_t blendMode_ = 1;
    int32_t creationId_ = 0;
    bool selected_ = false;
    bool hidden_ = false;
    char name_[kNameSize] = {};
};

class QV_View_StackFolder : public QV_View_StackElement {
public:
    // Layers beyond this many pixels a side are refused.
    static constexpr int kMaxLayerSide = 8192;

    QV_View_StackFolder();
    ~QV_View_StackFolder() override;

    bool isExpandable() override { return true; }
    bool isCollapsed() override { return collapsed_; }
    void setCollapsed(bool collapsed) override { collapsed_ = collapsed; }
    bool isRenamable() override { return true; }
    // The children move and resize; the folder's own bounds stay.
    void moveBy(float dx, float dy) override;
    void resizeBy(float dw, float dh) override;
    // Paints the children into the layer, then, with a target, the faded layer into it with the blend mode.
    void paint(QV_Context* target, float value) override;
    bool isFolder() override { return true; }
    // Makes (once) and clears the layer at the stack's size times the GUI scale; the folder covers the stack.
    void prepare(QV_GuiObjectHost* host, const QV_Rect& rect) override;

    QV_Context* getLayer() const { return layer_.get(); }

protected:
    const char* getCreationWord() const override { return "Folder"; }

private:
    std::unique_ptr<QV_Context> layer_;
    bool collapsed_ = false;
};

class QV_View_StackImage : public QV_View_StackElement {
public:
    QV_View_StackImage() = default;

    bool isImage() override { return true; }
    void paint(QV_Context* target, float value) override;
    // Its own three, then those of its graphic.
    int getAttributeNames(QV_View_Property* out) override;
    // With a rect the element takes the graphic's size, centred in the rect; the element takes the graphic's name.
    // A null graphic is stored and leaves the name.
    void setGraphic(QV_Graphic* graphic, const QV_Rect* rect);
    QV_Graphic* getGraphic() const { return graphic_; }

protected:
    const char* getCreationWord() const override { return "Image"; }

private:
    QV_Graphic* graphic_ = nullptr;
};

// Draws into a target: a software target takes device pixels, a host target view units.
void QV_drawLayerInto(QV_Context* layer, QV_Context* target, const QV_Rect& rect, int blendMode);
