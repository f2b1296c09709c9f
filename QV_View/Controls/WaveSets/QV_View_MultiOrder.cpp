/*
 * Shows the waves of a linked QV_View_Multipoint as a strip of small previews, and turns clicks,
 * drags and menu choices into selecting, morphing, copying and reordering calls on it. Edits do
 * not fetch wave data: they mark waves as changed, and the timer later reads one marked wave per
 * tick into the preview cache that draw uses. The timer also slides each slot from slotX towards
 * slotHome. A press sets dragMode, dragging updates the selection or the homes, and release
 * commits a morph or a reorder. The range between shownWave and selectedWave is what a morph
 * covers and what draw highlights.
 */
#include "QV_View/Controls/WaveSets/QV_View_MultiOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QV_View/Controls/WaveSets/QV_View_Multipoint.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace {

constexpr int32_t kOrderCurveStyles[] = {516};
constexpr int32_t kOrderClusterStyles[] = {772};
constexpr int32_t kOrderSelectStyles[] = {QV_ParamStyle::k_float};
constexpr int32_t kOrderModeStyles[] = {QV_ParamStyle::k_integer};
const QV_PortDescriptor kOrderPorts[] = {{0, "Curve", 1, kOrderCurveStyles},
                                         {1, "Cluster", 1, kOrderClusterStyles},
                                         {2, "Select", 1, kOrderSelectStyles},
                                         {3, "Mode", 1, kOrderModeStyles}};
// draw picks these by position (0, 1, 5 and 6), so the order must not change without it.
const QV_ViewControl::SlotName kOrderColours[] = {"Background", "Border",       "Dot",        "Line",
                                                  "Text",       "SelectBorder", "TweenBorder"};
const QV_ViewControl::SlotName kOrderGraphics[] = {"Background"};

}  // namespace

QV_View_MultiOrder::QV_View_MultiOrder(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    initControl(0, 4, kOrderPorts, 0, nullptr, 7, kOrderColours, 1, kOrderGraphics, true);
    setNumberedName("MultiOrder");
    for (int i = 0; i < kSlots; ++i) {
        // All slots start stacked at one place while their homes are spread out, so the first
        // timer ticks fan them out. A preview of 0.5 is a flat line at mid-height until the first
        // summary is read.
        slotX[i] = 8.0f / 17.0f;
        slotHome[i] = float(i) / 16.0f;
        std::fill(std::begin(preview[i]), std::end(preview[i]), 0.5f);
    }
    layoutSlots();
}

QV_View_MultiOrder::~QV_View_MultiOrder() {
    // The editor keeps a pointer to this strip; it must not outlive the link.
    if (client) client->setMultiOrder(nullptr);
}

QV_ViewControl* QV_View_MultiOrder::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_MultiOrder(host, bounds);
}

// Turns the fraction slotX into a rectangle; it must run after each change of slotX. With bounds
// at x 0 and 676 wide, slots are 40 wide and homes 41.875 apart, so slot 0 spans 3.5 to 43.5 and
// slot 1 starts at 45.375.
void QV_View_MultiOrder::placeSlot(int i) {
    slotRect[i] = {bounds_.x + 3.5f + slotX[i] * (bounds_.w - 6.0f), bounds_.y + 0.5f, (bounds_.w - 36.0f) / 16.0f,
                   bounds_.h - 1.0f};
}

void QV_View_MultiOrder::layoutSlots() {
    for (int i = 0; i < kSlots; ++i) placeSlot(i);
}

// Slots can overlap while they slide; the lowest index then wins. Returns -1 outside them all.
int QV_View_MultiOrder::slotAt(vecT<float> point) const {
    for (int i = 0; i < kSlots; ++i) {
        const QV_Rect& r = slotRect[i];
        if (point.x >= r.x && point.x <= r.x + r.w && point.y >= r.y && point.y <= r.y + r.h) return i;
    }
    return -1;
}

// Keeps changedCount equal to the number of set flags: a wave already marked is not counted again,
// and an index out of range is ignored.
void QV_View_MultiOrder::markWaveChanged(int index) {
    if (index < 0 || index >= kSlots || waveChanged[index]) return;
    waveChanged[index] = 1;
    ++changedCount;
}

// Marks the waves strictly between a and b, in either order: 2 and 6 mark 3, 4 and 5. Neighbours
// or equal indices mark none.
void QV_View_MultiOrder::markRange(int a, int b) {
    for (int w = std::min(a, b) + 1; w < std::max(a, b); ++w) markWaveChanged(w);
}

// Moves both ends of the range, so no tween frames or sweep follow. The client is not told, which
// lets receiveMessage call this for the client's own layer change without sending it back.
void QV_View_MultiOrder::setSelectedWave(int index) {
    selectedWave = shownWave = std::clamp(index, 0, kSlots - 1);
    redraw();
}

// Drops the link without calling the client, and only if it is the one currently linked.
void QV_View_MultiOrder::clientGone(QV_View_Multipoint* gone) {
    if (client == gone) client = nullptr;
}

// Passing null unlinks. The old client is released before the new one is taken, and the marks set
// here wait until the timer finds a client to read from.
void QV_View_MultiOrder::linkClient(QV_View_Multipoint* next) {
    if (client) client->setMultiOrder(nullptr);
    client = next;
    for (int i = 0; i < kSlots; ++i) markWaveChanged(i);
    if (client) {
        // A strip the editor linked before lets go of it first.
        if (QV_View_MultiOrder* previous = client->getMultiOrder(); previous && previous != this)
            previous->clientGone(client);
        client->setMultiOrder(this);
    }
}

// Showing and hiding alike stack the slots again and mark all waves, so the strip fans out and
// rereads its previews on the following ticks.
bool QV_View_MultiOrder::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    for (int i = 0; i < kSlots; ++i) {
        slotX[i] = 8.0f / 17.0f;
        slotHome[i] = float(i) / 16.0f;
        if (!waveChanged[i]) {
            waveChanged[i] = 1;
            ++changedCount;
        }
    }
    layoutSlots();
    return QV_ViewControl::setVisible(visible, layerMask, withSiblings);
}

void QV_View_MultiOrder::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kLayerChanged && client && sender == client) setSelectedWave(argument);
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

void QV_View_MultiOrder::timer() {
    bool moved = false;
    for (int i = 0; i < kSlots; ++i) {
        // The exact comparison works because the last step below assigns the home value itself.
        if (slotX[i] == slotHome[i]) continue;
        const float d = slotHome[i] - slotX[i];
        // Covers 40% of the distance per tick, then steps of 0.005, then snaps. From 0.1 away the
        // distance goes 0.06, 0.036, 0.0216, 0.013, 0.0078, 0.0028 and 0.
        if (std::fabs(d) > 0.01f)
            slotX[i] += 0.4f * d;
        else if (std::fabs(d) < 0.005f)
            slotX[i] = slotHome[i];
        else
            slotX[i] += d > 0.0f ? 0.005f : -0.005f;
        placeSlot(i);
        moved = true;
    }
    // After a morph, shownWave walks to selectedWave one wave at a time, shrinking the highlighted
    // range. During a morph drag the mode holds it still, since it marks where the morph starts.
    if (dragMode == kSelect && shownWave != selectedWave) {
        const int before = sweepDelay--;
        if (before <= 1) {
            const int distance = std::abs(selectedWave - shownWave);
            shownWave += selectedWave > shownWave ? 1 : -1;
            // The distance is taken before the step and cannot be 0 here. Whole-number division
            // gives a delay of 2 for distance 1, 1 for distances 2 and 3, and 0 beyond; both 1 and
            // 0 mean a step on the next tick.
            sweepDelay = (int(3.0f / float(distance)) + 1) / 2;
            redraw();
        }
    }
    if (changedCount != 0 && client) {
        int d = 0;
        while (d < kSlots && !waveChanged[d]) ++d;
        // One wave per tick spreads the cost of reading summaries after a relink marks them all.
        if (d < kSlots) {
            const float* summary = client->getWaveSummary(d, kPreview);
            // Flips and scales the value for drawing downwards: 1 becomes 0.1, 0 becomes 0.5 and
            // -1 becomes 0.9.
            for (int k = 0; k < kPreview; ++k) preview[d][k] = 0.5f - 0.4f * summary[k];
            waveChanged[d] = 0;
            --changedCount;
            redraw();
        }
    }
    if (moved) redraw();
}

void QV_View_MultiOrder::draw(QV_Context* context) {
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &bounds_, 0, 0, 1.0f, 0.0f, 1.0f);
    auto colour = [this](int slot, const char* fallback) {
        QV_Colour* c = getColour(slot);
        return c ? c : controlHost().drawingResources().findColour(fallback);
    };
    QV_Colour* fill = colour(0, "trans black");
    QV_Colour* border = colour(1, "grey");
    QV_Colour* selectBorder = colour(5, "orange");
    QV_Colour* tweenBorder = colour(6, "yellow");
    const int lo = std::min(shownWave, selectedWave), hi = std::max(shownWave, selectedWave);
    auto drawSlot = [&](int i) {
        const QV_Rect& r = slotRect[i];
        if (fill) context->setColour(fill);
        context->fillRect(r);
        QV_Colour* frame = i == selectedWave ? selectBorder : (i >= lo && i <= hi) ? tweenBorder : border;
        if (frame) context->setColour(frame);
        // The curve stroked below keeps the colour set for this frame, so it too shows selection
        // and range.
        context->strokeRect(r, 1.0f);
        vecT<float> line[kPreview];
        for (int k = 0; k < kPreview; ++k)
            line[k] = {r.x + 1.0f + float(k) * (r.w - 2.0f) / 19.0f, r.y + 1.0f + preview[i][k] * (r.h - 2.0f)};
        context->strokePath(line, kPreview, false, 0.5f);
    };
    for (int i = 0; i < kSlots; ++i)
        if (i != selectedWave) drawSlot(i);
    // Drawn last so that a slot being dragged stays on top of those it passes.
    drawSlot(selectedWave);
}

bool QV_View_MultiOrder::mouseDown(vecT<float> point, uint32_t modifiers) {
    lastMouse = point;
    // On the selected slot or outside the slots there is no menu, and the press carries on as one
    // without Control.
    if (modifiers & QV_Keys::kControl) {
        menuWave = slotAt(point);
        if (menuWave >= 0 && menuWave != selectedWave) {
            controlHost().beginMenu(this, &point, 0);
            // The item number goes into the upper 16 bits and the command into the lower;
            // performMenuCommand takes them apart again.
            controlHost().addMenuEntry(0, (kMorphItem << 16) | kMenuCommand, "Morph", 0, nullptr);
            controlHost().addMenuEntry(0, (kDuplicateItem << 16) | kMenuCommand, "Duplicate", 0,
                                                nullptr);
            controlHost().addMenuEntry(0, (kExchangeItem << 16) | kMenuCommand, "Exchange", 0,
                                                nullptr);
            return controlHost().showMenu(0) != 0;
        }
    }
    // Option and Command together copy the selected wave onto the slot hit. No drag starts and the
    // selection stays.
    if ((modifiers & (QV_Keys::kOption | QV_Keys::kCommand)) == (QV_Keys::kOption | QV_Keys::kCommand)) {
        const int hit = slotAt(point);
        if (hit >= 0 && client) {
            client->copyWave(selectedWave, hit);
            markWaveChanged(hit);
        }
        return false;
    }
    dragMode = kSelect;
    const int previous = selectedWave;
    shownWave = selectedWave;
    if (const int hit = slotAt(point); hit >= 0) {
        selectedWave = hit;
        if (client) client->setSelectedWave(hit);
        redraw();
    }
    if (modifiers & QV_Keys::kCommand) {
        dragMode = kMorph;
        // The wave selected before this press becomes the start of the morph, and the slot hit its
        // end.
        shownWave = previous;
    } else {
        shownWave = selectedWave;
        if (modifiers & QV_Keys::kOption) {
            dragMode = kReorder;
            // Making the home equal to the current place stops the timer from pulling the slot
            // away while it is dragged.
            slotHome[selectedWave] = slotX[selectedWave];
        }
    }
    return true;
}

bool QV_View_MultiOrder::mouseDrag(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    // Only x is tested, so a drag may leave the strip vertically. Over a gap or past the ends the
    // current selection stands.
    int under = selectedWave;
    for (int i = 0; i < kSlots; ++i)
        if (slotRect[i].x < point.x && point.x < slotRect[i].x + slotRect[i].w) {
            under = i;
            break;
        }
    if (dragMode == kSelect && under != selectedWave) {
        selectedWave = shownWave = under;
        redraw();
        if (client) client->setSelectedWave(under);
    } else if (dragMode == kMorph && under != selectedWave) {
        // shownWave stays at the start, so the highlighted range follows the pointer; the waves
        // are interpolated on release.
        selectedWave = under;
        if (client) client->setSelectedWave(under);
        redraw();
    } else if (dragMode == kReorder) {
        QV_Rect& r = slotRect[selectedWave];
        // Only the rectangle moves. slotX still equals slotHome for this slot, so the timer does
        // not place it again.
        r.x = std::clamp(r.x + point.x - lastMouse.x, bounds_.x, bounds_.x + bounds_.w - r.w);
        // The slot's middle decides: in bounds at x 0 and 640 wide, a middle at 200 gives index 5.
        insertIndex = std::clamp(int((r.x + r.w / 2.0f - bounds_.x) * 16.0f / bounds_.w), 0, kSlots - 1);
        for (int k = 0; k < kSlots; ++k) {
            if (k == selectedWave) continue;
            int p = k;
            if (k > selectedWave) --p;
            if (k >= insertIndex) ++p;
            slotHome[k] = float(p) / 16.0f;
        }
        redraw();
    }
    lastMouse = point;
    return true;
}

void QV_View_MultiOrder::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    if (dragMode == kReorder) {
        const int f = selectedWave, t = insertIndex;
        // Read before layoutSlots rewrites the rectangle, so that the slot can slide home from
        // where it was dropped.
        const float droppedX = (slotRect[f].x - bounds_.x) / bounds_.w;
        // Positions, previews and changed flags move together, so each wave keeps its picture and
        // its pending read. The flags only change places, so changedCount still holds.
        QV_moveRow(slotX, 1, f, t);
        QV_moveRow(&preview[0][0], kPreview, f, t);
        QV_moveRow(waveChanged, 1, f, t);
        if (client) {
            client->moveWave(f, t);
            // The index t refers to the order after the move, so the selection has to follow
            // moveWave.
            client->setSelectedWave(t);
        }
        selectedWave = shownWave = t;
        // Must come after the rows have moved, when entry t belongs to the dropped slot.
        slotX[t] = droppedX;
        for (int k = 0; k < kSlots; ++k) slotHome[k] = float(k) / 16.0f;
        layoutSlots();
        redraw();
    } else if (dragMode == kMorph) {
        sweepDelay = 2;
        if (client) {
            client->interpolateWaves(shownWave, selectedWave);
            markRange(shownWave, selectedWave);
        }
    }
    // Back in kSelect the timer may run the sweep prepared above, its first step coming on the
    // second tick.
    dragMode = kSelect;
}

// Acts on menuWave, stored when the menu was opened, since the choice is reported in a later call.
void QV_View_MultiOrder::runMenuItem(int item) {
    if (menuWave < 0 || menuWave >= kSlots) return;
    switch (item) {
        case kMorphItem:
            sweepDelay = 2;
            shownWave = menuWave;
            if (client) {
                client->interpolateWaves(menuWave, selectedWave);
                markRange(menuWave, selectedWave);
            }
            break;
        case kDuplicateItem:
            if (client) {
                client->copyWave(selectedWave, menuWave);
                markWaveChanged(menuWave);
            }
            break;
        case kExchangeItem:
            if (client) {
                client->moveWave(selectedWave, menuWave);
                markWaveChanged(selectedWave);
                markWaveChanged(menuWave);
            }
            break;
        default:
            return;
    }
    redraw();
}

// With `open` set it begins and shows a menu of its own; otherwise it adds its entries to the one
// being built. The base class is called with false so that it only adds.
bool QV_View_MultiOrder::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return false;
    if (open) {
        menus->beginMenu(this, point.x, point.y, kEditMenuKind);
        menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    }
    QV_ViewControl::performEditMenu(point, false);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int sub = menus->beginSubMenu(0, "Attach MultiPoint", 0, false);
    QV_ControlMessage::TypeMenuRequest request{};
    // The request starts zeroed and the copy stops one short of the field, so the name is
    // terminated.
    std::strncpy(request.typeName, "MultiPoint", sizeof request.typeName - 1);
    request.current = client;
    request.code = kAttachCommand;
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kTypeMenu, sub, &request);
    if (open) menus->showMenu();
    return true;
}

bool QV_View_MultiOrder::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    const uint32_t code = item ? uint32_t(item->id) : 0;
    if (kind == kEditMenuKind && chosen && (code & 0xFFFFu) == uint32_t(kAttachCommand)) {
        auto* chosenControl = static_cast<QV_ViewControl*>(item->data);
        // The pointer has been held by a menu entry, so it is looked up in the editor tree before
        // dynamic_cast reads the object. A control of another type casts to null, which unlinks.
        if (isInEditorTree(chosenControl))
            linkClient(dynamic_cast<QV_View_Multipoint*>(chosenControl));
        redraw();
        return true;
    }
    // A dismissed menu of kind 0 also counts as handled, though nothing is run.
    if (kind == 0 && (!chosen || (code & 0xFFFFu) == uint32_t(kMenuCommand))) {
        if (chosen) runMenuItem(int(code >> 16));
        return true;
    }
    return QV_ViewControl::performMenuCommand(point, kind, chosen, item);
}

// Stores the link by the client's name, which setProperty looks up again when the property is read
// back.
void QV_View_MultiOrder::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    if (file && client)
        std::fprintf(file, "\nPROPERTY control='%s' name='clientmultipoint' id='1' value='%s'", getName(),
                     client->getName());
}

void QV_View_MultiOrder::setProperty(const char* name, int32_t id, const char* value) {
    QV_ViewControl::setProperty(name, id, value);
    if (!name || !value || std::strcmp(name, "clientmultipoint") != 0) return;
    QV_ViewControl* root = controlHost().getRootViewControl();
    QV_GuiObject* found = root ? QV_GuiObject::findObjectByName(root, value) : nullptr;
    auto* next = dynamic_cast<QV_View_Multipoint*>(found);
    // Covers a missing root, an unknown name and a control of another type. The link that was
    // there before stays.
    if (!next) {
        QV_STD::printMessage("WOOOPS... %s wants clientpane %s, but it doesn't exist...\n", getName(), value);
        return;
    }
    linkClient(next);
}
