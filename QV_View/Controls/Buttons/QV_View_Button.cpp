/*
 * Keeps a button's state in one float, values_[kCurrent], and treats the button as lit when it
 * equals the on-value. A press enters mouseDown, which picks the next value and passes it to ports
 * 1 and 0 through sendValue; values arriving for port 0 are stored by setParameterValue, which
 * then informs the group and moves the client pane. When a pane or master is set, draw replaces
 * the state with theirs before painting. mouseUp and timer share pushCountdown_ to end a momentary
 * press. The pane and master are plain pointers, cleared in receiveMessage when their target is
 * destroyed.
 */
#include "QV_View/Controls/Buttons/QV_View_Button.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Base/QV_ControlCaption.h"
#include "QV_View/Objects/QV_View_Property.h"
#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"
#include "QV_View/Controls/Panes/QV_View_Pane.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Input/QV_KeyCodes.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {
constexpr int32_t kButtonStyles[] = {0, 1, 2};
const QV_PortDescriptor kButtonPorts[] = {
    {0, "Button Value", 3, kButtonStyles}, {1, "Mirror Value", 3, kButtonStyles}, {2, "Context Menu", 3, kButtonStyles}};
// The order must match ColourSlot, and kButtonGraphics below must match GraphicSlot, because draw
// fetches colours and graphics by those enum values.
const QV_ViewControl::SlotName kButtonColours[] = {"Background", "Border", "Text", "BackgroundHilite", "TextHilite"};
const QV_ViewControl::SlotName kButtonGraphics[] = {"ButtonBackground", "ButtonForeGround", "ButtonONGraphic",
                                                    "ButtonOFFGraphic"};
enum ColourSlot { kBackground, kBorder, kText, kBackgroundHilite, kTextHilite };
enum GraphicSlot { kButtonBackground, kButtonForeGround, kButtonOnGraphic, kButtonOffGraphic };
constexpr uint32_t kHiddenParameter = 0x100;

void copyLabel(char (&label)[QV_View_Button::kLabelSize], const char* text) {
    // One byte is kept back for the terminator, so at most 127 bytes of text remain. The copy
    // takes size() + 1 bytes to bring the terminator along, and a null text becomes an empty
    // label.
    const std::string cut = QV_KnobMenuEntry::cutUtf8(text ? text : "", QV_View_Button::kLabelSize - 1);
    std::memcpy(label, cut.c_str(), cut.size() + 1);
}

// The control of that name in the editor's tree, or null with the script's complaint on standard output.
QV_ViewControl* findReferenced(QV_ViewControl& button, const char* property, const char* name) {
    // The search runs at the moment of the call, so a control that joins the tree later is not
    // found and the reference stays null.
    QV_ViewControl* root = button.controlHost().getRootViewControl();
    auto* found = root && name ? dynamic_cast<QV_ViewControl*>(QV_GuiObject::findObjectByName(root, name)) : nullptr;
    if (!found) {
        std::printf("WOOOPS... %s wants %s %s, but it doesn't exist...\n", button.getName(), property, name ? name : "");
        std::fflush(stdout);
    }
    return found;
}
}  // namespace

QV_ViewControl* QV_View_Button::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Button(host, bounds);
}

QV_View_Button::QV_View_Button(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("Button");
    // The counts 3, 5 and 4 are the lengths of the port, colour and graphic tables above and have
    // to change with them.
    initControl(0, 3, kButtonPorts, 0, nullptr, 5, kButtonColours, 4, kButtonGraphics, false);
}

QV_View_Button::~QV_View_Button() = default;

void QV_View_Button::setLabel(int actionId, const char* text, unsigned pushOnly) {
    copyLabel(onLabel_, text);
    copyLabel(offLabel_, text);
    // Just the low byte counts: 0x100 gives 0 and leaves the button an ordinary toggle, while
    // 0x101 makes it push-only.
    pushOnly_ = int32_t(pushOnly & 0xFFu);
    actionId_ = uint32_t(actionId);
    redraw();
}

void QV_View_Button::setValueIndex(unsigned index) {
    // This changes the button's own copy and its display; no value is sent to a port. The check
    // keeps the index within the five entries of values_.
    if (index > kOnValue) return;
    values_[kCurrent] = values_[index];
    showValueHint();
    redraw();
}

bool QV_View_Button::isOn() const { return values_[kCurrent] == values_[kMaximum]; }

void QV_View_Button::showValueHint() {
    const QV_ParameterInfo* parameter = getParamInfo(0);
    // The skin's converter names the states ("Off", "On") where the engine's are bare numbers; without one, the
    // engine's names.
    const bool converted = !usesGenericConverter();
    if (!parameter || (valueNames_.empty() && !converted)) return;
    // A parameter that asks for no value hint (an editor's own memory, such as the layer an overlay button keeps)
    // gets none from a button either, as from every other control.
    if ((parameter->flags & QV_ParamFlag::k_noUndoOrHint) != 0 || (parameter->flags2 & QV_ParamFlag2::k_noValueHint) != 0)
        return;
    QV_InfoDisplayRecord* record = controlHost().getInfoDisplayRecord(0);
    if (!record) return;
    record->source = moduleOfPort(0);
    record->setLabel(QV_valueHintLabel(*this, *parameter));
    // Names are counted from the minimum. With a minimum of 1 and a current value of 3 the index
    // is 2, the third name. An index outside the list sets no value text, but the record is still
    // posted with its label.
    const double index = std::floor(double(values_[kCurrent] - values_[kMinimum]));
    if (converted)
        record->setValueText(
            getPort(0)->converter->toString(nullptr, parameter, QV_ValueVariant::fromFloat(values_[kCurrent]), 0).format());
    else if (index >= 0 && index < double(valueNames_.size()))
        record->setValueText(valueNames_[size_t(index)].data());
    controlHost().postInfoDisplayRecord(0, true);
}

// --- Control base.

int QV_View_Button::getAttributeNames(QV_View_Property* out) {
    int n = QV_ViewControl::getAttributeNames(out);
    out[n++] = QV_View_Property::yesNo("isMaster", &isMaster_, false);
    // A follower's on-value is a choice within its master's range, because a press writes that
    // value to the master's parameter.
    const QV_View_Button* rangeOwner = master_ ? master_ : this;
    out[n++] = QV_View_Property::floatValue("onValue", &values_[kOnValue], rangeOwner->values_[kMinimum],
                                            rangeOwner->values_[kMaximum], 1.0f, 1.0f);
    return n;
}

bool QV_View_Button::usesGenericConverter() {
    const QV_ParameterPort* port = getPort(0);
    return !port || !port->converter || port->converter->getName() == "generic";
}

// Starts from an empty list each time, so a null parameter leaves no names and showValueHint then
// stays silent unless a converter supplies the text.
void QV_View_Button::rebuildValueNames(QV_ParameterInfo* parameter) {
    valueNames_.clear();
    if (!parameter) return;
    for (const std::string& name : QV_KnobMenuEntry::fetchNames(*this, parameter)) {
        std::array<char, kValueNameSize> cell{};
        QV_STD::strcpy32(cell.data(), name.c_str());
        valueNames_.push_back(cell);
    }
}

bool QV_View_Button::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == 0 && param) {
        // The range has to be in the table before the button can toggle, since the minimum is the
        // value it switches back to. A null parameter leaves the previous range in place.
        values_[kMinimum] = param->minValue;
        values_[kMaximum] = param->maxValue;
        values_[kDefault] = param->defaultValue;
        if (usesGenericConverter()) rebuildValueNames(param);
    } else if (port == 1 && param) {
        QV_ParameterPort* mirror = getPort(1);
        const QV_ParameterPort* main = getPort(0);
        // The mirror shows its value with the main port's converter. This works only if port 0
        // already has its converter when port 1 is connected.
        if (mirror && main && main->converter) mirror->converter = main->converter;
    }
    return QV_ViewControl::connectParameterPort(port, param);
}

// Entry point for values of port 0; other ports are ignored. If takeValueOnThisThread answers
// false, nothing below runs, so the stored value, the group and the pane stay as they were.
void QV_View_Button::setParameterValue(int port, const void* value) {
    if (port != 0) return;
    QV_ParameterPort* record = portAt(0);
    if (!record || !takeValueOnThisThread(*record, value)) return;
    if (value) std::memcpy(&values_[kCurrent], value, sizeof(float));
    applyParameterValue(0, value);
    if (isMaster_)
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGroupValue, int32_t(values_[kCurrent]),
                       nullptr);
    // Comes after the value is stored, and covers changes that did not start with a press on this
    // button.
    if (clientPane_) paneFollowsValue(values_[kCurrent]);
}

void QV_View_Button::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    QV_ViewControl::receiveMessage(sender, type, argument, data);
    // Pointers are compared as QV_Object addresses, because sender may be partly destroyed and
    // only its address is needed. Clearing paneSeenVisible_ along with the pane also keeps timer
    // from resetting the value afterwards.
    if (type == QV_ControlMessage::kDeleted) {
        // A referenced control is being destroyed: its address must not be used again.
        if (clientPane_ && sender == static_cast<QV_Object*>(clientPane_)) {
            clientPane_ = nullptr;
            paneSeenVisible_ = false;
        }
        if (master_ && sender == static_cast<QV_Object*>(master_)) master_ = nullptr;
        return;
    }
    if (type == QV_ControlMessage::kViewInitialized) {
        // A pane may have been attached before the views were ready, so its visibility is brought
        // into line with the stored value here.
        if (getParamInfo(0) && clientPane_) paneFollowsValue(values_[kCurrent]);
    } else if (type == QV_ControlMessage::kGroupValue && master_ && sender == static_cast<QV_Object*>(master_)) {
        // Only messages from this button's own master count, so several groups can share one
        // registry. The value travels as a whole number: 2.0 arrives as 2.
        values_[kCurrent] = float(argument);
        redraw();
    }
}

void QV_View_Button::sendValue(int port, float value) {
    // A port without a parameter is skipped, which lets mouseDown write to the mirror port without
    // first asking whether it is connected.
    if (!getParamInfo(port)) return;
    ParameterValueSet(port, &value);
}

void QV_View_Button::paneFollowsValue(float value) {
    QV_ViewControl* pane = clientPane_;
    if (!pane) return;
    pane->redraw();
    const bool show = value != 0.0f;
    if (auto* layered = dynamic_cast<QV_View_Pane*>(pane)) layered->setPaneVisible(show, kAllLayers);
    else pane->setVisible(show, kAllLayers, false);
    if (show && pane->getDrawLayer() != 0) {
        // The overlay list is ordered by level when a control joins it.
        pane->controlHost().removeOverlay(pane);
        pane->controlHost().addOverlay(pane, true, false);
    }
}

// Takes the pane's actual visibility as the truth: the current value becomes 1 or 0, whatever the
// on-value is, and is then applied to the pane again so that its overlay order is refreshed.
void QV_View_Button::followClientPane() {
    if (!clientPane_) return;
    values_[kCurrent] = clientPane_->isVisible(true) ? 1.0f : 0.0f;
    paneFollowsValue(values_[kCurrent]);
}

// Order matters here: the delegate may take the press, then a control press opens the MIDI and
// lock menu, then a follower hands over to its master, and only after that does the button toggle
// itself. Apart from a delegate's answer, true is returned only for a push-only press that starts
// the countdown.
bool QV_View_Button::mouseDown(vecT<float> point, uint32_t modifiers) {
    if (menuDelegate) {
        const QV_MenuDelegateResult answer = menuDelegate->menuDelegate_performMenu(this, point, modifiers);
        if (answer.handled) return answer.result;
    }
    // Without a parameter on port 0 there is nothing to learn or lock, so a control press then
    // acts as an ordinary one.
    if ((modifiers & QV_Keys::kControl) != 0 && getParamInfo(0)) {
        QV_Menu::Menu menu(getHost());
        addMIDIandLockItems(&menu);
        controlHost().openMenu(&point, 0, &menu);
        return false;
    }
    if (isMaster_)
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGroupValue, int32_t(values_[kOnValue]),
                       nullptr);
    if (master_) {
        // The undo step is taken before the master's value changes. The follower's own ports,
        // command and button actions are not used on this path.
        master_->pushParameterUndo(0);
        master_->sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGroupValue,
                                int32_t(values_[kOnValue]), nullptr);
        master_->sendValue(0, values_[kOnValue]);
        master_->showValueHint();
        redraw();
        return false;
    }
    // With a minimum of 0 and an on-value of 1, 0 becomes 1 and 1 becomes 0; anything else, such
    // as 0.5, goes to 1. The result is fixed before either port is written, so both get the same
    // number.
    const float next = values_[kCurrent] != values_[kOnValue] ? values_[kOnValue] : values_[kMinimum];
    sendValue(1, next);
    sendValue(0, next);
    showValueHint();
    followClientPane();

    if (actionId_ == kLinkAction) {
        // The on label is passed as the command's argument, so for this action the label is more
        // than display text.
        controlHost().editorCommands().dispatchCommand(actionId_, onLabel_);
        return false;
    }
    if (actionId_ == kWebAction) return performContextMenu(point, modifiers);
    if (actionId_ != 0) {
        controlHost().editorCommands().dispatchCommand(actionId_, nullptr);
        if (actionId_ == kReturnAtOnceAction) return false;
    }
    // Not reached by the link, web and return-at-once actions, which have left already. Those also
    // start no countdown, so with the counter at 0 a push-only button goes back to its minimum as
    // soon as mouseUp arrives.
    performButtonActions();
    if (pushOnly_ != 0) {
        pushCountdown_ = kPushTicks;
        setTimerEnabled(true);
        return true;
    }
    // The timer has to run for the button to notice a pane that is hidden by something else.
    if (clientPane_) setTimerEnabled(true);
    return false;
}

void QV_View_Button::sendMinimumOnRelease() {
    sendValue(0, values_[kMinimum]);
    showValueHint();
}

void QV_View_Button::mouseUp(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    if (pushOnly_ == 0) return;
    // A positive count means the press is younger than kPushTicks. Flipping the sign marks the
    // release as pending and lets timer finish it: released at 3 it becomes -3, and the minimum
    // goes out on the third tick. At 0 the ticks are used up and the minimum goes out at once.
    if (pushCountdown_ <= 0) sendMinimumOnRelease();
    else pushCountdown_ = -pushCountdown_;
}

// The second press counts as a full press, so quick clicking keeps toggling. A push-only button is
// released straight away and timer sends the minimum later.
void QV_View_Button::doubleClick(vecT<float> point, uint32_t modifiers) {
    mouseDown(point, modifiers);
    if (pushOnly_ != 0) mouseUp(point, modifiers);
}

bool QV_View_Button::mouseEnter(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    const QV_ParameterInfo* parameter = getParamInfo(0);
    if (parameter && (parameter->flags & kHiddenParameter) != 0) return false;
    showValueHint();
    return true;
}

void QV_View_Button::timer() {
    // Counts towards 0 from either side. Above 0 the button is still held; below 0 it was released
    // early, and the step from -1 to 0 sends the minimum. Released after one tick, 2 becomes -2
    // and two more ticks follow, three in all.
    if (pushCountdown_ > 0) {
        --pushCountdown_;
    } else if (pushCountdown_ < 0) {
        if (pushCountdown_ == -1) sendMinimumOnRelease();
        ++pushCountdown_;
    }
    // Runs once after draw has seen the pane visible, then clears the flag. Only the button's own
    // value is reset; no port is written.
    if (paneSeenVisible_ && (!clientPane_ || !clientPane_->isVisible(true))) {
        QV_STD::printMessage("resetting button state because client pane is null / not visible");
        values_[kCurrent] = 0.0f;
        redraw();
        paneSeenVisible_ = false;
    }
}

void QV_View_Button::draw(QV_Context* context) {
    // The pane decides the value first and a master overrides it, so a button with both shows its
    // master's state.
    if (clientPane_) {
        const bool visible = clientPane_->isVisible(true);
        values_[kCurrent] = visible ? 1.0f : 0.0f;
        if (visible) paneSeenVisible_ = true;
    }
    if (master_) values_[kCurrent] = master_->values_[kCurrent];
    // Each follower compares the master's value with its own on-value. With on-values 0, 1 and 2
    // and a master at 2, only the third is lit, which makes the group a set of exclusive choices.
    const bool on = isShownOn();

    if (QV_Graphic* graphic = getGraphic(kButtonBackground)) graphic->paint(context, &bounds_, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Graphic* graphic = getGraphic(kButtonForeGround))
        graphic->paint(context, &bounds_, 0, 0, on ? 1.0f : 0.0f, 0.0f, 1.0f);
    if (QV_Graphic* graphic = getGraphic(on ? kButtonOnGraphic : kButtonOffGraphic))
        graphic->paint(context, &bounds_, 0, 0, 1.0f, 0.0f, 1.0f);

    // Colours are painted after the graphics, so an opaque fill covers them. The highlight colours
    // are optional, and the normal ones serve both states without them.
    QV_Colour* fill = getColour(kBackground);
    if (on && getColour(kBackgroundHilite)) fill = getColour(kBackgroundHilite);
    if (fill) {
        context->setColour(fill);
        context->fillRect(bounds_);
    }
    if (QV_Colour* border = getColour(kBorder)) {
        context->setColour(border);
        // Moved in by half a unit: with x 10 and width 20 the rectangle runs from 10.5 to 29.5, so
        // a line one unit wide centred on it stays between 10 and 30.
        context->strokeRect({bounds_.x + 0.5f, bounds_.y + 0.5f, bounds_.w - 1.0f, bounds_.h - 1.0f}, 1.0f);
    }
    QV_Colour* text = getColour(kText);
    if (!text) return;
    context->setFontSize(fontSize);
    if (on && getColour(kTextHilite)) text = getColour(kTextHilite);
    context->setColour(text);
    const QV_Rect textRect{bounds_.x, bounds_.y + textVerticalOffset, bounds_.w, bounds_.h};
    context->drawText(on ? onLabel_ : offLabel_, &textRect, horizontalAlignment, verticalAlignment);
}

QV_ViewControl* QV_View_Button::clone(bool withSiblings, QV_ViewControl* parent, float dx, float dy) {
    QV_ViewControl* copy = QV_ViewControl::clone(withSiblings, parent, dx, dy);
    // A copy of a master joins the original's group as a follower, so a group does not end up with
    // two masters.
    if (auto* button = dynamic_cast<QV_View_Button*>(copy); button && isMaster_) {
        button->isMaster_ = false;
        button->master_ = this;
    }
    return copy;
}

void QV_View_Button::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    if (!file) return;
    if (clientPane_)
        std::fprintf(file, "\nPROPERTY control='%s' name='clientpane' id='1' value='%s'", getName(), clientPane_->getName());
    if (master_)
        std::fprintf(file, "\nPROPERTY control='%s' name='master' id='1' value='%s'", getName(), master_->getName());
    // Written in hexadecimal because setProperty reads it in base 16: 134 is saved as 86 and read
    // back as 134.
    if (actionId_ != 0) std::fprintf(file, "\nPROPERTY control='%s' name='ActionID' id='1' value='%X'", getName(), actionId_);
    if (pushOnly_ != 0) std::fprintf(file, "\nPROPERTY control='%s' name='PushOnly' id='1' value='YES'", getName());
    writeButtonActionProperties(file);
}

void QV_View_Button::setProperty(const char* name, int32_t id, const char* value) {
    QV_ViewControl::setProperty(name, id, value);
    if (!name) return;
    if (std::strcmp(name, "clientpane") == 0) {
        clientPane_ = findReferenced(*this, "clientpane", value);
    } else if (std::strcmp(name, "master") == 0) {
        // A control that exists but is not a button also gives null, without the message
        // findReferenced prints for a missing name.
        master_ = dynamic_cast<QV_View_Button*>(findReferenced(*this, "master", value));
    } else if (std::strcmp(name, "ActionID") == 0) {
        actionId_ = value ? uint32_t(std::strtoul(value, nullptr, 16)) : 0;
    } else if (std::strcmp(name, "PushOnly") == 0) {
        // Only these two spellings switch it on; any other text, or null, switches it off.
        pushOnly_ = value && (std::strcmp(value, "Yes") == 0 || std::strcmp(value, "YES") == 0) ? 1 : 0;
    } else {
        setButtonActionProperty(name, value, controlHost().getRootViewControl());
    }
}
