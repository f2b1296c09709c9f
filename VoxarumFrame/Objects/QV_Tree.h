#pragma once
// A node of an ordered tree of named objects. A node owns its first child and its next sibling, so
// destroying the first node of a sibling list destroys the whole list with all subtrees; unlink a node
// first to destroy it alone.

#include <cstdint>

#include "VoxarumFrame/Objects/QV_Object.h"

class QV_Tree : public QV_Object {
public:
    // Names are compared within their fixed 32-byte fields, never beyond.
    static constexpr int kNameFieldSize = 32;

    QV_Tree();
    // A new node with the object's flags and registry, registered there, with no links.
    explicit QV_Tree(const QV_Object& object);
    QV_Tree(const QV_Tree& other);
    // Overrides release their own resources; the base then destroys the first child's list and the
    // following siblings, and unregisters.
    ~QV_Tree() override;

    // Also gives the new registry to the whole subtree and to every following sibling.
    void setRegistry(QV_ObjectRegistry* newRegistry) override;
    const char* getName() const override;

    // Overrides must link the node behind the last sibling of this list, under the same parent and registry.
    virtual void appendSibling(QV_Tree* node);
    // Overrides must append the child behind the existing children and give it this node's registry.
    virtual void add(QV_Tree* child);
    // Overrides return the number of direct children.
    virtual int countChildren() const;
    // Overrides search pre-order (node, subtree, following siblings) for an exact name.
    virtual QV_Tree* findByName(const char* name);
    // Overrides search pre-order for a node whose name begins with the first `length` bytes of the text
    // (0: the whole text); "OSC1" also finds "OSC10: ...", the first match in pre-order wins.
    virtual QV_Tree* findByNamePrefix(const char* text, int length);

    // List surgery; parents' first-child links stay right, registries are not touched.
    static void unlink(QV_Tree* node);
    static void insertAfter(QV_Tree* node, QV_Tree* other);
    static void insertBefore(QV_Tree* node, QV_Tree* other);
    static void moveToFront(QV_Tree* node);
    static void moveToBack(QV_Tree* node);
    static QV_Tree* findRoot(QV_Tree* node);

    // Grows with every change of links made through these functions, or by a node's destruction, in any tree
    // of the process: a walk's result holds as long as this number stays the same. Any thread.
    static uint64_t linkGeneration();

    QV_Tree* prev = nullptr;
    QV_Tree* next = nullptr;
    QV_Tree* parent = nullptr;
    QV_Tree* firstChild = nullptr;
};
