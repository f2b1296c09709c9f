/*
 * Provides the default behaviour of an image resource: a numbered name and a start size, script
 * output and input, user counting and walks over the tree. The walks recurse to the first child,
 * which in turn goes on to its own siblings, so one call on a node covers its subtree. Script
 * messages reach receiveMessage, which hands their FILE to the writers, and readProperty takes
 * size and scalability back from text under the names used for writing. Adjustments run the other
 * way: a graphic stores its own values and adds its parents' when asked, so changing a parent
 * needs no update of its children.
 */
#include "QV_View/Graphics/QV_ViewGraphic.h"

#include <cstring>

#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Objects/QV_GuiObjectHost.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
QV_Graphic* asGraphic(QV_Tree* node) { return dynamic_cast<QV_Graphic*>(node); }

// The first child's walk (with its siblings) and, withSiblings, the next sibling's; whether any step did something.
bool walkChildren(QV_Graphic& graphic, bool withSiblings, bool (QV_Graphic::*step)(bool)) {
    // The step is called through a member pointer and dispatches virtually, so overrides run for
    // each node. Children are started with true even when withSiblings is false; otherwise only
    // the first child would be reached.
    bool any = false;
    if (QV_Graphic* child = asGraphic(graphic.firstChild)) any = (child->*step)(true);
    // The sibling's step stands before || on purpose: with the operands swapped, a child that did
    // something would short-circuit it and leave the siblings unvisited.
    if (withSiblings)
        if (QV_Graphic* sibling = asGraphic(graphic.next)) any = (sibling->*step)(true) || any;
    return any;
}
}  // namespace

QV_Graphic::QV_Graphic(QV_GuiObjectHost* host, int32_t sourceId) : QV_GuiObject(host), sourceId_(sourceId) {
    flags |= QV_ControlMessage::kGraphicsMask;
    // fetch_add returns the old value, so the first graphic is "Shape 0". Relaxed order is enough
    // because the number only has to be unique and orders no other memory.
    QV_STD::snprintf(name_, sizeof name_, "Shape %d", counter_.fetch_add(1, std::memory_order_relaxed));
    // During construction these virtual calls reach this class's setters, not an override in a
    // derived class.
    setWidth(256.0f);
    setHeight(256.0f);
}

QV_Graphic::~QV_Graphic() = default;

void QV_Graphic::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kWriteScript && isAlive()) writeScriptLines(static_cast<FILE*>(data));
    else if (type == QV_ControlMessage::kWriteScriptTail && isAlive()) writeScriptTail(static_cast<FILE*>(data));
    // The base class receives the message in either case, even after a script message was handled
    // here.
    QV_GuiObject::receiveMessage(sender, type, argument, data);
}

void QV_Graphic::add(QV_Tree* child) {
    // The cast also yields null for a null child, so that is refused too. A refused node is
    // neither linked nor deleted here and stays with the caller.
    if (!asGraphic(child)) {
        QV_STD::printMessage(
            "TROUBLE in QV_Graphic::add! you can only add QV_Graphics as children of QV_Graphic.. right? call will be "
            "ignored");
        return;
    }
    QV_GuiObject::add(child);
}

// Writes five entries, so out needs room for at least that many. They point at this graphic's own
// values, not at the inherited sums, and are usable only while the graphic lives.
int QV_Graphic::getAttributeNames(QV_View_Property* out) {
    out[0] = QV_View_Property::floatValue("Exposure", &adjustments_[0], 0.0f, 360.0f, 0.0f, 5.0f);
    out[1] = QV_View_Property::floatValue("Offset", &adjustments_[1], 0.0f, 20.0f, 0.0f, 1.0f);
    out[2] = QV_View_Property::floatValue("Gamma", &adjustments_[2], 0.0f, 1.0f, 0.0f, 0.01f);
    out[3] = QV_View_Property::floatValue("Hue", &adjustments_[3], 0.0f, 1.0f, 0.0f, 0.01f);
    out[4] = QV_View_Property::floatValue("Saturation", &adjustments_[4], 0.0f, 4.0f, 0.0f, 0.01f);
    return 5;
}

int QV_Graphic::getProperties(QV_View_Property* out) { return getAttributeNames(out); }

bool QV_Graphic::hasTransparency() const { return transparent_; }

void QV_Graphic::addUser(QV_ViewControl*) {
    // Only the step from 0 to 1 reaches the children. After three calls on an unused parent its
    // count is 3, while a previously unused child has 1.
    if (userCount_++ != 0) return;
    for (QV_Tree* child = firstChild; child; child = child->next)
        if (QV_Graphic* graphic = asGraphic(child)) graphic->addUser(nullptr);
}

int QV_Graphic::getUserCount() const { return userCount_; }
void QV_Graphic::countLookup() { ++lookupCount_; }
uint32_t QV_Graphic::getLookupCount() const { return lookupCount_; }
void QV_Graphic::setPathIndex(int32_t index) { pathIndex_ = index; }
int32_t QV_Graphic::getPathIndex() const { return pathIndex_; }

QV_Graphic* QV_Graphic::findByNameAndId(const char* name, int32_t id) {
    if (!name) return nullptr;
    // Siblings in a loop: frame lists can be long.
    for (QV_Tree* node = this; node; node = node->next) {
        // Depth first: the node itself, then its subtree, then the next sibling. The recursive
        // call on the first child loops over that child's siblings, so one call per level of depth
        // is enough.
        QV_Graphic* graphic = asGraphic(node);
        if (!graphic) continue;
        if (graphic->sourceId_ == id && std::strncmp(graphic->name_, name, kNameSize) == 0) return graphic;
        if (QV_Graphic* child = asGraphic(graphic->firstChild))
            if (QV_Graphic* hit = child->findByNameAndId(name, id)) return hit;
    }
    return nullptr;
}

const char* QV_Graphic::getTypeName() const { return "no type"; }
int32_t QV_Graphic::getBitmapFlag() const { return bitmapFlag_; }
float QV_Graphic::getWidth() const { return width_; }
float QV_Graphic::getHeight() const { return height_; }
void QV_Graphic::setWidth(float width) { width_ = width; }
void QV_Graphic::setHeight(float height) { height_ = height; }
bool QV_Graphic::isScalable() const { return scalable_; }
void QV_Graphic::setScalable(bool scalable) { scalable_ = scalable; }

bool QV_Graphic::reload(bool withSiblings) { return walkChildren(*this, withSiblings, &QV_Graphic::reload); }

bool QV_Graphic::unload(bool withSiblings) { return walkChildren(*this, withSiblings, &QV_Graphic::unload); }

void QV_Graphic::setLevel(float level) {
    // The base stores no level and does not descend to children. An override that keeps the level
    // must also pass it on, or the rest of the list misses it.
    if (QV_Graphic* sibling = asGraphic(next)) sibling->setLevel(level);
}

void QV_Graphic::paintInRect(QV_Context* context, const QV_Rect* rect, float value) {
    paint(context, rect, 0, 0, value, 0.0f, 1.0f);
}

bool QV_Graphic::isWritingStyle() const { return guiHost_ && guiHost_->isWritingStyle(); }

void QV_Graphic::writeScriptLines(FILE* file) {
    if (!file) return;
    // The size lines below go through the virtual getters, so a derived class that computes its
    // size writes the computed one. A plain new graphic writes 256.00 for both sides.
    std::fprintf(file, "\n\nGRAPHIC name='%s' path='%d' type='%s'", name_, pathIndex_, getTypeName());
    if (!isWritingStyle()) {
        std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='width' id='0' value='%.2f'", name_, double(getWidth()));
        std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='height' id='0' value='%.2f'", name_, double(getHeight()));
        std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='scalable' id='0' value='%s'", name_,
                     isScalable() ? "yes" : "no");
    }
    outputPropertyLines(file, this, "GR_PROPERTY", "graphic", name_, 0);
}

void QV_Graphic::writeScriptTail(FILE*) {}

void QV_Graphic::readProperty(const char* name, int32_t, const char* value) {
    if (!name || !value) return;
    float size = 0.0f;
    if (std::strcmp(name, "width") == 0) {
        // The size changes only if a number was read and it is positive: "12.5" is taken, while
        // "0", "-3" or "abc" leave the old width.
        if (QV_STD::SScanf(value, "%f", &size) == 1 && size > 0.0f) setWidth(size);
    } else if (std::strcmp(name, "height") == 0) {
        if (QV_STD::SScanf(value, "%f", &size) == 1 && size > 0.0f) setHeight(size);
    } else if (std::strcmp(name, "scalable") == 0) {
        setScalable(std::strcmp(value, "yes") == 0);
    }
    // Runs for the three names above as well, and is the route by which the listed attributes,
    // such as Exposure, are read back.
    setPropertyFromText(this, name, value);
}

float QV_Graphic::getAdjustment(int index) const {
    if (index < 0 || index >= kAdjustmentCount) return 0.0f;
    const QV_Graphic* parentGraphic = dynamic_cast<const QV_Graphic*>(parent);
    // Recurses up to the first parent that is not a graphic. With own value 10, parent 5 and
    // grandparent 1 the result is 16.
    return adjustments_[index] + (parentGraphic ? parentGraphic->getAdjustment(index) : 0.0f);
}

bool QV_Graphic::hasAdjustments() const {
    // The sums already include the ancestors, but opposite values can cancel: with -2 here and 2
    // in the parent this graphic's sum is 0, and only the next round, at the parent, finds the 2.
    for (const QV_Graphic* graphic = this; graphic; graphic = dynamic_cast<const QV_Graphic*>(graphic->parent)) {
        bool any = false;
        for (int i = 0; i < kAdjustmentCount; ++i) {
            const float value = graphic->getAdjustment(i);
            if (value == 0.0f) continue;
            QV_STD::printMessage("%s Adjustment %d = %f", graphic->name_, i, double(value));
            any = true;
        }
        if (any) return true;
    }
    return false;
}
