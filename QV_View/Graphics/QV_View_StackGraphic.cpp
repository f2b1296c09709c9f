/*
 * Keeps a tree of stack elements and paints it through the layer of the folder at its root. While
 * a script is read, a Folder or Image line with a new id creates an element, later lines with that
 * id fill it in, and its Parent line hangs it into the tree; until then current_ holds it. Sizing,
 * searching, selection and writing walk the tree from root_ with one preorder helper. A parent has
 * to be read before the elements that name it.
 */
#include "QV_View/Graphics/QV_View_StackGraphic.h"

#include <cstring>

#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_View_StackElement.h"
#include "QV_View/Objects/QV_GuiObjectHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Preorder: the element, its subtree, then its following siblings.
template <typename Visit>
void forEachStackElement(QV_View_StackElement* first, Visit&& visit) {
    // The visitor runs before the element's children and next sibling are read, so it must not
    // delete or relink the element. A null start visits nothing, which lets callers pass the root_
    // of an empty stack.
    for (QV_View_StackElement* e = first; e; e = e->getNextElement()) {
        visit(e);
        forEachStackElement(e->getFirstChildElement(), visit);
    }
}

}  // namespace

QV_View_StackGraphic::QV_View_StackGraphic(QV_GuiObjectHost* host, int32_t setting) : QV_Graphic(host, setting) {
    bitmapFlag_ = kStackKind;
    pathIndex_ = kStackPath;
    char name[kNameSize];
    // With "Stack 1" and "Stack 2" taken, the third pass ends the loop with "Stack 3". Without a
    // host there is nothing to ask, so the first name is kept.
    for (int n = 1;; ++n) {
        std::snprintf(name, sizeof name, "Stack %d", n);
        if (!host || !host->drawingResources().findGraphic(name)) break;
    }
    setName(name);
}

QV_View_StackGraphic::~QV_View_StackGraphic() {
    // An element the script created but never linked is in no tree and belongs to no one else.
    if (current_ && current_ != root_ && !current_->parent) delete current_;
    // Comes last: current_ may be an element of this tree, and the test above reads its parent.
    delete root_;
}

void QV_View_StackGraphic::paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float,
                                 float) {
    paintStack(context, rect, value);
}

void QV_View_StackGraphic::paintStack(QV_Context* context, const QV_Rect* rect, float value) {
    if (!root_) {
        QV_STD::printMessage("trying to paint an empty paintWorkbench");
        return;
    }
    auto* folder = root_->isFolder() ? static_cast<QV_View_StackFolder*>(root_) : nullptr;
    if (!folder) {
        QV_STD::printMessage("QV_View_StackGraphic %s has no folder as root: nothing to paint", name_);
        return;
    }
    // The root paints before the null check, so a call without context or rect still paints the
    // tree.
    root_->paint(nullptr, value);
    if (!context || !rect) return;
    QV_drawLayerInto(folder->getLayer(), context, {0.0f, 0.0f, rect->w, rect->h}, 0);
}

// The stored size drops the origin, but the elements get the rect as passed: {10, 20, 300, 200} is
// kept as {0, 0, 300, 200}, while prepare() also sees the 10 and 20.
void QV_View_StackGraphic::setSize(const QV_Rect& rect) {
    size_ = {0.0f, 0.0f, rect.w, rect.h};
    QV_GuiObjectHost* host = guiHost_;
    forEachStackElement(root_, [&](QV_View_StackElement* e) { e->prepare(host, rect); });
}

QV_View_StackElement* QV_View_StackGraphic::getSelectedElement() {
    QV_View_StackElement* selected = nullptr;
    int count = 0;
    forEachStackElement(root_, [&](QV_View_StackElement* e) {
        if (!e->isSelected()) return;
        selected = e;
        ++count;
    });
    return count == 1 ? selected : nullptr;
}

QV_View_StackElement* QV_View_StackGraphic::findElement(const char* name) {
    QV_View_StackElement* found = nullptr;
    if (!name || !*name) return nullptr;
    // The walk has no early exit, so testing found keeps a later element of the same name from
    // replacing the first.
    forEachStackElement(root_, [&](QV_View_StackElement* e) {
        if (!found && std::strncmp(e->getName(), name, QV_View_StackElement::kNameSize) == 0) found = e;
    });
    return found;
}

void QV_View_StackGraphic::addElement(QV_View_StackElement* element) {
    if (!element) return;
    if (!root_) {
        root_ = element;
        return;
    }
    // No selection, several selected elements and a selected root all lead to the same place: the
    // front of the root's children.
    QV_View_StackElement* selected = getSelectedElement();
    // Before the root the element would sit at the top level, where painting never reaches it.
    if (selected && selected != root_) QV_Tree::insertBefore(element, selected);
    else if (QV_Tree* first = root_->firstChild) QV_Tree::insertBefore(element, first);
    else root_->add(element);
}

void QV_View_StackGraphic::setNumFrames(int) { QV_STD::printMessage("QV_View_StackGraphic::setNumFrames()"); }
void QV_View_StackGraphic::bake() { QV_STD::printMessage("QV_View_StackGraphic::bake()"); }

void QV_View_StackGraphic::writeScriptTail(FILE* file) {
    if (!file) return;
    int number = 0;
    // Numbers run from 1 in preorder, so a parent comes before its children: root 1, its first
    // child 2, that child's child 3, the root's second child 4. Id 0 stays free for the stack's
    // own lines.
    forEachStackElement(root_, [&](QV_View_StackElement* e) { e->writeProperties(file, name_, ++number); });
}

// Guards the overwriting of current_: an unlinked element is reachable through that pointer alone
// and would be lost. Creation id 1 is exempt because the script's first element is the root and
// has no parent.
bool QV_View_StackGraphic::currentIsReady() {
    if (current_ && !current_->parent && current_->getCreationId() != 1) {
        QV_STD::printMessage("ALERT! Stack Element %s has no Parent", current_->getName());
        return false;
    }
    return true;
}

// Replaces current_ without looking at the old one, so callers ask currentIsReady() first.
void QV_View_StackGraphic::createElement(QV_View_StackElement* element, int32_t id) {
    element->setCreationId(id);
    current_ = element;
    currentId_ = id;
    if (!root_) root_ = element;
}

void QV_View_StackGraphic::readProperty(const char* name, int32_t id, const char* value) {
    // Only the stack's own lines (id 0) reach the graphic's settings: an element's "Hue" or "Saturation" would
    // otherwise also change the stack's adjustments of the same names.
    if (id == 0) return QV_Graphic::readProperty(name, id, value);
    if (!name || !value) return;
    // A new id creates an element just for Folder and Image; other names fall through to the
    // checks below. Under the current id, those two names count as ordinary properties.
    if (id != currentId_) {
        if (std::strcmp(name, "Folder") == 0) {
            if (!currentIsReady()) return;
            auto* folder = new QV_View_StackFolder();
            createElement(folder, id);
            folder->setName(value);
            return;
        }
        if (std::strcmp(name, "Image") == 0) {
            if (!currentIsReady()) return;
            auto* image = new QV_View_StackImage();
            createElement(image, id);
            image->setGraphic(guiHost_ ? guiHost_->drawingResources().findGraphic(value) : nullptr, nullptr);
            return;
        }
    }
    if (!current_) {
        QV_STD::printMessage("ALERT, starting properties without object created");
        return;
    }
    // Also drops the lines of an element whose creation was refused: if element 2 has no parent
    // yet, the Image line of id 3 is rejected, and its later lines end here because current_ is
    // still 2.
    if (current_->getCreationId() != id) {
        QV_STD::printMessage("creating->createID %d != inID %d", current_->getCreationId(), id);
        return;
    }
    if (std::strcmp(name, "Parent") == 0) return linkToParent(value);
    // Unlike Parent, Bounds does not return: its text also goes on to the general setter.
    if (std::strcmp(name, "Bounds") == 0) readBounds(value);
    QV_GuiObject::setPropertyFromText(current_, name, value);
}

void QV_View_StackGraphic::linkToParent(const char* value) {
    if (!root_) {
        QV_STD::printMessage("ALERT! Stack Element %s Parent %s without Stack", current_->getName(), value);
        return;
    }
    // The cast relies on the tree holding nothing but stack elements.
    auto* found = static_cast<QV_View_StackElement*>(root_->findByName(value));
    if (!found) {
        forEachStackElement(root_, [](QV_View_StackElement* e) { QV_STD::printMessage("%s", e->getName()); });
        QV_STD::printMessage("ALERT! Stack Element %s Parent %s without Stack", current_->getName(), value);
        return;
    }
    // Linked twice the sibling lists break; under itself or a descendant the tree becomes a cycle.
    if (current_->parent || current_ == root_ || current_->contains(found)) {
        QV_STD::printMessage("ALERT! Stack Element %s refuses Parent %s", current_->getName(), value);
        return;
    }
    found->add(current_);
    if (!current_->parent && current_->getCreationId() != 1) {
        QV_STD::printMessage("ALERT! Stack Element %s has no Parent", current_->getName());
        QV_STD::printMessage("ALERT! Stack Element %s has Parent %s but isn't ready", current_->getName(), value);
    }
}

void QV_View_StackGraphic::readBounds(const char* value) {
    // Taken by reference, so the scan writes into the element itself: "10 20 300 200" sets x 10, y
    // 20, w 300, h 200.
    QV_Rect& b = current_->getBounds();
    QV_STD::SScanfText(value, "%f %f %f %f", &b.x, &b.y, &b.w, &b.h);
    b.print(value);
}
