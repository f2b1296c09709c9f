/*
 * Records one colour's state before and after a change, so that undo and redo can put either back.
 * The constructor takes the before state, so it must run before the colour is altered; commit
 * takes the after state and reports whether any of the fields it compares differ. undo and redo
 * both go through restore, which also announces the change.
 */
#include "QV_View/Controls/Palette/QV_Colour_ChangeUndo.h"

#include <cstring>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"

QV_Colour_ChangeUndo::QV_Colour_ChangeUndo(QV_Colour* colour, const char* stepName)
    : QV_UndoObject(stepName), colour_(colour) {
    // Both states start equal, so a redo before commit restores the unchanged colour.
    if (colour_) before_ = after_ = capture();
}

QV_Colour_ChangeUndo::State QV_Colour_ChangeUndo::capture() const {
    State state;
    state.rgba = colour_->getRGBA();
    QV_STD::strcpy32(state.name, colour_->getName());
    state.active = colour_->isActive();
    // restore passes this inverted, as the status call takes the opposite flag.
    state.mutableColour = colour_->isAlive();
    state.element = colour_->isElement();
    state.hue = colour_->getHue();
    state.saturation = colour_->getSaturation();
    state.value = colour_->getValue();
    state.location = colour_->getLocation();
    return state;
}

void QV_Colour_ChangeUndo::restore(const State& state) {
    if (!colour_) return;
    colour_->setRGBA(state.rgba[0], state.rgba[1], state.rgba[2], state.rgba[3]);
    colour_->setName(state.name);
    // The flags reach the elements as well.
    colour_->setStatusFlags(state.active, !state.mutableColour, false);
    colour_->setElement(state.element);
    colour_->setLocation(state.location);
    // Hue, saturation and value follow from the channels just restored.
    colour_->updateHSV();
    colour_->sendToRegistry(0, QV_ControlMessage::kColourChanged, 0, colour_);
}

bool QV_Colour_ChangeUndo::commit() {
    if (!colour_) return false;
    after_ = capture();
    return before_.rgba != after_.rgba || std::strcmp(before_.name, after_.name) != 0 ||
           before_.active != after_.active || before_.mutableColour != after_.mutableColour;
}

void QV_Colour_ChangeUndo::undo() { restore(before_); }

void QV_Colour_ChangeUndo::redo() { restore(after_); }
