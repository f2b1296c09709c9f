/*
 * Keeps the identity and life state of one node in the editor's tree: a name in a fixed buffer, a
 * number taken once at construction, and two status bits inside the flag word. The name search,
 * the status change and the log all walk the same links, down through firstChild and along next.
 * The search visits siblings in a loop, while the other two recurse into them. Messages and
 * properties get only base behaviour here, for derived classes to extend.
 */
#include "QV_View/Objects/QV_GuiObject.h"

#include <cstring>
#include <string>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Objects/QV_DestructionWatch.h"
#include "QV_View/Objects/QV_GuiObjectHost.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

namespace {
QV_GuiObject* asGuiObject(QV_Tree* node) { return dynamic_cast<QV_GuiObject*>(node); }

QV_GuiObject* findInList(QV_Tree* first, const char* name) {
    // Siblings are walked in a loop so that long lists (colours, graphics) cannot exhaust the stack.
    for (QV_Tree* node = first; node; node = node->next) {
        // A node of another class has no name to compare and is passed over, but its subtree is
        // still searched below.
        QV_GuiObject* object = asGuiObject(node);
        if (object && std::strncmp(object->getName(), name, QV_GuiObject::kNameSize) == 0) return object;
        if (QV_GuiObject* found = findInList(node->firstChild, name)) return found;
    }
    return nullptr;
}
}  // namespace

QV_GuiObject::QV_GuiObject(QV_GuiObjectHost* host) : guiHost_(host), number_(host ? host->nextUniqueId() : 0) {
    flags = kInitialFlags;
}

// By now the destructors of derived classes have run, so whoever is notified reaches only the
// QV_GuiObject part of the object.
QV_GuiObject::~QV_GuiObject() { QV_DestructionWatch::notify(this); }

void QV_GuiObject::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_Message_NumberBufferSections) QV_STD::printMessage("QV_GuiObject::receiveMessage %s: message 12", name_);
    QV_Object::receiveMessage(sender, type, argument, data);
}

const char* QV_GuiObject::getName() const { return name_; }

void QV_GuiObject::setName(const char* text) { QV_STD::strcpy32(name_, text ? text : ""); }

void QV_GuiObject::setName(const std::string& text) { setName(text.c_str()); }

// Goes through the virtual isAlive, so an override of that one changes this answer too.
bool QV_GuiObject::isUsable() const { return isAlive(); }

void QV_GuiObject::setStatusFlags(bool active, bool deleted, bool recursive) {
    // Both bits are cleared before they are set again, and the rest of the word stays. From the
    // initial 0x100400, active false and deleted true give 0x200400.
    flags = (flags & ~(kActiveFlag | kDeletedFlag)) | (active ? kActiveFlag : 0u) | (deleted ? kDeletedFlag : 0u);
    // The child always gets recursive true, which carries the change along its siblings; this
    // object's own siblings follow only if the caller asked.
    if (QV_GuiObject* child = asGuiObject(firstChild)) child->setStatusFlags(active, deleted, true);
    if (!recursive) return;
    if (QV_GuiObject* sibling = asGuiObject(next)) sibling->setStatusFlags(active, deleted, true);
}

bool QV_GuiObject::isActive() const { return (flags & kActiveFlag) != 0; }

bool QV_GuiObject::isAlive() const { return (flags & kDeletedFlag) == 0; }

uint32_t QV_GuiObject::getFlags() const { return flags; }

void QV_GuiObject::receiveCom(const char* subject, const char* payload) {}

void QV_GuiObject::printTree() {
    // The log's %X takes 32 bits: the low half of the address is enough to tell objects apart.
    QV_STD::printMessage("%s @ %X", name_, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
    if (QV_GuiObject* child = asGuiObject(firstChild)) child->printTree();
    if (QV_GuiObject* sibling = asGuiObject(next)) sibling->printTree();
}


int QV_GuiObject::getAttributeNames(QV_View_Property* out) { return 0; }

int QV_GuiObject::getProperties(QV_View_Property* out) { return 0; }

void QV_GuiObject::setNumberedName(const char* prefix) {
    // Writes the buffer directly, so an override of setName does not see this name. The prefix
    // comes first, so a prefix of 31 characters leaves no room for the number.
    QV_STD::snprintf(name_, sizeof name_, "%s %d", prefix ? prefix : "", number_);
}

QV_GuiObject* QV_GuiObject::findObjectByName(QV_GuiObject* first, const char* name) {
    return name ? findInList(first, name) : nullptr;
}


