/*
 * Keeps nodes linked both ways among siblings and upward to the parent, and searches and
 * rearranges them. The parent points at its first child only, so a change at the head of a list
 * must also move firstChild. Functions that change links raise one process-wide counter, which
 * tells others that a remembered node may be stale. Registries spread through add, appendSibling
 * and setRegistry, while the static functions change links alone.
 */
#include "VoxarumFrame/Objects/QV_Tree.h"

#include <atomic>
#include <cstring>

namespace {
size_t boundedLength(const char* text) { return strnlen(text, QV_Tree::kNameFieldSize); }

std::atomic<uint64_t> gLinkGeneration{0};

// Relaxed order suffices for counting; it does not make the link changes themselves visible to
// another thread.
void linksChanged() { gLinkGeneration.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

uint64_t QV_Tree::linkGeneration() { return gLinkGeneration.load(std::memory_order_relaxed); }

QV_Tree::QV_Tree() = default;

QV_Tree::QV_Tree(const QV_Object& object) : QV_Object(object) {}

// Copies the object part alone. An implicit copy would share next and firstChild, and both nodes
// would then delete them.
QV_Tree::QV_Tree(const QV_Tree& other) : QV_Object(other) {}

QV_Tree::~QV_Tree() {
    // Whoever still points at this node would be left dangling: cut it out of its list first. The rest
    // of the list behind it is owned by this node and goes with it. A new node may take this one's address.
    linksChanged();
    if (prev) prev->next = nullptr;
    else if (parent && parent->firstChild == this) parent->firstChild = nullptr;

    QV_Tree* child = firstChild;
    firstChild = nullptr;
    if (child) {
        child->parent = nullptr;
        delete child;
    }
    // Following siblings are destroyed one after the other rather than by recursion, so that long
    // lists cannot exhaust the stack; each still takes its own subtree with it first.
    QV_Tree* sibling = next;
    next = nullptr;
    while (sibling) {
        QV_Tree* after = sibling->next;
        // With its links cleared, the sibling's destructor finds no list to walk and deletes its
        // subtree only, so recursion deepens with the tree's depth, not with the list's length.
        sibling->prev = nullptr;
        sibling->next = nullptr;
        sibling->parent = nullptr;
        delete sibling;
        sibling = after;
    }
}

void QV_Tree::setRegistry(QV_ObjectRegistry* newRegistry) {
    // Stops the descent too: nodes below or behind one that already has this registry are not
    // visited from here.
    if (newRegistry == registry) return;
    QV_Object::setRegistry(newRegistry);
    if (firstChild) firstChild->setRegistry(newRegistry);
    if (next) next->setRegistry(newRegistry);
}

const char* QV_Tree::getName() const { return "Tree Object"; }

void QV_Tree::appendSibling(QV_Tree* node) {
    // Walked rather than forwarded link by link, so that long lists cannot exhaust the stack.
    linksChanged();
    QV_Tree* last = this;
    while (last->next) last = last->next;
    last->next = node;
    // Old neighbours of the node are not updated here, so it must be unlinked beforehand.
    node->prev = last;
    node->parent = last->parent;
    if (last->registry) node->setRegistry(last->registry);
}

void QV_Tree::add(QV_Tree* child) {
    linksChanged();
    if (firstChild) {
        firstChild->appendSibling(child);
    } else {
        firstChild = child;
        child->parent = this;
    }
    if (registry) child->setRegistry(registry);
}

int QV_Tree::countChildren() const {
    int n = 0;
    for (const QV_Tree* child = firstChild; child; child = child->next) ++n;
    return n;
}

QV_Tree* QV_Tree::findByName(const char* name) {
    if (!name) return nullptr;
    if (std::strncmp(getName(), name, kNameFieldSize) == 0) return this;
    if (firstChild)
        if (QV_Tree* found = firstChild->findByName(name)) return found;
    if (next) return next->findByName(name);
    return nullptr;
}

QV_Tree* QV_Tree::findByNamePrefix(const char* text, int length) {
    if (!text) return nullptr;
    // An empty text with length 0 gives n = 0, and comparing no bytes matches this node at once.
    size_t n = length > 0 ? static_cast<size_t>(length) : boundedLength(text);
    if (n > static_cast<size_t>(kNameFieldSize)) n = kNameFieldSize;
    if (std::strncmp(getName(), text, n) == 0) return this;
    if (firstChild)
        if (QV_Tree* found = firstChild->findByNamePrefix(text, length)) return found;
    if (next) return next->findByNamePrefix(text, length);
    return nullptr;
}

void QV_Tree::unlink(QV_Tree* node) {
    if (!node) return;
    linksChanged();
    if (node->prev) node->prev->next = node->next;
    else if (node->parent && node->parent->firstChild == node) node->parent->firstChild = node->next;
    if (node->next) node->next->prev = node->prev;
    node->prev = nullptr;
    node->next = nullptr;
    node->parent = nullptr;
}

void QV_Tree::insertAfter(QV_Tree* node, QV_Tree* other) {
    if (!node || !other || node == other) return;
    // Has to precede the reading of other->next, which changes when node already stands right
    // behind other.
    unlink(node);
    node->parent = other->parent;
    node->prev = other;
    node->next = other->next;
    if (other->next) other->next->prev = node;
    other->next = node;
}

void QV_Tree::insertBefore(QV_Tree* node, QV_Tree* other) {
    if (!node || !other || node == other) return;
    unlink(node);
    node->parent = other->parent;
    node->next = other;
    node->prev = other->prev;
    if (other->prev) other->prev->next = node;
    else if (other->parent && other->parent->firstChild == other) other->parent->firstChild = node;
    other->prev = node;
}

void QV_Tree::moveToFront(QV_Tree* node) {
    // Each turn puts the predecessor behind the node, so the others keep their order: moving C in
    // A, B, C gives A, C, B, then C, A, B.
    if (!node) return;
    while (node->prev) insertAfter(node->prev, node);
}

void QV_Tree::moveToBack(QV_Tree* node) {
    if (!node) return;
    while (node->next) insertBefore(node->next, node);
}

QV_Tree* QV_Tree::findRoot(QV_Tree* node) {
    // Climbs to the top level first, then goes back to the first node of that level's list.
    if (!node) return nullptr;
    while (node->parent) node = node->parent;
    while (node->prev) node = node->prev;
    return node;
}
