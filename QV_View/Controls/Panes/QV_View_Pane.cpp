/*
 * Runs a container that shows one layer of its children at a time, where a child's bit mask tells
 * on which layers it appears. Requests from the layer parameter, the modifier keys, messages and
 * edits end in switchToLayer, which hides the old layer, shows the new one and informs the
 * registry. Values arriving off the GUI thread are only pushed into ring_, and timer applies them
 * later on the GUI thread. currentLayer_ ties it together: it indexes the names and graphics and
 * gives the mask bit for the children, so it must stay below layerCount_.
 */
#include "QV_View/Controls/Panes/QV_View_Pane.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "QV_View/Controls/Base/QV_ModifierKey.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Shapes/QV_RoundRect.h"
#include "QV_View/Controls/Shapes/QV_RoundRectOutline.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kLayerMemStyles[] = {0, QV_ParamStyle::k_meter};
const QV_PortDescriptor kPanePorts[] = {{0, "LayerMem", 2, kLayerMemStyles}};
const QV_ViewControl::SlotName kPaneColours[] = {"Background", "Border", "BackHighlight", "Tint"};
const QV_ViewControl::SlotName kPaneGraphics[] = {"PaneBackground"};
// A collapsing pane shrinks its parent only when the parent ends within this distance above the pane's bottom.
constexpr float kCollapseSlack = 5.0f;
// The values index kPaneColours and must keep its order.
enum PaneColour { kPaneBackgroundSlot = 0, kPaneBorderSlot = 1, kPaneBackHighlightSlot = 2 };

// Copies at most size - 1 bytes, never cutting a UTF-8 sequence.
void copyName(char* out, size_t size, const char* name) {
    size_t length = std::strlen(name);
    if (length >= size) {
        // The byte at the cut is the first one left out; if it continues a character, the cut
        // moves back to where that character starts. With size 5, three letters and a two-byte
        // character take 5 bytes: the length becomes 4, then 3, and the three letters are kept.
        length = size - 1;
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    }
    // The two buffers must not overlap, as memcpy does not allow it.
    std::memcpy(out, name, length);
    out[length] = '\0';
}
}  // namespace

QV_ViewControl* QV_View_Pane::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Pane(host, bounds);
}

QV_ViewControl* QV_View_Pane::createCollapsible(QV_ControlHost* host, const QV_Rect& bounds) {
    auto* pane = new QV_View_Pane(host, bounds);
    pane->setCollapsible();
    return pane;
}

QV_ViewControl* QV_View_Pane::createRounded(QV_ControlHost* host, const QV_Rect& bounds) {
    auto* pane = new QV_View_Pane(host, bounds);
    // The rounded shape is shared by name: the first pane to need it builds and registers it, and
    // later ones find it here.
    QV_Graphic* shape = pane->controlHost().drawingResources().findGraphic("defaultRoundRect");
    if (!shape) {
        auto* round = new QV_RoundRect(host, pane->controlHost().drawingResources().getCurrentThemeIndex());
        round->setName("defaultRoundRect");
        const char* colourNames[2] = {"defaultBackground", "defaultBorder"};
        // Slot 0 takes the background and slot 1 the border. A colour that is not found leaves its
        // slot as the shape made it.
        for (int slot = 0; slot < 2; ++slot)
            if (QV_Colour* colour = pane->controlHost().drawingResources().findColour(colourNames[slot])) {
                round->setColour(slot, colour);
                pane->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, round);
            }
        pane->controlHost().drawingResources().addGraphic(round);
        shape = round;
    }
    pane->setGraphic(shape, 0);
    return pane;
}

QV_View_Pane::QV_View_Pane(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_ViewControl(host, bounds), ring_(std::make_unique<QV_LayerRequestRing>()) {
    container_ = true;
    initControl(0, 1, kPanePorts, 0, nullptr, 4, kPaneColours, 1, kPaneGraphics, false);
    setNumberedName("Pane");
    // The names of layers not yet added are filled too, so a layer has a readable name from the
    // moment addLayer counts it.
    for (int i = 0; i < kMaxLayers; ++i) std::snprintf(layerNames[i], kLayerNameSize, "Layer %d", i + 1);
    layerCount_ = 1;
    currentLayer_ = 0;
}

QV_View_Pane::~QV_View_Pane() {
    // With no mode wanted, installModifierHandlers removes both listeners. Their callbacks hold
    // this pane and would otherwise be called after it is gone.
    ModifierMode = kModifierNone;
    installModifierHandlers();
    // The parameter must stop reaching the pane before the ring goes.
    if (portAt(0) && portAt(0)->parameter) QV_ViewControl::connectParameterPort(0, nullptr);
    offscreen_.reset();
    ring_->discard();
}

// Writes 11 rows bound to this pane's fields, so the caller's array needs room for at least that
// many.
int QV_View_Pane::getAttributeNames(QV_View_Property* out) {
    using P = QV_View_Property;
    static const P::NameCell kModifierNames[] = {"none", "Alt", "Shift", "Both", ""};
    int n = 0;
    out[n++] = P::integer("BlendMode", &BlendMode, 0, 12, 0, kQV_BlendModeNames.data());
    out[n++] = P::floatValue("Inset", &Inset, 0, 10, 0, 1);
    out[n++] = P::floatValue("Radius", &Radius, 0, 30, 0, 0.1f);
    out[n++] = P::yesNo("useOffscreen", &useOffscreen, false);
    out[n++] = P::yesNo("keepOffscreenCached", &keepOffscreenCached, true);
    out[n++] = P::yesNo("filtersOnBackground", &filtersOnBackground, true);
    out[n++] = P::yesNo("isAboveOverlays", &isAboveOverlays, true);
    out[n++] = P::integer("Z Layer", &drawLayer_, 0, 127, 0);
    out[n++] = P::yesNo("clickThrough", &clickThrough, false);
    out[n++] = P::yesNo("disableStandardMenu", &disableStandardMenu, false);
    out[n++] = P::integer("ModifierMode", &ModifierMode, 0, 3, 0, kModifierNames);
    return n;
}

bool QV_View_Pane::connectParameterPort(int port, QV_ParameterInfo* param) {
    const bool connected = QV_ViewControl::connectParameterPort(port, param);
    // The timer empties the ring and polls a meter parameter, so without it neither source would
    // reach the layers.
    if (connected && port == 0 && param) setTimerEnabled(true);
    return connected;
}

// Sorts the layer parameter by who moves the value: true asks for a meter, which the pane polls
// itself, false for another style, which selectLayer writes to the engine. Without a parameter
// both questions give false.
bool QV_View_Pane::hasLayerParameter(bool readBySelf) const {
    const QV_ParameterPort* port = portAt(0);
    if (!port || !port->parameter) return false;
    return (port->parameter->style == QV_ParamStyle::k_meter) == readBySelf;
}

void QV_View_Pane::setParameterValue(int port, const void* value) {
    if (port != 0) {
        QV_ViewControl::setParameterValue(port, value);
        return;
    }
    // Port 0 carries the layer as a float; a null value selects layer 0.
    float layer = 0.0f;
    if (value) std::memcpy(&layer, value, sizeof layer);
    if (!controlHost().timers().isGuiThread()) {
        // Only the ring is touched here; the timer stores the value and switches on the GUI thread.
        ring_->push(int32_t(layer));
        return;
    }
    // The value is stored before the switch, so that whoever is told of the new layer finds the
    // port already holding it.
    QV_ViewControl::applyParameterValue(0, value);
    switchToLayer(int(layer));
}

void QV_View_Pane::timer() {
    int32_t layer = 0;
    // Applied in the order they come out of the ring, so the pane ends on the last one.
    while (ring_->pop(&layer)) {
        const float value = float(layer);
        QV_ViewControl::applyParameterValue(0, &value);
        switchToLayer(layer);
    }
    if (hasLayerParameter(true)) {
        const int polled = roundLayer(getValue(0));
        // An unchanged reading ends the tick, which spares the children and the registry a switch
        // each time. An empty lastPolledLayer lets the reading through.
        if (lastPolledLayer && *lastPolledLayer == polled) return;
        lastPolledLayer = polled;
        switchToLayer(polled);
    }
}

// Halves go up: 1.4 gives 1, and 1.5 gives 2.
int QV_View_Pane::roundLayer(float value) { return int(std::floor(value + 0.5f)); }

// A layer named "-" stands for the collapsed state. With a parent from 0 to 100 and a pane from 60
// to 100, collapsing cuts the parent to 60, since 100 lies above the limit of 95; expanding finds
// 95 beyond 60 and restores 100. The pane keeps its own height, which is what makes the two steps
// cancel out. The layer must be a valid index, as switchToLayer ensures.
void QV_View_Pane::applyCollapse(int layer) {
    const bool collapse = std::strcmp(layerNames[layer], "-") == 0;
    QV_ViewControl* parentControl = getParentControl();
    if (parentControl) {
        const QV_Rect parentRect = parentControl->getBounds();
        const float parentBottom = parentRect.y + parentRect.h;
        const float paneBottom = bounds_.y + bounds_.h;
        // Testing the old flag keeps a repeated switch to a collapsed layer from shrinking the
        // parent twice.
        if (collapse && !collapsed && parentBottom > paneBottom - kCollapseSlack) {
            // The redraw is asked for while the parent has its larger size, before shrinking here
            // and after growing below, so the strip that changes is covered both times.
            parentControl->redraw();
            parentControl->setBounds({parentRect.x, parentRect.y, parentRect.w, parentRect.h - bounds_.h});
        } else if (!collapse && collapsed && paneBottom - kCollapseSlack > parentBottom) {
            parentControl->setBounds({parentRect.x, parentRect.y, parentRect.w, parentRect.h + bounds_.h});
            parentControl->redraw();
        }
    }
    collapsed = collapse;
}

void QV_View_Pane::switchToLayer(int layer) {
    // An index outside the present layers falls back to layer 0, which keeps the shifts and array
    // accesses below in range.
    if (layer < 0 || layer >= layerCount_) layer = 0;
    if (collapsible) applyCollapse(layer);
    QV_ViewControl* first = getFirstChildControl();
    // Hiding comes before showing. A child with mask 3, moving from layer 0 to 1, is hidden by bit
    // 1 and shown again by bit 2; the reverse order would leave it hidden.
    if (layer != currentLayer_ && first) first->setVisible(false, 1u << currentLayer_, true);
    currentLayer_ = uint8_t(layer);
    // Passing visible_ instead of true keeps the children of a hidden pane hidden.
    if (first) first->setVisible(visible_, 1u << layer, true);
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kLayerChanged, layer, nullptr);
    redraw();
}

void QV_View_Pane::selectLayer(int layer) {
    const float value = float(layer);
    // A parameter that is not a meter is told through the engine first. The call below then brings
    // the pane along, at once on the GUI thread or through the ring on another.
    if (hasLayerParameter(false))
        if (QV_View_Interface* engine = controlHost().getViewInterface())
            engine->view_setParameter(portAt(0)->parameter->ParamID, &value);
    setParameterValue(0, &value);
}

void QV_View_Pane::addLayer() {
    if (layerCount_ >= kMaxLayers) return;
    // Counted before it is selected, because switchToLayer would send an index beyond the count to
    // layer 0. A full pane returns above unchanged.
    ++layerCount_;
    selectLayer(layerCount_ - 1);
}

void QV_View_Pane::createLayer(const char* name) {
    addLayer();
    if (name) setLayerName(layerCount_ - 1, name);
}

const char* QV_View_Pane::getLayerName(int layer) {
    // The check is against the capacity, not the present count. The result points into this pane's
    // own buffer, so a later rename shows through it.
    return layer >= 0 && layer < kMaxLayers ? layerNames[layer] : nullptr;
}

void QV_View_Pane::setLayerName(int layer, const char* name) {
    if (layer < 0 || layer >= kMaxLayers || !name) return;
    storeLayerName(layer, name);
    // Selecting the current layer again looks redundant but makes a collapsible pane read the new
    // name, which may have become "-" or stopped being it.
    if (layer == currentLayer_) selectLayer(layer);
}

void QV_View_Pane::storeLayerName(int layer, const char* name) { copyName(layerNames[layer], kLayerNameSize, name); }

QV_ViewControl* QV_View_Pane::clone(bool withSiblings, QV_ViewControl* parent, float dx, float dy) {
    QV_ViewControl* made = QV_ViewControl::clone(withSiblings, parent, dx, dy);
    auto* copy = dynamic_cast<QV_View_Pane*>(made);
    if (!copy) return made;
    copy->setLayerName(0, layerNames[0]);
    // Layer 0 exists from construction, so only the others are added. Each addLayer also makes the
    // new layer the copy's current one.
    for (int layer = 1; layer < layerCount_; ++layer) {
        copy->addLayer();
        copy->setLayerName(layer, layerNames[layer]);
        if (QV_Graphic* graphic = layerGraphics[layer]) {
            copy->layerGraphics[layer] = graphic;
            // The graphic is shared between the two panes, so the copy is registered as a user of
            // its own.
            graphic->addUser(copy);
        }
    }
    copy->RackMember = RackMember;
    // Comes last because adding and naming layers selects them, and in a collapsible pane a
    // selection may resize the parent.
    if (collapsible) copy->setCollapsible();
    return made;
}

void QV_View_Pane::setCollapsible() {
    collapsible = true;
    setTimerEnabled(true);
}

void QV_View_Pane::setGraphic(QV_Graphic* graphic, int32_t index) {
    (void)index;
    // The index is ignored: the graphic goes to the layer now showing, so select the layer first.
    // For layer 0 the base's slot is kept equal.
    layerGraphics[currentLayer_] = graphic;
    if (currentLayer_ == 0 && !graphics_.empty()) graphics_[0] = graphic;
    if (graphic) graphic->addUser(this);
    redraw();
}

void QV_View_Pane::addControl(QV_ViewControl* child, uint32_t layerMask, bool relative) {
    if (!child) return;
    // The full mask is read as no particular layer and becomes the current one: with layer 2
    // showing, the child gets mask 4.
    if (layerMask == kAllLayers) layerMask = 1u << currentLayer_;
    QV_ViewControl::addControl(child, layerMask, relative);
    // A child added to a hidden pane or to a layer not showing must not appear until its layer
    // does.
    if (!visible_ || (layerMask & (1u << currentLayer_)) == 0) child->setVisible(false, kAllLayers, false);
}

bool QV_View_Pane::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    // A pane marked hideOnInit stays hidden when the request merely walks along the siblings,
    // while the rest of the chain gets what was asked. The inner call has withSiblings false, so
    // it does not come back here.
    if (hideOnInit && withSiblings) {
        setVisible(false, layerMask, false);
        if (QV_ViewControl* sibling = getNextControl()) sibling->setVisible(visible, layerMask, true);
        return true;
    }
    // A request for layers this pane is not on leaves its own state alone, but the children are
    // still brought in line below.
    if ((layerMask & layerMask_) != 0) {
        if (visible_ && !visible) redraw();
        visible_ = visible;
        editMode_ &= ~kEditSelected;
    }
    if (QV_ViewControl* first = getFirstChildControl()) {
        const uint32_t current = 1u << currentLayer_;
        // The other layers are hidden first, so a child that is also on the current layer ends
        // with the second call. That call uses visible_, not the argument, as the mask may have
        // passed this pane by.
        first->setVisible(false, ~current, true);
        first->setVisible(visible_, current, true);
    }
    if (withSiblings)
        if (QV_ViewControl* sibling = getNextControl()) sibling->setVisible(visible, layerMask, true);
    redraw();
    return true;
}

void QV_View_Pane::setPaneVisible(bool visible, uint32_t layerMask) {
    // Remembered so that kViewInitialized can let an explicit request win over hideOnInit. Leaving
    // the siblings out also avoids the branch that would force the pane hidden.
    visibleRequest = visible;
    setVisible(visible, layerMask, false);
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kLayerChanged, currentLayer_, nullptr);
}

void QV_View_Pane::revealChild(QV_ViewControl* child) {
    // Brings up the child's layer first, by way of the kReveal case, before the base does its
    // part.
    if (child) receiveMessage(child, QV_ControlMessage::kReveal, 0, nullptr);
    QV_ViewControl::revealChild(child);
}

QV_ViewControl* QV_View_Pane::getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) {
    QV_ViewControl* found = QV_ViewControl::getControlInPoint(point, relative, best);
    // Only a hit on the pane's own surface is dropped; children are still found, and in edit mode
    // the pane itself can be picked.
    if (found == this && clickThrough && (editMode_ & kEditable) == 0) return nullptr;
    return found;
}

bool QV_View_Pane::contains(const QV_ViewControl* control) const {
    // The walk starts at the control itself, so a pane contains itself; null gives false.
    for (const QV_ViewControl* walk = control; walk; walk = walk->getParentControl())
        if (walk == this) return true;
    return false;
}

// --- Messages.

void QV_View_Pane::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // Cast only where needed: broadcasts reach every pane, and a failing dynamic_cast is not cheap.
    auto senderControl = [sender] { return dynamic_cast<QV_ViewControl*>(sender); };
    switch (type) {
        case QV_ControlMessage::kEmbedToLayer:
            if (QV_ViewControl* control = senderControl()) embed(control, uint32_t(argument));
            break;
        case QV_ControlMessage::kTextInputEnded:
            // Compares addresses, not text: the message concerns this pane only if the edited
            // buffer is its current layer's name. It then ends here, while the other cases go on
            // to the base.
            if (data == layerNames[currentLayer_]) {
                redraw();
                return;
            }
            break;
        case QV_ControlMessage::kViewInitialized:
            // A request made through setPaneVisible keeps the pane open, but not in edit mode,
            // where hideOnInit applies regardless.
            if (hideOnInit && !(visibleRequest && (editMode_ & kEditable) == 0)) setVisible(false, kAllLayers, false);
            checkModifierMode(1);
            break;
        case QV_ControlMessage::kNameSelected:
            handleNamedSelection(argument, static_cast<const char*>(data));
            break;
        case QV_ControlMessage::kReveal:
            // Only direct children count, since handleReveal reads the sender's mask as layers of
            // this pane.
            if (QV_ViewControl* control = senderControl(); control && control->getParentControl() == this)
                handleReveal(control);
            break;
        case QV_ControlMessage::kAttributeChanged:
            checkModifierMode(2);
            break;
        default:
            break;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

// Moves an existing control into this pane. It refuses the pane itself, a control without a
// parent, one already inside and an ancestor, and does nothing while this pane or something around
// it is selected.
void QV_View_Pane::embed(QV_ViewControl* control, uint32_t layerMask) {
    if (control == this) return;
    for (const QV_ViewControl* walk = this; walk; walk = walk->getParentControl())
        if (walk->isSelected()) return;
    // Embedding an ancestor would make the tree a cycle.
    if (control->getParentControl() == nullptr || contains(control) || control->getFirstChildControl() == this ||
        [&] {
            for (const QV_ViewControl* walk = getParentControl(); walk; walk = walk->getParentControl())
                if (walk == control) return true;
            return false;
        }()) {
        QV_STD::printMessage("QV_View_Pane::embed refused: %s contains %s", control->getName(), getName());
        return;
    }
    const float before = control->getBounds().x;
    // Asked for while the control is still in its old place, so that place is repainted.
    control->redraw();
    // The control must leave its old siblings before addControl links it into this pane's list.
    QV_Tree::unlink(control);
    addControl(control, layerMask, false);
    QV_STD::printMessage("%s - %f %f", control->getName(), double(before), double(control->getBounds().x));
}

void QV_View_Pane::handleNamedSelection(int32_t argument, const char* text) {
    if (!text || layerCount_ == 0) return;
    bool matched = false;
    // With a highlight colour the pane marks a matching layer and clears the mark on a zero
    // argument. Without one, it just switches, and only for a nonzero argument and at least two
    // layers.
    if (getColour(kPaneBackHighlightSlot)) {
        for (int layer = 0; layer < layerCount_; ++layer) {
            if (std::strcmp(layerNames[layer], text) != 0) continue;
            matched = true;
            if (argument != 0) {
                highlight = layer == 0 ? 1u : uint32_t(layer);
                if (layer != 0 && layer != currentLayer_) selectLayer(layer);
            } else {
                highlight = kNoHighlight;
            }
            if (visible_) redraw();
        }
    } else if (argument != 0 && layerCount_ >= 2) {
        // The search does not stop at a match, so when names repeat the pane ends on the last of
        // them.
        for (int layer = 0; layer < layerCount_; ++layer) {
            if (std::strcmp(layerNames[layer], text) != 0) continue;
            matched = true;
            if (layer != currentLayer_) selectLayer(layer);
        }
    }
    // A hidden pane cannot show the match by itself, so it asks its parent to reveal it; a parent
    // pane answers by switching to this pane's layer.
    if (matched && !visible_)
        if (QV_ViewControl* parentControl = getParentControl())
            parentControl->receiveMessage(this, QV_ControlMessage::kReveal, 0, nullptr);
}

void QV_View_Pane::handleReveal(QV_ViewControl* child) {
    const uint32_t mask = child->getLayerMask();
    if ((mask & (1u << currentLayer_)) != 0) return;
    int target = 0;
    // The lowest layer wins: mask 6 gives layer 1. If none of the present layers is in the mask,
    // the target stays 0.
    for (int layer = 0; layer < layerCount_; ++layer)
        if ((mask & (1u << layer)) != 0) {
            target = layer;
            break;
        }
    // The hovered control must stay visible: find this pane's child on its path.
    for (const QV_ViewControl* walk = controlHost().getHoverControl(); walk; walk = walk->getParentControl())
        if (walk->getParentControl() == this) {
            if ((walk->getLayerMask() & (1u << target)) == 0) {
                QV_STD::printMessage("Can not switch layer because current control would become invisible");
                return;
            }
            break;
        }
    selectLayer(target);
}

void QV_View_Pane::checkModifierMode(int which) {
    // The parameter and the keys would both drive the current layer, so the parameter wins and the
    // mode is reset. The handlers are then installed again in either case, which removes listeners
    // the reset mode no longer wants.
    if (ModifierMode != kModifierNone && portAt(0) && portAt(0)->parameter) {
        QV_STD::printMessage("ERROR: Can't set ModifierMode and use Layer Memory. (%d)", which);
        ModifierMode = kModifierNone;
    }
    installModifierHandlers();
}

// --- Modifier keys.

// The pane follows the keys as they are held, not the latches beside them: a latch flips again whenever another
// modifier comes or goes while its key is down, and a release leaves it as it was, so a pane on the latches would
// keep a layer showing with no key held.
void QV_View_Pane::installModifierHandlers() {
    QV_ModifierKey::StateRecord* keys = controlHost().getModifierKeys();
    const bool wantAlt = ModifierMode == kModifierAlt || ModifierMode == kModifierBoth;
    const bool wantShift = ModifierMode == kModifierShift || ModifierMode == kModifierBoth;
    if (!keys) {
        // With no key records there is nothing to remove from, so the ids are simply forgotten.
        altListener_ = shiftListener_ = 0;
        return;
    }
    // An id of 0 means not registered. Testing it lets this method run repeatedly without adding a
    // second listener.
    if (wantAlt && altListener_ == 0)
        altListener_ = keys->option.addHeldListener([this](auto state) { handleAltKey(int(state)); });
    if (!wantAlt && altListener_ != 0) {
        keys->option.removeHeldListener(altListener_);
        altListener_ = 0;
    }
    if (wantShift && shiftListener_ == 0)
        shiftListener_ = keys->shift.addHeldListener([this](auto state) { handleShiftKey(int(state)); });
    if (!wantShift && shiftListener_ != 0) {
        keys->shift.removeHeldListener(shiftListener_);
        shiftListener_ = 0;
    }
}

namespace {
// The layer for the keys held: the own key (Alt or Shift) just pressed or released, and whether the other is held.
int modifierLayer(int layers, int32_t mode, bool altKey, bool pressed, bool otherDown) {
    // Two layers ignore the mode: either key shows layer 1 while pressed.
    if (layers == 2) return pressed ? 1 : 0;
    if (layers == 3) {
        // With three layers a release goes to layer 0. In the mode for both keys, Alt alone gives
        // 1 and Shift alone 2, but pressing one while the other is held gives 0.
        if (!pressed) return 0;
        if (mode == QV_View_Pane::kModifierAlt) return altKey ? 1 : 0;
        if (mode == QV_View_Pane::kModifierShift) return altKey ? 0 : 2;
        if (otherDown) return 0;
        return altKey ? 1 : 2;
    }
    if (layers == 4 && mode == QV_View_Pane::kModifierBoth) {
        // Four layers treat the keys as two bits: Alt adds 1 and Shift adds 2, so both held show
        // layer 3, and letting go of Alt leaves 2.
        const bool alt = altKey ? pressed : otherDown;
        const bool shift = altKey ? otherDown : pressed;
        return (shift ? 2 : 0) + (alt ? 1 : 0);
    }
    return 0;
}
}  // namespace

void QV_View_Pane::handleAltKey(int state) {
    if (layerCount_ < 2) return;
    QV_ModifierKey::StateRecord* keys = controlHost().getModifierKeys();
    const bool shiftDown = keys && keys->shift.isHeld();
    const int layer = modifierLayer(layerCount_, ModifierMode, true, state != 0, shiftDown);
    // Goes straight to switchToLayer and not through selectLayer, so holding a key writes nothing
    // to the engine.
    if (layer != currentLayer_) switchToLayer(layer);
}

void QV_View_Pane::handleShiftKey(int state) {
    if (layerCount_ < 2) return;
    QV_ModifierKey::StateRecord* keys = controlHost().getModifierKeys();
    const bool altDown = keys && keys->option.isHeld();
    // The same path with the roles swapped: Shift is the key that changed, and Alt is the other
    // one asked for its held state.
    const int layer = modifierLayer(layerCount_, ModifierMode, false, state != 0, altDown);
    if (layer != currentLayer_) switchToLayer(layer);
}

// --- Own drawing.

void QV_View_Pane::draw(QV_Context* context) {
    if (collapsed) return;
    QV_Rect rect = bounds_;
    // The inset is taken from both sides: an inset of 3 turns a width of 100 into 94.
    if (Inset > 0) rect = {rect.x + Inset, rect.y + Inset, rect.w - 2 * Inset, rect.h - 2 * Inset};
    QV_Colour* background = getColour(kPaneBackgroundSlot);
    QV_Colour* border = getColour(kPaneBorderSlot);
    QV_Colour* backHighlight = getColour(kPaneBackHighlightSlot);
    // A layer without its own graphic borrows that of layer 0.
    QV_Graphic* graphic = layerGraphics[currentLayer_] ? layerGraphics[currentLayer_] : layerGraphics[0];
    const bool highlighted = backHighlight && isHighlighted();
    // With square corners the highlight replaces the background fill, and a graphic is still
    // painted over it. With a radius it is drawn last, as an outline.
    if (highlighted && Radius == 0) {
        context->setColour(backHighlight);
        context->fillRect(rect);
    } else if (!graphic && background) {
        context->setColour(background);
        context->fillRect(rect);
    }
    if (graphic) {
        // Shapes take the pane's two colours; other graphics are painted without them.
        if (auto* shape = dynamic_cast<QV_Shape*>(graphic))
            shape->paintShape(context, rect, background, border, 0.0f, 1.0f);
        else
            graphic->paint(context, &rect, 0, 0, 0.0f, 0.0f, 1.0f);
    } else if (border) {
        context->setColour(border);
        // Moving in by half a unit centres the stroke: at the left edge the 0.8 wide line covers
        // 0.1 to 0.9 and stays within the rectangle.
        context->strokeRect({rect.x + 0.5f, rect.y + 0.5f, rect.w - 1.0f, rect.h - 1.0f}, 0.8f);
    }
    if (highlighted && Radius > 0) {
        vecT<float> outline[kRoundRectOutlineMaxPoints];
        // The path lies one unit inside, so half of the 2 wide stroke falls outwards and ends at
        // the rectangle's edge.
        const int count = buildRoundRectOutline(outline, {rect.x + 1, rect.y + 1, rect.w - 2, rect.h - 2}, Radius);
        context->setColour(backHighlight);
        context->strokePath(outline, count, true, 2.0f);
    }
}

void QV_View_Pane::drawEditOverlay(QV_Context* context) {
    QV_ViewControl::drawEditOverlay(context);
    if ((editMode_ & kEditable) == 0) return;
    char text[80];
    // Counts layers from 1, like the default names; a text longer than 79 bytes is cut.
    std::snprintf(text, sizeof text, "%s - Layer %d", getName(), currentLayer_ + 1);
    context->setFontSize(12.0f);
    context->setColour(0.0f, 0.0f, 0.4f, 0.2f);
    context->drawText(text, &bounds_, 1, 1);
}
