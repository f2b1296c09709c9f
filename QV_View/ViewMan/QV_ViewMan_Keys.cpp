// Keys: the refusals, the Command shortcuts of undo and redo, the keys of the built-in editing mode with their
// panes, and in normal mode the mouse control's keys, arrow navigation between controls and the preset selector.
#include <cstdio>
#include <cstring>

#include "VoxarumFrame/Geometry/QV_Geometry.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "QV_View/ViewMan/QV_RootView.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr int32_t kKeyTextParameterType = 4;
constexpr int32_t kKeyPaneDrawLayer = 100;
// Starting distance for each direction; a control must offer less than this to become a candidate
// at all.
constexpr float kKeyNoCandidate = 100000.0f;

// The edit-mode keys that show or hide a pane: the log line, the pane's name, the line when it is missing (to
// standard output or the log), whether showing keeps the pane's draw layer and whether it announces itself.
struct PaneKey {
    uint32_t key;
    // Null means the key writes no log line.
    const char* opening;
    const char* pane;
    // Null means a missing pane is passed over silently.
    const char* missing;
    bool missingToStandardOutput;
    bool keepLayer;
    bool announce;
};
constexpr PaneKey kKeyPanes[] = {
    {'C', "opening Colours Panel!", "*i*Colours", "no ColoursPane detected!", true, false, false},
    {'c', "opening ColourLab!", "*i*GradientLab", "no colourlab detected!", true, false, false},
    {'d', nullptr, "editInfoPane", nullptr, false, true, false},
    {'i', nullptr, "*i*Inspector", nullptr, false, true, true},
    {'k', "opening Cursors View!", "editCursorViewPane", "no editCursorViewPane detected!\n", false, false, false},
    {'p', "opening Pictures!", "*i*GraphicsLab", "no GraphicsLab detected!", true, false, false},
    {'s', nullptr, "editShapeLabPane", nullptr, false, false, false},
    {'t', "opening Tree View!", "*i*TreeViewPane", "no TreeViewPane detected!\n", false, false, false},
    {'x', nullptr, "*i*XFormTools", "no XForms tool available", false, false, true},
};

// Relies on the four arrow codes filling the range from kLeft to kDown; another code inside it
// would be treated as an arrow and navigate down.
bool isArrowKey(uint32_t c) { return c >= QV_Keys::kLeft && c <= QV_Keys::kDown; }

// Navigation direction of an arrow key: 1 left, 2 up, 3 right, 4 down.
int arrowDirection(uint32_t c) {
    // Anything that isn't left, up or right yields 4, so callers check isArrowKey first.
    switch (c) {
        case QV_Keys::kLeft: return 1;
        case QV_Keys::kUp: return 2;
        case QV_Keys::kRight: return 3;
        default: return 4;
    }
}

// Direction 0, no navigation under way, looks vertical here, which is why navigateByArrow tests
// for 0 separately.
bool isHorizontalDirection(int direction) { return direction == 1 || direction == 3; }

// One accepting port is enough; ports without a descriptor are skipped.
bool acceptsTextParameter(QV_ViewControl* control) {
    for (int i = 0; i < control->getNumPorts(); ++i) {
        const QV_PortDescriptor* descriptor = control->getPortDescriptor(i);
        if (descriptor && descriptor->accepts(kKeyTextParameterType)) return true;
    }
    return false;
}

// The result is also null when the named object exists but is not a view control, so callers need
// just one check.
QV_ViewControl* findControlNamed(QV_ViewControl* root, const char* name) {
    return dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name));
}

}  // namespace

bool QV_ViewMan::forwardKeyToGrabber(uint32_t charCode, uint32_t modifiers) {
    return keyGrabber_ && keyGrabber_->handleKeyEvent(int(charCode), modifiers);
}

bool QV_ViewMan::handleTextInputKey(uint32_t charCode, uint32_t modifiers) {
    (void)modifiers;
    // Only Return and Escape are consumed, and only in modes 1 and 2; false leaves the key to the
    // caller.
    if (textInputMode_ != 1 && textInputMode_ != 2) return false;
    if (charCode == QV_Keys::kReturn) {
        confirmTextInput();
        return true;
    }
    if (charCode == QV_Keys::kEscape) {
        cancelTextInput();
        return true;
    }
    return false;
}

bool QV_ViewMan::handleKeyEvent(uint32_t charCode, uint32_t modifiers) {
    // The modal handler comes before everything else, so it also receives bare modifier changes,
    // and lastKeyModifiers_ is not updated meanwhile.
    if (modal_) {
        QV_STD::printMessage("handleKeyEventDuringModal...");
        return handleModalKey(charCode, modifiers);
    }
    // Code 0 carries a modifier change without a character. It counts as handled even when nothing
    // changed, and it passes while another event is in progress because it returns before that
    // guard.
    if (charCode == 0) {
        if (modifiers != lastKeyModifiers_) {
            lastKeyModifiers_ = modifiers;
            if (context_) context_->modifierKeys.updateModifierStates(int(modifiers));
        }
        return true;
    }
    // Refuses a key that arrives while another event is still being handled, for instance from a
    // nested call.
    if (eventInProgress_) {
        QV_STD::printMessage("not taking Key Event");
        return false;
    }
    // The cast logs only the low byte as a signed number, so code 200 appears as -56.
    QV_STD::printMessage("QV_ViewMan::handleKeyEvent - '%d' - %d", int(int8_t(charCode)), int(modifiers));
    eventInProgress_ = true;
    currentInputEvent_ = InputEvent::Key;
    lastModifiers_ = modifiers;
    // Each return below must go through finish; one that skipped it would leave eventInProgress_
    // set and later keys would be refused. Since the handler call is finish's argument, the flag
    // stays set until that handler has returned.
    auto finish = [this](bool result) {
        eventInProgress_ = false;
        currentInputEvent_ = InputEvent::None;
        return result;
    };
    if (exclusionRect_.w > 0.0f) return finish(false);
    if (mouseDown_) {
        std::printf("no key events while mousing please!\n");
        return finish(false);
    }
    // Tested before the mode is chosen, so undo and redo work in editing and normal mode alike.
    // Shift turns Z into redo, while u and r ignore Shift. Other Command combinations carry on
    // below as ordinary keys.
    if (modifiers & QV_Keys::kCommand) {
        bool shortcut = true;
        if (charCode == 'Z' || charCode == 'z') (modifiers & QV_Keys::kShift) ? redo() : undo();
        else if (charCode == 'u') undo();
        else if (charCode == 'r') redo();
        else shortcut = false;
        if (shortcut) return finish(true);
    }
    // A key that editing doesn't know goes to the mouse control. Afterwards an open undo step is
    // closed, unless moveUndoOpen_ is set: then it stays open so that further arrow presses join
    // the same step.
    if (describesProduct_ && processDescription_.editorEnabled) {
        bool known = false;
        bool result = handleEditingKey(charCode, modifiers, known);
        if (!known) result = mouseControl_ && mouseControl_->handleKeyEvent(int(charCode), modifiers);
        if (hasOpenUndoStep() && !moveUndoOpen_) closeUndoStep();
        if (invalidated_) redrawRegion(nullptr);
        return finish(result);
    }
    return finish(handleNormalKey(charCode, modifiers));
}

// --- Editing keys.

bool QV_ViewMan::togglePane(const char* name, const char* missingLog, bool toStandardOutput, bool keepLayer,
                            bool announce) {
    // Returns true when the pane was found and switched either way, false only when it is missing.
    QV_ViewControl* pane = findControlNamed(rootControl_, name);
    if (!pane) {
        if (missingLog && toStandardOutput) std::printf("%s\n", missingLog);
        else if (missingLog) QV_STD::printMessage(missingLog);
        return false;
    }
    if (pane->isVisibleInLayer(1)) {
        // The redraw comes before hiding here and after showing below, so both calls are made
        // while the pane is set visible.
        pane->redraw();
        pane->setVisible(false, QV_ViewControl::kAllLayers, false);
        return true;
    }
    QV_Tree::moveToBack(pane);
    pane->setVisible(true, QV_ViewControl::kAllLayers, false);
    if (!keepLayer) pane->setDrawLayer(kKeyPaneDrawLayer);
    if (announce && rootView_) rootView_->receiveMessage(this, QV_ControlMessage::kViewInitialized, 0, &guiOpenCount_);
    pane->redraw();
    return true;
}

bool QV_ViewMan::handleEditingKey(uint32_t charCode, uint32_t modifiers, bool& known) {
    (void)modifiers;
    // The known flag is separate from the result: Delete without a selection returns false but is
    // still known, so the caller doesn't hand it to the mouse control.
    known = true;
    switch (charCode) {
        case QV_Keys::kDelete:
            if (!selection_) return false;
            // Ends a running arrow move first, so that the deletion doesn't land in the same undo
            // step as the move.
            if (moveUndoOpen_) {
                moveUndoOpen_ = false;
                closeUndoStep();
            }
            // The selection is rebuilt right after the deletion because selection_ still refers to
            // the control just deleted.
            selection_->deleteControl();
            rebuildSelection(true, nullptr);
            return true;
        case QV_Keys::kTab: {
            if (!selection_ || isMultipleSelection()) return false;
            QV_ViewControl* head = selection_;
            QV_ViewControl* found = head;
            // Walks the siblings in a ring, wrapping from the last to the parent's first child and
            // skipping those not visible in layer 1. With A, hidden B and C, Tab goes from A to C
            // and from C back to A. Arriving at the head again means there is no other visible
            // sibling, and the selection stays.
            do {
                QV_ViewControl* next = found->getNextControl();
                if (!next) {
                    QV_ViewControl* parent = found->getParentControl();
                    if (!parent) return false;
                    next = parent->getFirstChildControl();
                }
                found = next;
            } while (found != head && !found->isVisibleInLayer(1));
            if (found == head) return false;
            selectControl(head, false);
            selectControl(found, true);
            found->showColourRider();
            return true;
        }
        case QV_Keys::kEscape: setEditMode(!editModeActive_); return true;
        case QV_Keys::kLeft:
        case QV_Keys::kRight:
        case QV_Keys::kUp:
        case QV_Keys::kDown: {
            if (!selection_) return false;
            // Only the first arrow press of a run pushes an undo entry: three presses of Right
            // give three moves of 1 but one "move" entry.
            if (!moveUndoOpen_) selection_->pushEditUndo("move", 0, false, false);
            // Y grows downwards, so Up is the negative step.
            const float dx = charCode == QV_Keys::kLeft ? -1.0f : charCode == QV_Keys::kRight ? 1.0f : 0.0f;
            const float dy = charCode == QV_Keys::kUp ? -1.0f : charCode == QV_Keys::kDown ? 1.0f : 0.0f;
            selection_->moveBy(false, true, dx, dy);
            moveUndoOpen_ = true;
            return true;
        }
        case 'f': firstClickSelects_ = !firstClickSelects_; return true;
        case 'g':
            if (rootView_) rootView_->receiveMessage(this, QV_ControlMessage::kToggleGrid, 0, nullptr);
            return true;
        case 'h': showHidden_ = !showHidden_; return true;
        case 'i':
            // The pane table keeps the Inspector's layer, so togglePane won't raise it; a layer of
            // 99 or less is lifted to 100 here. The break then leads on to the table, which does
            // the toggling.
            if (QV_ViewControl* inspector = findControlNamed(rootControl_, "*i*Inspector");
                inspector && inspector->getDrawLayer() <= kKeyPaneDrawLayer - 1)
                inspector->setDrawLayer(kKeyPaneDrawLayer);
            break;
        default: break;
    }
    // Keys handled by the switch have already returned, apart from i. A key that is not in the
    // table either falls out of the loop and is reported as unknown.
    for (const PaneKey& entry : kKeyPanes) {
        if (entry.key != charCode) continue;
        if (entry.opening) QV_STD::printMessage(entry.opening);
        // The clone mode menu is bound to cloneMode_ before its pane is toggled. If the menu is
        // missing or of another type, only the binding is skipped.
        if (charCode == 'x')
            if (auto* field = dynamic_cast<QV_View_EditMenus*>(findControlNamed(rootControl_, "*i*CloneMode")))
                field->bindInt(nullptr, nullptr, &cloneMode_, QV_RootView::cloneModeNames(), QV_RootView::kCloneModeCount,
                               0, QV_RootView::kCloneModeCount - 1);
        return togglePane(entry.pane, entry.missing, entry.missingToStandardOutput, entry.keepLayer, entry.announce);
    }
    known = false;
    return false;
}

void QV_ViewMan::setEditMode(bool on) {
    if (!rootView_) return;
    if (QV_ViewControl* first = rootView_->getFirstChildControl()) {
        // The first child's editable flag decides whether there is a change, not editModeActive_.
        // When it already matches the request, both stay untouched, yet the timer chain and the
        // redraw still run.
        const bool editing = (first->getEditFlags() & QV_ViewControl::kEditable) != 0;
        if (editing && !on) {
            editModeActive_ = false;
            first->setEditable(false);
        } else if (!editing && on) {
            editModeActive_ = true;
            first->setEditable(true);
        }
    }
    updateTimerChain();
    rootView_->redraw();
}

// --- Normal mode.

namespace {
// The first shown preset list of the tree, depth first.
QV_ViewControl* findShownPresetList(QV_ViewControl* control) {
    for (; control; control = control->getNextControl()) {
        // Skipping a hidden control skips its children too, so a list inside a hidden pane is not
        // found even if it is itself visible.
        if (!control->isVisible()) continue;
        // Some controls have no type name.
        const char* type = control->getTypeName();
        if (type && std::strcmp(type, "PresetSelector") == 0) return control;
        if (QV_ViewControl* found = findShownPresetList(control->getFirstChildControl())) return found;
    }
    return nullptr;
}
}  // namespace

// The keys then go to the shown preset list, whose arrow keys step through the presets.
bool QV_ViewMan::activatePresetSelector() {
    QV_ViewControl* target = rootView_ ? findShownPresetList(rootView_->getFirstChildControl()) : nullptr;
    // Without a shown list the mouse control stays as it was, and the p key is reported as
    // unhandled.
    if (!target) return false;
    setMouseControl(target, false);
    return true;
}

bool QV_ViewMan::handleNormalKey(uint32_t charCode, uint32_t modifiers) {
    if (!mouseControl_) return keyGrabber_ ? forwardKeyToGrabber(charCode, modifiers) : false;
    const bool textPort = acceptsTextParameter(mouseControl_);
    // Arrows are offered to the mouse control in every case, so a control that uses them itself
    // prevents navigation. Other keys reach it only with key control on, for Delete on a text
    // port, or when the control takes keys after a click. A declined key continues below.
    if (isArrowKey(charCode) || isKeyControlOn() || (charCode == QV_Keys::kDelete && textPort) ||
        mouseControl_->takesKeysWhenClicked()) {
        if (mouseControl_->dispatchKeyEvent(int(charCode), modifiers)) return true;
    }
    // navigateByArrow reads the anchor's rectangle and replaces the anchor only on a new run or a
    // change of axis, so it must not be null.
    if (!keyNavigationAnchor_) keyNavigationAnchor_ = mouseControl_;
    if (isArrowKey(charCode)) return navigateByArrow(charCode, modifiers);
    // The p key ends here even with key control off, and never reaches the key grabber.
    if (charCode == 'p') return isKeyControlOn() && activatePresetSelector();
    // Any other key ends the navigation run, so the next arrow takes a fresh anchor.
    keyNavigationDirection_ = 0;
    return keyGrabber_ ? forwardKeyToGrabber(charCode, modifiers) : false;
}

void QV_ViewMan::collectKeyFocusCandidates(QV_ViewControl* first, KeyFocusSearch& search) {
    // Fills the best candidate for all four directions in one walk. The recursion shares the
    // search object, so a nearer control deep in the tree replaces a farther one found earlier.
    const QV_Rect m = search.mouseControl->getRect();
    const float mCentreX = m.x + m.w * 0.5f;
    const float mCentreY = m.y + m.h * 0.5f;
    const QV_Rect& hb = search.horizontalBand;
    const QV_Rect& vb = search.verticalBand;
    for (QV_ViewControl* q = first; q; q = q->getNextControl()) {
        if (q != search.mouseControl && q->isVisibleInLayer(1) && q->wantsValueHint()) {
            const QV_Rect r = q->getRect();
            const float left = r.x, top = r.y, right = r.x + r.w, bottom = r.y + r.h;
            auto offer = [&search](int direction, float distance, QV_ViewControl* control) {
                // The strict comparison keeps the first control found when two are equally far
                // away.
                if (distance < search.best[size_t(direction)]) {
                    search.best[size_t(direction)] = distance;
                    search.candidate[size_t(direction)] = control;
                }
            };
            // Touching counts as overlap: a control whose bottom edge equals the band's top is
            // still in the row.
            const bool inRow = top <= hb.y + hb.h && hb.y <= bottom;
            const bool inColumn = right >= vb.x && left <= vb.x + vb.w;
            const float rowY = hb.y + hb.h * 0.5f;
            const float columnX = vb.x + vb.w * 0.5f;
            // The limit is the mouse control's centre, not its edge, so slightly overlapping
            // neighbours qualify. With m.x 100 and m.w 40, a control ending at 110 still lies to
            // the left, as 110 <= 120. Distance runs from the middle of the band on the facing
            // edge to the candidate's near side; all four directions halve it, so the ranking is
            // unaffected.
            if (inRow && right <= mCentreX)
                offer(1, 0.5f * QV_Geometry::distanceToSegment({m.x, rowY}, {right, top}, {right, bottom}), q);
            if (inRow && left >= mCentreX)
                offer(3, 0.5f * QV_Geometry::distanceToSegment({m.x + m.w, rowY}, {left, top}, {left, bottom}), q);
            if (inColumn && bottom <= mCentreY)
                offer(2, 0.5f * QV_Geometry::distanceToSegment({columnX, m.y}, {left, bottom}, {right, bottom}), q);
            if (inColumn && top >= mCentreY)
                offer(4, 0.5f * QV_Geometry::distanceToSegment({columnX, m.y + m.h}, {left, top}, {right, top}), q);
        }
        // Outside the visibility test, so the children of a control that was rejected are still
        // examined.
        if (QV_ViewControl* child = q->getFirstChildControl()) collectKeyFocusCandidates(child, search);
    }
}

bool QV_ViewMan::navigateByArrow(uint32_t charCode, uint32_t modifiers) {
    const int direction = arrowDirection(charCode);
    // The anchor holds the row or column in which a run began. Right, Right keeps the first
    // control as anchor; a following Down changes axis and makes the current control the anchor.
    // Reversing from Right to Left keeps it, since both are horizontal.
    if (isHorizontalDirection(direction) != isHorizontalDirection(keyNavigationDirection_) ||
        keyNavigationDirection_ == 0)
        keyNavigationAnchor_ = mouseControl_;
    keyNavigationDirection_ = direction;

    KeyFocusSearch search;
    search.mouseControl = mouseControl_;
    search.anchor = keyNavigationAnchor_;
    const QV_Rect m = mouseControl_->getRect();
    const QV_Rect a = keyNavigationAnchor_->getRect();
    // Each band mixes two rectangles: the position along the movement comes from the current
    // control, the extent across it from the anchor. With an anchor at y 100, height 20, the row
    // stays 100 to 120 even when the current control is taller, so a run doesn't drift into other
    // rows.
    search.horizontalBand = {m.x, a.y, m.w, a.h};
    search.verticalBand = {a.x, m.y, a.w, m.h};
    search.best.fill(kKeyNoCandidate);
    if (rootControl_) collectKeyFocusCandidates(rootControl_, search);

    QV_ViewControl* candidate = search.candidate[size_t(direction)];
    QV_ViewControl* hit = nullptr;
    if (candidate) {
        const QV_Rect k = candidate->getRect();
        // The control found at the candidate's centre is the one that receives the focus, and it
        // may differ from the candidate, for example when another control covers that point.
        hit = rootControl_->getControlInPoint({k.x + k.w * 0.5f, k.y + k.h * 0.5f}, false, nullptr);
    }
    // Without a target the key grabber gets the arrow, but its answer is ignored: an arrow that
    // reaches this method always counts as handled.
    if (!hit) {
        forwardKeyToGrabber(charCode, modifiers);
        return true;
    }
    // Only the first port is considered; a control without ports or without a parameter still
    // takes the focus below.
    if (hit->getNumPorts() > 0 && viewInterface_) {
        QV_ParameterPort* port = hit->getPort(0);
        if (port && port->parameter) {
            // Writing the value back unchanged makes the engine and the value hint show it.
            if (const void* value = viewInterface_->getParameterValue(port->parameter->ParamID))
                viewInterface_->view_setParameter(port->parameter->ParamID, value);
        }
    }
    setMouseControl(hit, false);
    hit->redraw();
    return true;
}
