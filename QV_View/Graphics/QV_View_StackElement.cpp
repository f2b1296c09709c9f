/*
 * Paints a stack of folders and images and maintains its selection, visibility and geometry. Each
 * element paints its next sibling before itself, so the last sibling lies at the bottom and the
 * first on top. A folder gathers its children in its layer, which prepare has to create
 * beforehand, and then blends that layer into the target; an image lets its graphic draw straight
 * into the target. Selecting, hiding, moving and resizing end in notifyChanged, which tells the
 * listener.
 */
#include "QV_View/Graphics/QV_View_StackElement.h"

#include <algorithm>
#include <cstring>

#include "QV_View/Objects/QV_GuiObject.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_GuiObjectHost.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"

namespace {
// Numbers every folder and image element of the process; the first gets 1.
int gStackElementCounter = 0;
}  // namespace

QV_View_StackElement::QV_View_StackElement() {
    std::snprintf(name_, sizeof name_, "Element %d", ++gStackElementCounter);
}

QV_View_StackElement::~QV_View_StackElement() = default;

void QV_View_StackElement::setSelected(bool selected) {
    // Deselecting skips this block, so the nested setSelected(false) calls cannot recurse further.
    // Each of them notifies, so one selection may call the listener several times, the earlier
    // calls while this element still has its old state. Siblings are left alone and can be
    // selected together.
    if (selected && !keepsRelativesSelected()) {
        for (QV_View_StackElement* up = getParentElement(); up; up = up->getParentElement())
            if (up->isSelected()) up->setSelected(false);
        if (QV_View_StackElement* child = getFirstChildElement()) child->deselectAll();
    }
    selected_ = selected;
    notifyChanged();
}

void QV_View_StackElement::deselectAll() {
    for (QV_View_StackElement* e = this; e; e = e->getNextElement()) {
        // The check spares the listener a call for elements that were not selected.
        if (e->isSelected()) e->setSelected(false);
        if (QV_View_StackElement* child = e->getFirstChildElement()) child->deselectAll();
    }
}

void QV_View_StackElement::setHidden(bool hidden) {
    hidden_ = hidden;
    notifyChanged();
}

void QV_View_StackElement::notifyChanged() {
    // The element does not own its listener: the listener has to outlive it or be taken off with
    // setListener(nullptr).
    if (listener_) listener_->StackHasChanged();
}

void QV_View_StackElement::setName(const char* text) {
    // Null gives an empty name, and longer text is cut to 31 characters plus the terminator. The
    // "%s" keeps percent signs in a name from being read as format directives.
    std::snprintf(name_, sizeof name_, "%s", text ? text : "");
}

void QV_View_StackElement::moveBy(float dx, float dy) {
    bounds_.x += dx;
    bounds_.y += dy;
    notifyChanged();
}

void QV_View_StackElement::resizeBy(float dw, float dh) {
    // A width of 100 resized by -150 would be -50 and becomes 1, so repeated shrinking never turns
    // the bounds inside out.
    bounds_.w = std::max(bounds_.w + dw, 1.0f);
    bounds_.h = std::max(bounds_.h + dh, 1.0f);
    notifyChanged();
}

void QV_View_StackElement::paintNextSibling(QV_Context* target, float value) {
    if (QV_View_StackElement* sibling = getNextElement()) sibling->paint(target, value);
}

// A plain element draws nothing but must still pass the call on. An override that leaves out
// paintNextSibling cuts off all the siblings after it.
void QV_View_StackElement::paint(QV_Context* target, float value) { paintNextSibling(target, value); }

bool QV_View_StackElement::contains(const QV_View_StackElement* other) const {
    // Climbs from other towards the root, so the cost is the depth, not the size of the subtree. A
    // null other gives false.
    for (const QV_View_StackElement* e = other; e; e = e->getParentElement())
        if (e == this) return true;
    return false;
}

int QV_View_StackElement::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    // The entries point at the element's own fields. Subclasses append theirs after these three
    // and rely on the returned count.
    out[0] = P::floatValue("Opacity", &opacity_, 0, 100, 100, 1);
    out[1] = P::integer("Blendmode", &blendMode_, 1, 12, 1, kQV_BlendModeNames.data());
    out[2] = P::text("Name", name_);
    return 3;
}

void QV_View_StackElement::writeProperties(FILE* file, const char* graphicName, int id) {
    if (!file) return;
    std::fprintf(file, "\n%s %s='%s' name='%s' id='%d' value='%s'", "GR_PROPERTY", "graphic", graphicName,
                 getCreationWord(), id, name_);
    // The parent is referred to by its name, not by its number; a top-level element has no Parent
    // line.
    if (const QV_View_StackElement* up = getParentElement())
        std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='Parent' id='%d' value='%s'", graphicName, id,
                     up->getName());
    std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='Bounds' id='%d' value='%.2f %.2f %.2f %.2f'", graphicName,
                 id, double(bounds_.x), double(bounds_.y), double(bounds_.w), double(bounds_.h));
    QV_GuiObject::outputPropertyLines(file, this, "GR_PROPERTY", "graphic", graphicName, id);
}

void QV_drawLayerInto(QV_Context* layer, QV_Context* target, const QV_Rect& rect, int blendMode) {
    if (!layer || !target) return;
    if (target->getPixels()) {
        const QV_Rect device = target->compositeDestination(rect);
        layer->drawInto(target, &device, blendMode);
    } else {
        layer->drawInto(target, &rect, blendMode);
    }
}

// --- Folders.

QV_View_StackFolder::QV_View_StackFolder() = default;
QV_View_StackFolder::~QV_View_StackFolder() = default;

void QV_View_StackFolder::moveBy(float dx, float dy) {
    // A nested folder passes the move on to its own children in turn. The notifications come from
    // the elements that really move, not from the folder.
    for (QV_View_StackElement* child = getFirstChildElement(); child; child = child->getNextElement())
        child->moveBy(dx, dy);
}

void QV_View_StackFolder::resizeBy(float dw, float dh) {
    for (QV_View_StackElement* child = getFirstChildElement(); child; child = child->getNextElement())
        child->resizeBy(dw, dh);
}

void QV_View_StackFolder::prepare(QV_GuiObjectHost* host, const QV_Rect& rect) {
    const float scale = host ? host->drawingResources().getGUIScale() : 1.0f;
    const float fw = rect.w * scale, fh = rect.h * scale;
    // Written as a negated "all in range" so that NaN, for which every comparison is false, is
    // refused as well. The test must precede the int conversions, which are undefined for values
    // out of range. A refusal leaves the existing layer and bounds as they were.
    if (!(fw >= 0.0f && fh >= 0.0f && fw <= float(kMaxLayerSide) && fh <= float(kMaxLayerSide))) {
        QV_STD::printMessage("QV_View_StackFolder %s refuses a layer of %f x %f pixels", name_, double(fw),
                             double(fh));
        return;
    }
    // A stack of 400 x 300 at scale 1.5 gets a layer of 600 x 450 pixels, while the bounds below
    // stay 400 x 300 in view units.
    const int pw = int(fw), ph = int(fh);
    if (!layer_ && host) {
        QV_Rect size{0.0f, 0.0f, rect.w, rect.h};
        layer_.reset(host->drawingResources().createDrawContext(&size));
    }
    if (layer_) {
        layer_->setSize(pw, ph);
        layer_->setScale(scale, float(pw), float(ph));
        layer_->clear();
    }
    bounds_ = {0.0f, 0.0f, rect.w, rect.h};
}

void QV_View_StackFolder::paint(QV_Context* target, float value) {
    // Comes before the hidden test, so hiding a folder does not hide the siblings beneath it.
    paintNextSibling(target, value);
    if (hidden_ || !layer_) return;
    // Without this the previous, possibly faded picture would show through the new one.
    layer_->clear();
    if (parent) {
        QV_STD::printMessage("QV_View_StackFolder %s red %d %d", name_, layer_->getPixelWidth(),
                             layer_->getPixelHeight());
        const vec2 origin = layer_->getOrigin();
        QV_STD::printMessage("paintScreen offsetToNativeX %f %f", double(origin.x * layer_->getScale()),
                             double(origin.y * layer_->getScale()));
        QV_STD::printMessage("paintScreen originX %f %f", double(origin.x), double(origin.y));
    }
    // Calling the first child is enough, since it paints its siblings first. They draw into the
    // layer, not the target.
    if (QV_View_StackElement* child = getFirstChildElement()) child->paint(layer_.get(), value);
    if (!target) return;
    QV_STD::printMessage("QV_View_StackFolder %s paints", name_);
    bounds_.print("bounds");
    // Fading after all children are drawn makes overlapping children fade as one picture. Opacity
    // 50 gives a factor of 0.5.
    if (opacity_ != 100.0f) layer_->fade(opacity_ / 100.0f);
    QV_drawLayerInto(layer_.get(), target, bounds_, blendMode_);
}

// --- Image elements.

void QV_View_StackImage::paint(QV_Context* target, float value) {
    paintNextSibling(target, value);
    if (hidden_ || !graphic_ || !target) return;
    // Must precede the graphic's paint, which draws directly into the target; otherwise the mode
    // set by an element painted earlier would apply.
    target->setBlendMode(blendMode_);
    graphic_->paint(target, &bounds_, 0, 0, value, 0.0f, opacity_ / 100.0f);
}

int QV_View_StackImage::getAttributeNames(QV_View_Property* out) {
    const int own = QV_View_StackElement::getAttributeNames(out);
    if (!graphic_) return own;
    // The caller's room holds kMaxProperties; the graphic's own list is cut to what is left.
    QV_View_Property theirs[iView_PropertyInterface::kMaxProperties];
    // The graphic fills a full-sized array of its own, so the cut happens only when copying. For a
    // graphic with the five base attributes the total is 3 + 5 = 8, if the room allows.
    const int count = std::min(graphic_->getProperties(theirs), iView_PropertyInterface::kMaxProperties - own);
    for (int i = 0; i < count; ++i) out[own + i] = theirs[i];
    return own + count;
}

void QV_View_StackImage::setGraphic(QV_Graphic* graphic, const QV_Rect* rect) {
    // The graphic is borrowed and not deleted by the element, so it must stay alive while it is
    // set here.
    graphic_ = graphic;
    if (!graphic) return;
    if (rect) {
        bounds_.w = graphic->getWidth();
        bounds_.h = graphic->getHeight();
        // Only the rect's size counts, not its position. A 200 x 100 graphic in a 400 x 300 rect
        // lands at (100, 100); one 500 wide starts at x = -50.
        bounds_.x = rect->w / 2.0f - bounds_.w / 2.0f;
        bounds_.y = rect->h / 2.0f - bounds_.h / 2.0f;
    }
    setName(graphic->getName());
}
