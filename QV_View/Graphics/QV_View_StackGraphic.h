#pragma once
// A graphic stack: a named graphic composed like a layered image from a tree of stack elements. Folders collect
// their children in offscreen layers; image elements show other graphics of the editor. The GUI script declares
// the stack with a GRAPHIC line and builds the tree with GR_PROPERTY lines; the stack writes them back in the
// script writer's second pass. The stack owns its element tree.
#include <cstdint>

#include "QV_View/Graphics/QV_ViewGraphic.h"

class QV_View_StackElement;

class QV_View_StackGraphic : public QV_Graphic {
public:
    static constexpr int32_t kStackKind = 3;
    static constexpr int32_t kStackPath = 8;

    // Named "Stack 1", else the first "Stack N" the editor does not know yet.
    QV_View_StackGraphic(QV_GuiObjectHost* host, int32_t setting);
    ~QV_View_StackGraphic() override;

    const char* getTypeName() const override { return "stack"; }
    // Paints the root folder's layer into the context at (0, 0, rect width, rect height).
    void paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float angle,
               float alpha) override;
    void paintStack(QV_Context* context, const QV_Rect* rect, float value);
    // Stores the size and prepares every element for it.
    void setSize(const QV_Rect& rect);
    const QV_Rect& getSize() const { return size_; }
    // The one selected element of the tree; null for none or several.
    QV_View_StackElement* getSelectedElement();
    // The first element of that name in the tree (the root, then its children before its siblings); null when
    // none is named so.
    QV_View_StackElement* findElement(const char* name);
    // Before the selected element, as the root's first child, or as its only child; the first element becomes
    // the root.
    void addElement(QV_View_StackElement* element);
    void setNumFrames(int frames);
    void bake();
    QV_View_StackElement* getRoot() const { return root_; }

    void writeScriptTail(FILE* file) override;
    void readProperty(const char* name, int32_t id, const char* value) override;

private:
    void createElement(QV_View_StackElement* element, int32_t id);
    // Whether the current element may be followed by a new one (it has a parent, or is the first of the script).
    bool currentIsReady();
    void linkToParent(const char* value);
    void readBounds(const char* value);

    QV_View_StackElement* root_ = nullptr;
    QV_Rect size_{};
    QV_View_StackElement* current_ = nullptr;
    int32_t currentId_ = 0;
};
