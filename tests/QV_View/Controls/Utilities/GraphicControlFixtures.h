#pragma once
// An editor whose offscreen contexts are software contexts, with a graphic control and helpers that build a stack
// of plain-colour image elements for it.
#include <cstring>

#include "QV_View/Controls/Containers/QV_View_NodeView.h"
#include "QV_View/Controls/Utilities/QV_ViewGraphicControl.h"
#include "QV_View/Graphics/QV_View_StackElement.h"
#include "QV_View/Graphics/QV_View_StackGraphic.h"
#include "tests/QV_View/Controls/Text/MenuPickingEditor.h"
#include "tests/QV_View/Graphics/StackFixtures.h"

namespace GraphicControlFixtures {

class SoftwareViewMan : public MenuPicking::PickingViewMan {
public:
    using PickingViewMan::PickingViewMan;
    QV_Context* createDrawContext(QV_Rect* size) override {
        auto* context = new SoftwareContext;
        if (size) context->setSize(int(size->w), int(size->h));
        return context;
    }
};

// A registered stack with a root folder, shown by the control.
inline QV_View_StackGraphic* stackFor(QV_ViewMan& host, QV_ViewGraphicControl* control) {
    auto* stack = new QV_View_StackGraphic(&host, 0);
    stack->addElement(new QV_View_StackFolder());
    host.addGraphic(stack);
    control->setStack(stack);
    stack->setSize({0, 0, control->getRect().w, control->getRect().h});
    return stack;
}

// A plain-colour image element in the stack's root at the rect (stack coordinates).
inline QV_View_StackImage* image(QV_ViewMan& host, QV_View_StackGraphic* stack, const char* name, uint32_t rgba,
                                 const QV_Rect& rect) {
    auto* graphic = new SolidGraphic(&host, name, rgba);
    host.addGraphic(graphic);
    auto* element = new QV_View_StackImage();
    element->setGraphic(graphic, nullptr);
    element->getBounds() = rect;
    stack->getRoot()->add(element);
    return element;
}

struct Editor : TextControlFixtures::BasicTextEditor<MenuPicking::StateEngine, SoftwareViewMan> {
    using BasicTextEditor::BasicTextEditor;
    QV_View_StackGraphic* stackFor(QV_ViewGraphicControl* control) {
        return GraphicControlFixtures::stackFor(host, control);
    }
    QV_View_StackImage* image(QV_View_StackGraphic* stack, const char* name, uint32_t rgba, const QV_Rect& rect) {
        return GraphicControlFixtures::image(host, stack, name, rgba, rect);
    }
};

// The number of the menu command word.
inline int32_t commandWord(int32_t item, int32_t kind) { return item << 16 | kind; }

}  // namespace GraphicControlFixtures
