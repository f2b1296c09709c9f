// The editor's undo history over the view manager (steps, the undo and redo buttons of the skin) and the base of
// text entry: a control asks for a text and is answered with message 68.
#include <algorithm>
#include <cstring>
#include <string>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Base/QV_ViewControlUndo.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"

void QV_ViewMan::addUndoObject(QV_UndoObject* record) { undoHistory_.add(record); }

// Opens an undo step for a change that the caller makes straight afterwards, and queues its
// closing for later. An object that is not a view control reaches the record as a null pointer.
void QV_ViewMan::addStateUndo(const char* name, QV_Object* control) {
    auto* record = new QV_ViewControl_StateUndo(this, name, dynamic_cast<QV_ViewControl*>(control));
    addUndoObject(record);
    // The load that follows runs at once. An undo before the next tick closes the step first.
    setUndoStepOpen(true);
    // Without a context nothing is queued, and the step stays open until an undo, a redo or
    // another close ends it.
    if (QV_ViewManContext* context = getContext())
        context->addExec({[record](QV_ControlHost* host) {
                              auto* viewMan = static_cast<QV_ViewMan*>(host);
                              // The captured pointer is only compared, not followed, so the record
                              // may be gone by now. If another step has been opened since, it is
                              // left alone.
                              if (viewMan->getUndoHistory().getOpenStep() == record) viewMan->closeUndoStep();
                              return QV_Exec::Repeat::No;
                          },
                          0, int32_t(QV_Exec::Kind::Always)});
}

void QV_ViewMan::closeUndoStep() {
    // Cleared even when the history had no open step, so the flag cannot stay set; the buttons
    // change only if a step was really closed.
    undoStepOpen_ = false;
    if (!undoHistory_.close()) return;
    updateUndoButtons();
}

void QV_ViewMan::undo() { replayUndoStep(false); }

void QV_ViewMan::redo() { replayUndoStep(true); }

// Undo and redo share this path. An open step is closed first so that it is replayed as a finished
// one, and the buttons are updated last, from the history's new position.
void QV_ViewMan::replayUndoStep(bool forward) {
    QV_STD::printMessage(forward ? "redo!\n" : "undo!\n");
    if (undoStepOpen_) closeUndoStep();
    forward ? undoHistory_.redo(replayMode_) : undoHistory_.undo(replayMode_);
    // Shows the result at once instead of at the next tick.
    if (invalidated_) redrawRegion(nullptr);
    updateUndoButtons();
}

void QV_ViewMan::flushUndoHistory() {
    QV_STD::printMessage("flushing Undo History");
    undoHistory_.flush();
    updateUndoButtons();
}

void QV_ViewMan::updateUndoButtons() {
    if (!rootControl_) return;
    // A skin may lack either button, which is then passed over. An unavailable action clears the
    // graphic; an available one whose highlight is not found keeps the graphic it had.
    auto show = [this](const char* buttonName, const char* highlightName, bool available) {
        auto* button = dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(rootControl_, buttonName));
        if (!button) return;
        if (!available) button->setGraphic(nullptr, 0);
        else if (QV_Graphic* highlight = findGraphic(highlightName)) button->setGraphic(highlight, 0);
        button->redraw();
    };
    show("UndoButton", "UndoHighlight", undoHistory_.canUndo());
    show("RedoButton", "RedoHighlight", undoHistory_.canRedo());
}

// --- Text input.

void QV_ViewMan::startTextInput(QV_ViewControl* control, int32_t length, char* buffer, uint64_t identifier,
                                bool multiLine) {
    (void)multiLine;
    textInputControl_ = control;
    textInputLength_ = length;
    textInputIdentifier_ = identifier;
    // The pointer is stored, not the text, so the buffer must outlive the entry. The counter
    // raised below is lowered again by abortTextInput.
    textInputBuffer_ = buffer;
    ++textInputCount_;
}

void QV_ViewMan::startTextInputInplace(QV_ViewControl* control, int32_t length, char* text, uint64_t identifier) {
    // One dialog at a time: a second request is dropped without an answer to its control.
    if (textInputMode_ != 0) return;
    textInputMode_ = 1;
    std::map<std::string, std::string> values{{"NameText", text ? text : ""}, {"NameSize", std::to_string(length)}};
    // The callback keeps the raw control and text pointers, so both must stay valid until the
    // dialog is answered.
    runDialog("QV_View.TextInput", values,
              [this, control, text, length, identifier](const std::string& button,
                                                        const std::map<std::string, std::string>& fields) {
                  finishTextDialog(button, fields, control, text, length, identifier);
              });
}

void QV_ViewMan::finishTextDialog(const std::string& button, const std::map<std::string, std::string>& values,
                                  QV_ViewControl* control, char* buffer, int32_t length, uint64_t identifier) {
    // Freed before the control is told, so its handler may start the next entry.
    textInputMode_ = 0;
    const bool confirmed = button == "OK";
    auto text = values.find("NameText");
    if (text == values.end()) return;
    // The length includes the closing zero, and a cancelled dialog leaves the buffer unchanged.
    // With length 5 at most 4 bytes fit: "abc" followed by a two-byte character needs 5, so only
    // "abc" is kept.
    if (confirmed && buffer && length > 0) {
        // Cut where a character starts, so a cut name stays valid UTF-8.
        const size_t kept = QV_MenuTable::utf8PrefixLength(text->second.c_str(), size_t(length) - 1);
        std::memcpy(buffer, text->second.data(), kept);
        buffer[kept] = '\0';
    }
    // Sent after the buffer is filled, so the control can read the new text while handling the
    // message. 0 means confirmed and 1 any other button.
    if (control)
        control->receiveMessage(this, QV_ControlMessage::kTextInputEnded, confirmed ? 0 : 1,
                                reinterpret_cast<void*>(uintptr_t(identifier)));
}

void QV_ViewMan::abortTextInput(bool cancelled) {
    textInputMode_ = 0;
    QV_STD::printMessage("QV_ViewMan::abortTextInput()");
    // The message goes out before the fields are cleared, because it carries the identifier that
    // lets the control match the answer to its request.
    if (textInputControl_)
        textInputControl_->receiveMessage(this, QV_ControlMessage::kTextInputEnded, cancelled ? 1 : 0,
                                          reinterpret_cast<void*>(uintptr_t(textInputIdentifier_)));
    textInputControl_ = nullptr;
    textInputLength_ = 0;
    textInputIdentifier_ = 0;
    textInputBuffer_ = nullptr;
    eventInProgress_ = false;
    // An abort without a matching start leaves the counter at 0.
    if (textInputCount_ > 0) --textInputCount_;
    QV_STD::printMessage("QV_ViewMan::abortTextInput called");
}
