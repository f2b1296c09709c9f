/*
 * Dims the editor under a pane and turns clicks on the controls beneath it into MIDI learn
 * selections, unlearning on a double click. Pointer handlers find the control below by making the
 * pane briefly transparent to hit testing. Showing the pane fills learnControls, a list of
 * borrowed pointers that drawing and the mask read and that deletion messages prune. Interactions
 * and assignment messages only set refreshTicks; the timer then collects the list again and
 * rebuilds the images while it counts down. Map messages and the timer's file poll share
 * lastAssignCount, so a count already loaded is not loaded twice in a row.
 */
#include "QV_View/Controls/Learn/QV_View_MidiLearnPane.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Buttons/QV_View_Button.h"
#include "QV_View/Controls/Learn/QV_LearnControlWalks.h"
#include "QV_View/Controls/Learn/QV_View_LayerSelector.h"
#include "QV_View/Controls/Modulation/QV_OverlayPanes.h"
#include "QV_View/Controls/Compound/QV_View_ControlLink.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kLearnPaneStyles[] = {0};
const QV_PortDescriptor kLearnPanePorts[] = {{0, "LayerMem", 1, kLearnPaneStyles}};
const QV_ViewControl::SlotName kLearnPaneColours[] = {"Background", "Border", "BackHighlight", "Tint"};
const QV_ViewControl::SlotName kLearnPaneGraphics[] = {"Background"};
constexpr const char* kMapChangedSubject = "MIDI_ASSIGN_MAP_CHANGED";
constexpr float kMaskBlur = 0.2f;
constexpr int kMaxLearnMenuParameters = 20;

// One generator serves all panes. Its fixed seed makes the sequence of start ticks the same in
// each run unless seedTickStart changes it.
std::minstd_rand& tickStartSource() {
    static std::minstd_rand source(0x5eed);
    return source;
}

// A selector that is itself learnable is excluded, so it takes the learn path in mouseDown instead
// of having the click forwarded. The type name is compared first, and the cast then confirms the
// class before its flag is read.
bool isThroughMidiLearnSelector(QV_ViewControl* control) {
    if (control->isMidiLearnable() || std::strcmp(control->getTypeName(), "LayerSelector") != 0) return false;
    auto* selector = dynamic_cast<QV_View_LayerSelector*>(control);
    return selector && selector->isThroughMidiLearn();
}

// Controls that stand for several parameters at once learn all of them together.
bool learnsAllParameters(QV_ViewControl* control) {
    return dynamic_cast<QV_View_ControlLink*>(control) || dynamic_cast<QV_View_Button*>(control);
}
}  // namespace

QV_ViewControl* QV_View_MidiLearnPane::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_MidiLearnPane(host, bounds);
}

// Affects panes constructed after the call; existing ones keep their tickCounter.
void QV_View_MidiLearnPane::seedTickStart(uint32_t seed) { tickStartSource().seed(seed); }

QV_View_MidiLearnPane::QV_View_MidiLearnPane(QV_ControlHost* host, const QV_Rect& bounds)
    : QV_View_Pane(host, bounds) {
    initControl(0, 1, kLearnPanePorts, 0, nullptr, 4, kLearnPaneColours, 1, kLearnPaneGraphics, true);
    // The start lies between 0 and 49, which spreads the file polls of several panes over
    // different ticks.
    tickCounter = int32_t(tickStartSource()() % 50u);
    setDrawLayer(kZLayer);
}

QV_View_MidiLearnPane::~QV_View_MidiLearnPane() = default;

// Replaces the whole list, so pointers from an earlier walk do not linger. The walk is limited to
// kZLayer - 1, one below the layer this pane draws on. The click-through flag must be cleared
// afterwards, or the pane would go on hiding itself from hit tests.
void QV_View_MidiLearnPane::collectLearnControls() {
    learnControls.clear();
    setClickThrough(true);
    QV_LearnControlWalks::collectMidiLearnControls(controlHost().getRootViewControl(), kZLayer - 1,
                                                   learnControls);
    setClickThrough(false);
}

// The pane lies over the controls, so a plain hit test would find the pane itself. With the flag
// set, getControlInPoint answers null for it and the search can yield what is underneath. In edit
// mode the flag has no effect. Null when there is no root or nothing is hit.
QV_ViewControl* QV_View_MidiLearnPane::controlBelow(vecT<float> point) {
    QV_ViewControl* root = controlHost().getRootViewControl();
    if (!root) return nullptr;
    setClickThrough(true);
    QV_ViewControl* found = root->getControlInPoint(point, false, nullptr);
    setClickThrough(false);
    return found;
}

void QV_View_MidiLearnPane::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_Message_MidiAssignChanged) {
        // Nothing is reloaded or redrawn here; the countdown makes the next timer ticks do the
        // refresh.
        refreshTicks = kAssignMessageTicks;
        if (isVisible())
            QV_STD::printMessage("QV_View_MidiLearnPane::receiveMessage QV_Message_MidiAssignChanged will redraw");
        return;
    }
    // The deleted control may be in the list, be the target of a running drag, or both. Both
    // pointers are dropped before the base sees the message, since a later draw or drag would
    // otherwise use a dead object.
    if (type == QV_ControlMessage::kDeleted && sender && sender != static_cast<QV_Object*>(this)) {
        learnControls.erase(std::remove_if(learnControls.begin(), learnControls.end(),
                                           [sender](QV_ViewControl* c) { return static_cast<QV_Object*>(c) == sender; }),
                            learnControls.end());
        if (static_cast<QV_Object*>(forwardTarget) == sender) forwardTarget = nullptr;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

void QV_View_MidiLearnPane::reloadAssignments(int32_t count) {
    controlHost().editorCommands().loadMidiAssignFile();
    redraw();
    lastAssignCount = count;
}

// Acts on the map-changed subject alone, with a decimal count as payload: "12" gives 12. A count
// equal to lastAssignCount is ignored, which also leaves the current learn selection in place.
// Unlike the timer's poll, this reloads while the pane is hidden too.
void QV_View_MidiLearnPane::receiveCom(const char* subject, const char* payload) {
    QV_STD::printMessage("QV_View_MidiLearnPane::receiveCom: %s %s", subject ? subject : "", payload ? payload : "");
    if (!subject || std::strcmp(subject, kMapChangedSubject) != 0) return;
    int count = 0;
    // A null payload is caught before sscanf, and text without a leading number yields a result
    // other than 1.
    if (!payload || std::sscanf(payload, "%d", &count) != 1) {
        QV_STD::printMessage("format error.. will not do anything");
        return;
    }
    if (count == lastAssignCount) return;
    reloadAssignments(count);
    controlHost().resetMidiLearn();
}

int QV_View_MidiLearnPane::getAttributeNames(QV_View_Property* out) {
    if (out) out[0] = QV_View_Property::floatValue("clickThroughAlpha", &clickThroughAlpha, 0.0f, 1.0f, 0.2f, 0.1f);
    return 1;
}

// A click takes one of three ways: forwarded to a rack or click-through selector, used to choose
// learn parameters, or, on anything else, clearing the learn selection. The forwarded case and the
// menu case return early; the others end in the base pane's handler.
bool QV_View_MidiLearnPane::mouseDown(vecT<float> point, uint32_t modifiers) {
    QV_ViewControl* target = controlBelow(point);
    if (target && !target->isMidiLearnable() &&
        (isThroughMidiLearnSelector(target) || std::strcmp(target->getTypeName(), "Rack") == 0)) {
        refreshTicks = kInteractionTicks;
        // The layer selector answers false even when it switched the page, yet the drag that follows must
        // still reach it: the pane keeps the gesture for every forwarded click.
        target->mouseDown(point, modifiers);
        forwardTarget = target;
        return true;
    }
    if (target && target->isMidiLearnable()) {
        std::vector<QV_ParameterInfo*> parameters;
        QV_LearnControlWalks::collectLearnableParameters(*target, parameters);
        if (parameters.size() == 1) {
            controlHost().selectMidiLearnTarget(parameters[0]->ParamID);
        } else if (parameters.size() > 1 && learnsAllParameters(target)) {
            QV_STD::printMessage("weird control with many learnable params is QV_View_ControlLink...");
            controlHost().selectMidiLearnTarget(parameters[0]->ParamID);
            for (size_t i = 1; i < parameters.size(); ++i) controlHost().addMidiLearnTarget(parameters[i]->ParamID);
        } else if (parameters.size() > 1) {
            QV_STD::printMessage("weird control has many learnable params...");
            // The menu takes the smaller of both limits, so a control with 25 parameters offers at
            // most 20.
            const int count = std::min(int(parameters.size()), std::min(kMaxLearnMenuParameters, kMenuParameters));
            QV_ParameterInfo** list = getMenuParameters();
            // The whole list is written, with null after the last used entry, so parameters of an
            // earlier menu cannot remain in it.
            for (int i = 0; i < kMenuParameters; ++i) list[i] = i < count ? parameters[size_t(i)] : nullptr;
            controlHost().beginMenu(this, &point, 0);
            addMidiLearnMenuItems(0, host_, list, count);
            controlHost().showMenu(0);
            redraw();
            return false;
        } else {
            QV_STD::printMessage("weird control has no learnable params connected?");
        }
    } else {
        controlHost().resetMidiLearn();
    }
    redraw();
    return QV_View_Pane::mouseDown(point, modifiers);
}

// A single parameter is unlearned directly, and links and buttons lose the assignments of all
// their parameters. Another control with several parameters keeps them, because the click does not
// tell which one is meant. The learn selection is reset in each of these cases, but not when no
// learnable control is hit.
void QV_View_MidiLearnPane::doubleClick(vecT<float> point, uint32_t modifiers) {
    (void)modifiers;
    QV_ViewControl* target = controlBelow(point);
    if (!target || !target->isMidiLearnable()) return;
    std::vector<QV_ParameterInfo*> parameters;
    QV_LearnControlWalks::collectLearnableParameters(*target, parameters);
    if (parameters.size() == 1) {
        controlHost().unlearnMidiTarget(parameters[0]->ParamID);
    } else if (learnsAllParameters(target)) {
        QV_STD::printMessage(
            "weird control is QV_View_ControlLink, will unlearn all midi assigns of connected controls");
        for (QV_ParameterInfo* parameter : parameters) controlHost().unlearnMidiTarget(parameter->ParamID);
    } else {
        QV_STD::printMessage("weird control has many learnable params...don't know what to do..");
    }
    controlHost().resetMidiLearn();
    redraw();
}

// The drag goes to the control that took the mouse down, even when the pointer has left it.
// Restarting refreshTicks lets the list and mask follow controls that the drag moves or swaps.
bool QV_View_MidiLearnPane::mouseDrag(vecT<float> point, uint32_t modifiers) {
    if (!forwardTarget) return false;
    const bool result = forwardTarget->mouseDrag(point, modifiers);
    redraw();
    refreshTicks = kInteractionTicks;
    return result;
}

// Ends the forwarded gesture: further drags answer false until another mouse down sets a target.
void QV_View_MidiLearnPane::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    forwardTarget = nullptr;
}

bool QV_View_MidiLearnPane::mouseWheel(vecT<float> point, float dx, float dy, uint32_t modifiers, int32_t phase) {
    (void)point;
    QV_STD::printMessage("QV_View_MidiLearnPane::mouseWheel( int amount, UInt32 inModifiers )");
    // The wheel acts on the rack under the pane's middle, wherever the pointer is. Bounds at 100,
    // 50 with size 400 by 300 give the point 300, 200, which the rack receives as well.
    const vecT<float> centre{bounds_.x + bounds_.w * 0.5f, bounds_.y + bounds_.h * 0.5f};
    QV_ViewControl* below = controlBelow(centre);
    QV_ViewControl* rack = below ? below->findParentRack() : nullptr;
    if (!rack) return false;
    const bool result = rack->mouseWheel(centre, dx, dy, modifiers, phase);
    redraw();
    refreshTicks = kInteractionTicks;
    return result;
}

void QV_View_MidiLearnPane::timer() {
    QV_View_Pane::timer();
    // A value of 3 refreshes on three successive ticks, so changes that settle a little after the
    // event are still picked up.
    if (refreshTicks > 0) {
        --refreshTicks;
        imagesStale = true;
        collectLearnControls();
        redraw();
    }
    if (++tickCounter >= kPollTicks) {
        tickCounter = 0;
        const int32_t count = getFileWriteCount();
        // A hidden pane skips the reload and leaves lastAssignCount as it was, so a poll after it
        // is shown again can still notice the difference.
        if (isVisible() && count != lastAssignCount) reloadAssignments(count);
    }
}

bool QV_View_MidiLearnPane::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    return QV_View_Pane::performMenuCommand(point, kind, chosen, item);
}

// Fills the overlay with the background colour and, when clickThroughAlpha is below 1, thins it
// over the click-through selectors with a mask. Drawing uses the pane's own units from 0, 0, and
// setScale maps them to device pixels.
void QV_View_MidiLearnPane::rebuildImages() {
    const int width = int(bounds_.w);
    const int height = int(bounds_.h);
    QV_Rect area{0, 0, float(width), float(height)};
    // The images hold device pixels, so that the dimming stays sharp at every GUI scale.
    const float scale = controlHost().drawingResources().getGUIScale();
    // Sizes are cut to whole pixels: a width of 801 at scale 1.5 gives 1201. The reuse test below
    // compares against these same whole numbers.
    QV_Rect pixels{0, 0, float(int(float(width) * scale)), float(int(float(height) * scale))};
    // An image of the right size is cleared and drawn again: a new one costs fresh memory for each of its millions
    // of pixels, which was most of a rebuild's time.
    auto prepareImage = [this, &pixels, scale](std::unique_ptr<QV_Context>& image) {
        if (image && image->getPixels() && image->getPixelWidth() == int(pixels.w) &&
            image->getPixelHeight() == int(pixels.h)) {
            image->clear();
        } else {
            image.reset();
            image.reset(controlHost().drawingResources().createDrawContext(&pixels));
        }
        if (image) image->setScale(scale, pixels.w, pixels.h);
    };
    prepareImage(overlayImage);
    // Without an overlay there is nothing to mask. The missing image makes the next draw try
    // again.
    if (!overlayImage) {
        maskImage.reset();
        return;
    }
    overlayImage->setColour(getColour(0));
    overlayImage->fillRect(area);
    if (clickThroughAlpha >= 1.0f) maskImage.reset();
    if (clickThroughAlpha < 1.0f) {
        prepareImage(maskImage);
        if (maskImage) {
            if (QV_Colour* white = controlHost().drawingResources().findColour("white"))
                maskImage->setColour(white);
            else maskImage->setColour(0xffffffffu);
            maskImage->fillRect(area);
            // An alpha of 0.2 gives 51, or 0x33, and thus the colour 0x333333ff.
            const uint32_t grey = uint32_t(int32_t(clickThroughAlpha * 255.0f)) & 0xffu;
            maskImage->setColour((grey << 24) | (grey << 16) | (grey << 8) | 0xffu);
            for (QV_ViewControl* control : learnControls) {
                if (!isThroughMidiLearnSelector(control)) continue;
                const QV_Rect& r = control->getBounds();
                // Control bounds share the pane's coordinate space while the image starts at 0, so
                // a control at x 130 under a pane at x 100 is drawn at 30.
                maskImage->fillRect({r.x - bounds_.x, r.y - bounds_.y, r.w, r.h});
            }
            // The white area and grey rectangles must be complete before their red value becomes
            // alpha. The blur then softens the edges, and the mask is applied last.
            maskImage->redToAlpha();
            maskImage->blurRamped(kMaskBlur, kMaskBlur, kMaskBlur, kMaskBlur, kMaskBlur, kMaskBlur, kMaskBlur,
                                  kMaskBlur);
            overlayImage->applyMask(maskImage.get(), false, 1.0f);
        }
    }
    imageArea = int64_t(width) * int64_t(height);
    imageAlpha = clickThroughAlpha;
    imagesStale = false;
    ++imageBuilds;
}

// The dimming goes down first so that the learn states appear on top of it undimmed. Without a
// background colour the dimming is skipped and the states are still drawn.
void QV_View_MidiLearnPane::draw(QV_Context* context) {
    if (!context) return;
    if (getColour(0)) {
        const int64_t area = int64_t(int(bounds_.w)) * int64_t(int(bounds_.h));
        if (imagesStale || !overlayImage || area != imageArea || clickThroughAlpha != imageAlpha) rebuildImages();
        if (overlayImage) {
            const QV_Rect device = context->compositeDestination(bounds_);
            overlayImage->compositeInto(context, &device, 0);
        }
    }
    for (QV_ViewControl* control : learnControls) {
        // The list can also hold click-through selectors, which matter to the mask but have no
        // learn state to show.
        if (!control->isMidiLearnable()) continue;
        QV_ViewControl* rack = control->findParentRack();
        // Clipping to the rack keeps the marks of controls that reach beyond it from being painted
        // outside. Saving and restoring hang on the same condition, so the context's state stack
        // stays balanced.
        if (rack) {
            context->saveState();
            context->setClipRect(rack->getBounds());
        }
        control->drawMidiLearnState(context);
        if (rack) context->restoreState();
    }
}

// The other overlay panes are suspended or released through suspendedPanes, which has to survive
// from showing to hiding. Controls are collected on showing, so the first draw has a list. The
// learn selection is reset in both directions.
bool QV_View_MidiLearnPane::setVisible(bool visible, uint32_t layerMask, bool withSiblings) {
    const bool result = QV_ViewControl::setVisible(visible, layerMask, withSiblings);
    suspendOverlayPanes(suspendedPanes, visible, host_);
    if (visible) collectLearnControls();
    controlHost().resetMidiLearn();
    return result;
}

QV_ViewControl* QV_View_MidiLearnPane::getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) {
    QV_ViewControl* found = QV_ViewControl::getControlInPoint(point, relative, best);
    // The pane steps aside only when it is itself the hit; another control found by the base
    // passes through. In edit mode it stays hittable, so it can be edited like other controls.
    if (found == this && clickThrough && (editMode_ & kEditable) == 0) return nullptr;
    return found;
}
