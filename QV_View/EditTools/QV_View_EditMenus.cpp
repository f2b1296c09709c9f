/*
 * Shows one bound value as a field: a number, a text, a colour, graphic or parameter of a control,
 * a layer, or one component of a colour. A bind method clears the former binding, then sets the
 * mode that decides how the field polls, applies and draws. The timer compares the bound value
 * with what was last shown and redraws on a difference, while applyValue goes the other way,
 * storing the edited number and telling the owner. Because a field holds plain pointers to things
 * it does not own, a list of live fields lets a destruction hook unbind those that refer to a
 * dying object.
 */
#include "QV_View/EditTools/QV_View_EditMenus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "VoxarumFrame/Objects/QV_DestructionWatch.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
const QV_ViewControl::SlotName kFieldColours[] = {"Background", "Border", "Text", "HiLite"};
constexpr int kBackgroundSlot = 0;
constexpr int kBorderSlot = 1;
constexpr int kTextSlot = 2;
constexpr int kComponentCount = 8;
// Components from this one on are hue, saturation and value, which go through the HSV side of the
// colour; the lower ones are red, green, blue, alpha and location.
constexpr int kHueComponent = 5;
// The text colour of each colour component, looked up by name among the editor's colours.
const char* const kComponentTextColours[kComponentCount] = {"trans red",   "trans green", "trans blue",
                                                            "trans black", "trans white", "green",
                                                            "orange",      "trans white"};
constexpr int kAlphaComponent = 3;
constexpr int kLocationComponent = 4;

// Every live field, so that the destruction of what one is bound to reaches it.
std::vector<QV_View_EditMenus*>& liveFields() {
    // A static inside the function is built at first use, so the list exists whenever the first
    // field is created.
    static std::vector<QV_View_EditMenus*> fields;
    return fields;
}

// Text too long for the buffer is cut and still terminated; null becomes an empty text.
void copyShown(char* out, const char* text) {
    std::snprintf(out, QV_View_EditMenus::kShownTextSize, "%s", text ? text : "");
}

}  // namespace

QV_ViewControl* QV_View_EditMenus::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_EditMenus(host, bounds);
}

QV_View_EditMenus::QV_View_EditMenus(QV_ControlHost* host, const QV_Rect& bounds) : QV_ViewControl(host, bounds) {
    setNumberedName("EditMenus");
    initControl(0, 0, nullptr, 0, nullptr, 4, kFieldColours, 0, nullptr, true);
    // The empty list marks the first field, so the test has to come before the field adds itself.
    // When all fields have gone, the next one sets the hook again.
    if (liveFields().empty()) QV_DestructionWatch::setHook([](const void* object) { unbindAll(object); });
    liveFields().push_back(this);
}

QV_View_EditMenus::~QV_View_EditMenus() {
    auto& fields = liveFields();
    // The hook walks this list, so a destroyed field must not stay in it.
    fields.erase(std::remove(fields.begin(), fields.end(), this), fields.end());
}

void QV_View_EditMenus::unbindAll(const void* object) {
    if (!object) return;
    for (QV_View_EditMenus* field : liveFields()) {
        // A field that is itself being destroyed is left out; its destructor takes it off the
        // list.
        if (field == object) continue;
        // The address is taken as that of the QV_GuiObject part, since a base part can lie at
        // another address than the control pointer itself.
        const void* bound = field->bound_ ? static_cast<const QV_GuiObject*>(field->bound_) : nullptr;
        // Only these modes compare reference_ with the dying object; a parameter field is released
        // through its control alone.
        const bool refers = field->mode_ == kModeColourComponent || field->mode_ == kModeColour ||
                            field->mode_ == kModeGraphic;
        if (bound == object || (refers && field->reference_ == object)) field->unbind();
    }
}

// Returns the field to an empty number field with the range 0 to 16. The label and the shown text
// are kept, so a bind method sets its own after this call.
void QV_View_EditMenus::unbind() {
    mode_ = kModeInt;
    bound_ = nullptr;
    reference_ = nullptr;
    text_ = nullptr;
    textLength_ = 64;
    intValue_ = nullptr;
    floatValue_ = nullptr;
    names_.clear();
    attribute_ = {};
    hsv_ = false;
    minimum_ = 0;
    maximum_ = 16;
}

// --- Binding.

void QV_View_EditMenus::bindInt(QV_ViewControl* owner, const char* label, int32_t* value, const NameCell* names,
                                int32_t nameCount, int32_t minimum, int32_t maximum) {
    // Must come first, as it would wipe the owner, value and limits set below.
    unbind();
    mode_ = kModeInt;
    bound_ = owner;
    intValue_ = value;
    minimum_ = minimum;
    maximum_ = maximum;
    shownValue_ = value ? *value : 0;
    if (names && maximum >= minimum) {
        // Entry i names the value minimum + i, so there is no use for more names than values: a
        // range of 2 to 5 takes at most four. strnlen bounds the copy of a cell that is filled to
        // its end.
        const int32_t count = std::min(nameCount, maximum - minimum + 1);
        for (int32_t i = 0; i < count; ++i) names_.emplace_back(names[i], strnlen(names[i], sizeof(NameCell)));
    }
    if (label) setLabelText(label);
    redraw();
}

void QV_View_EditMenus::bindText(QV_ViewControl* owner, char* text, int32_t capacity, const char* label) {
    unbind();
    mode_ = kModeText;
    bound_ = owner;
    text_ = text;
    // The binder's buffer sets the limit: the text input never writes past it.
    textLength_ = std::max(capacity, 1);
    if (label) setLabelText(label);
    updateText();
    redraw();
}

// Keeps the control and slot, not just the colour, so the timer can ask again and notice that
// another colour was put in the slot. A missing control or a slot out of range is told in the
// label.
void QV_View_EditMenus::bindColour(QV_ViewControl* control, int32_t slot) {
    unbind();
    mode_ = kModeColour;
    bound_ = control;
    index_ = slot;
    if (!control) setLabelText("no colour object");
    else if (slot < 0 || slot >= control->getNumColours()) setLabelText("n/a");
    else {
        setLabelText(control->getColourName(slot));
        // Remembered only to be compared by address with what the slot holds later.
        reference_ = control->getColour(slot);
    }
    updateText();
    redraw();
}

void QV_View_EditMenus::bindGraphic(QV_ViewControl* control, int32_t slot) {
    unbind();
    mode_ = kModeGraphic;
    bound_ = control;
    index_ = slot;
    if (!control) setLabelText("no graphic object");
    else if (slot < 0 || slot >= control->getNumGraphics()) setLabelText("n/a");
    else {
        setLabelText(control->getGraphicName(slot));
        reference_ = control->getGraphic(slot);
    }
    updateText();
    redraw();
}

void QV_View_EditMenus::bindParameter(QV_ViewControl* control, int32_t port) {
    unbind();
    mode_ = kModeParameter;
    bound_ = control;
    index_ = port;
    // The port's descriptor decides whether the port exists; the parameter is asked for only when
    // there is one.
    const QV_PortDescriptor* descriptor = control ? control->getPortDescriptor(port) : nullptr;
    if (!control) setLabelText("no parameters");
    else if (!descriptor) setLabelText("n/a");
    else {
        setLabelText(descriptor->name);
        reference_ = control->getParamInfo(port);
    }
    updateText();
    redraw();
}

// Routes an inspector row to the binding that fits its kind, and shows an empty or "n/a" field
// where the inspected control has nothing at that index.
void QV_View_EditMenus::inspect(InspectKind kind, QV_ViewControl* inspected, int index) {
    switch (kind) {
        case InspectKind::Colour: return bindColour(inspected, index);
        case InspectKind::Graphic: return bindGraphic(inspected, index);
        case InspectKind::Port: return bindParameter(inspected, index);
        case InspectKind::Property: {
            // This array lives only for the call; bindAttribute copies the entry it is given.
            QV_View_Property properties[iView_PropertyInterface::kMaxProperties];
            const int count = inspected ? inspected->getAttributeNames(properties) : 0;
            if (index >= 0 && index < count) return bindAttribute(inspected, properties[index]);
            unbind();
            setLabelText("n/a");
            redraw();
            return;
        }
        case InspectKind::Name:
            // The control's own name buffer: an edit renames it in place and the field announces the new name.
            if (inspected) return bindText(inspected, const_cast<char*>(inspected->getName()), kNameSize, nullptr);
            unbind();
            redraw();
            return;
    }
}

// Nothing of the layer is copied: draw asks the control for the name and for the current layer at
// each drawing.
void QV_View_EditMenus::bindLayer(QV_ViewControl* control, int32_t layer) {
    unbind();
    mode_ = kModeLayer;
    bound_ = control;
    index_ = layer;
    redraw();
}

void QV_View_EditMenus::bindColourComponent(QV_ViewControl* owner, QV_Colour* colour, int32_t component) {
    unbind();
    mode_ = kModeColourComponent;
    // Without a colour the field stays in this mode with no owner and no reference, which the
    // timer, applying and drawing check for.
    if (!colour) return;
    // Limited to 0 to 7, because the number indexes the table of text colours below.
    component_ = std::clamp(component, 0, kComponentCount - 1);
    bound_ = owner;
    reference_ = colour;
    hsv_ = component_ >= kHueComponent;
    minimum_ = 0;
    maximum_ = componentMaximum(component_);
    // Hue is cut to whole degrees and the others are rounded: 210.7 shows as 210, a channel at
    // 127.5 as 128. The timer has to use the same rule, or it would see a change that is none.
    shownValue_ = component_ == kHueComponent ? int32_t(componentOf(*colour, component_))
                                               : int32_t(componentOf(*colour, component_) + 0.5f);
    setColour(controlHost().drawingResources().findColour(kComponentTextColours[component_]), kTextSlot);
    redraw();
}

void QV_View_EditMenus::bindAttribute(QV_ViewControl* control, const QV_View_Property& attribute) {
    if (attribute.kind == QV_View_Property::kInteger) {
        int32_t count = 0;
        // The name table has no stored length; an empty cell ends it.
        if (attribute.names)
            while (attribute.names[count][0] != 0) ++count;
        bindInt(control, attribute.name, static_cast<int32_t*>(attribute.value), attribute.names, count,
                int32_t(attribute.min), int32_t(attribute.max));
        // Set after bindInt, whose unbind clears attribute_; the text case below keeps the same
        // order. Both leave the field in number or text mode, so kModeAttribute is left for the
        // other kinds.
        attribute_ = attribute;
        return;
    }
    if (attribute.kind == QV_View_Property::kText) {
        bindText(control, static_cast<char*>(attribute.value), int32_t(attribute.max), attribute.name);
        attribute_ = attribute;
        return;
    }
    unbind();
    mode_ = kModeAttribute;
    bound_ = control;
    attribute_ = attribute;
    setLabelText(attribute.name);
    redraw();
}

// --- Shown text and polling.

void QV_View_EditMenus::updateText() {
    switch (mode_) {
        case kModeColour: {
            QV_Colour* colour = bound_ && index_ < bound_->getNumColours() ? bound_->getColour(index_) : nullptr;
            copyShown(shownText_, colour ? colour->getName() : " - ");
            break;
        }
        case kModeGraphic: {
            QV_Graphic* graphic = bound_ && index_ < bound_->getNumGraphics() ? bound_->getGraphic(index_) : nullptr;
            copyShown(shownText_, graphic ? graphic->getName() : " - ");
            break;
        }
        case kModeParameter: {
            QV_ParameterInfo* parameter =
                bound_ && bound_->getPortDescriptor(index_) ? bound_->getParamInfo(index_) : nullptr;
            if (!parameter) {
                copyShown(shownText_, " - ");
                break;
            }
            // The engine answers its module record, not an object of the editor.
            const auto* module = static_cast<const QV_ModuleInfo*>(bound_->moduleOfPort(index_));
            // The precision stops at the end of longName even when the array is filled without a
            // terminator. Without a module it is 0 and the text starts with the colon.
            std::snprintf(shownText_, kShownTextSize, "%.*s: %s", module ? int(sizeof module->longName) : 0,
                          module ? module->longName : "", parameter->shortName);
            break;
        }
        case kModeText:
            if (!text_) break;
            // The timer compares the same 62 characters, so the tail of a longer text is not taken
            // for a change.
            std::snprintf(shownText_, kShownTextSize, "%.62s", text_);
            // The addresses are compared, not the letters: only a field that edits the control's
            // own name buffer announces a rename, and only while receiveMessage has announcing_
            // set.
            if (announcing_ && bound_ && text_ == bound_->getName())
                sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kControlNamed, 0, bound_);
            break;
        default: break;
    }
}

// Bound values can be changed by code that knows nothing of the field, so it compares them here
// and redraws only on a difference.
void QV_View_EditMenus::timer() {
    bool changed = false;
    switch (mode_) {
        case kModeInt:
            if (intValue_ && *intValue_ != shownValue_) {
                shownValue_ = *intValue_;
                changed = true;
            }
            break;
        case kModeColour:
        case kModeGraphic:
        case kModeParameter: {
            // Stays null when the control is gone or the slot no longer exists, so a vanished
            // entry also counts as a change.
            void* now = nullptr;
            if (bound_) {
                if (mode_ == kModeColour && index_ < bound_->getNumColours()) now = bound_->getColour(index_);
                if (mode_ == kModeGraphic && index_ < bound_->getNumGraphics()) now = bound_->getGraphic(index_);
                if (mode_ == kModeParameter && bound_->getPortDescriptor(index_)) now = bound_->getParamInfo(index_);
            }
            // The comparison is by address: it notices a different object in the slot, not a
            // change inside the same one.
            if (now != reference_) {
                reference_ = now;
                updateText();
                changed = true;
            }
            break;
        }
        case kModeText:
            if (text_ && std::strncmp(text_, shownText_, 62) != 0) {
                updateText();
                changed = true;
            }
            break;
        case kModeColourComponent:
            if (reference_) {
                const auto* colour = static_cast<const QV_Colour*>(reference_);
                const float component = componentOf(*colour, component_);
                const int32_t now = component_ == kHueComponent ? int32_t(component) : int32_t(component + 0.5f);
                if (now != shownValue_) {
                    shownValue_ = now;
                    changed = true;
                }
            }
            break;
        default: break;
    }
    if (changed) redraw();
}

// --- Applying.

void QV_View_EditMenus::applyValue() {
    if (mode_ == kModeInt) {
        // Taking the minimum last lets it win if the maximum is smaller: a range of 1 to 0 gives
        // 1, a case std::clamp does not allow.
        shownValue_ = std::max(std::min(shownValue_, maximum_), minimum_);
        if (intValue_ && *intValue_ != shownValue_) {
            *intValue_ = shownValue_;
            redraw();
        }
        // The owner is redrawn even when the number stayed the same.
        if (bound_) bound_->redraw();
    } else if (mode_ == kModeColourComponent && reference_) {
        auto* colour = static_cast<QV_Colour*>(reference_);
        shownValue_ = std::clamp(shownValue_, 0, maximum_);
        // The exact value is compared with the whole number shown, so applying 128 to a channel at
        // 127.5 does write and moves it to 128.
        if (componentOf(*colour, component_) != float(shownValue_)) {
            setComponent(*colour, component_, float(shownValue_));
            redraw();
        }
        if (bound_) bound_->mouseWheel({0, 0}, 0.0f, 0.0f, 0, 0);
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kColourChanged, 0, colour);
        // A colour inside a gradient is reported together with its gradient, for views that know
        // only the gradient.
        if (QV_Colour* gradient = dynamic_cast<QV_Colour*>(colour->parent))
            if (gradient->isGradient())
                sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kColourChanged, 0, gradient);
    } else if (mode_ == kModeAttribute && bound_) {
        bound_->redraw();
    }
    // Comes after the value is stored, since the owner reads it in this call. The address tells an
    // owner with several fields which value changed; it is null in modes without a number pointer.
    if (bound_) bound_->receiveMessage(this, QV_ControlMessage::kAttributeChanged, 0, intValue_);
    redraw();
}

// --- Colour components: 0..255 for the channels, degrees for hue.

float QV_View_EditMenus::componentOf(const QV_Colour& colour, int32_t component) {
    switch (component) {
        case 0: return colour.getRed() * 255.0f;
        case 1: return colour.getGreen() * 255.0f;
        case 2: return colour.getBlue() * 255.0f;
        case 3: return colour.getAlpha() * 255.0f;
        case 4: return colour.getLocation() * 255.0f;
        case 5: return colour.getHue();
        case 6: return colour.getSaturation() * 255.0f;
        case 7: return colour.getValue() * 255.0f;
        default: return 0.0f;
    }
}

// Writes what componentOf reads, in the same scales, and then brings the other colour model into
// line, so RGB and HSV describe the same colour afterwards.
void QV_View_EditMenus::setComponent(QV_Colour& colour, int32_t component, float value) {
    const float unit = value / 255.0f;
    float r = colour.getRed(), g = colour.getGreen(), b = colour.getBlue(), a = colour.getAlpha();
    switch (component) {
        case 0: r = unit; break;
        case 1: g = unit; break;
        case 2: b = unit; break;
        case 3: a = unit; break;
        // The location belongs to neither model, so there is nothing to bring into line.
        case 4: colour.setLocation(unit); return;
        // shiftHSV takes a difference, so the current value is subtracted to reach the wanted one.
        case 5: colour.shiftHSV(value - colour.getHue(), 0.0f, 0.0f); break;
        case 6: colour.shiftHSV(0.0f, unit - colour.getSaturation(), 0.0f); break;
        case 7: colour.shiftHSV(0.0f, 0.0f, unit - colour.getValue()); break;
        default: return;
    }
    // A change on the HSV side is carried over to RGB here; channel changes go the other way
    // below.
    if (component >= kHueComponent) {
        colour.updateRGB();
        return;
    }
    colour.setRGBA(r, g, b, a);
    colour.updateHSV();
}

// Position of the value on the strip, from 0 to 1; a channel at 51 of 255 gives 0.2. It uses the
// unrounded component when a colour is bound, and the shown number otherwise.
float QV_View_EditMenus::componentFraction() const {
    if (!reference_) return maximum_ > 0 ? float(shownValue_) / float(maximum_) : 0.0f;
    const auto* colour = static_cast<const QV_Colour*>(reference_);
    return componentOf(*colour, component_) / float(componentMaximum(component_));
}

// --- Messages and script.

void QV_View_EditMenus::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kColourChanged) {
        // Data carries the changed colour, so fields bound to other colours do not redraw. The
        // message ends here and does not reach the base class.
        if (mode_ == kModeColourComponent && data && data == reference_) redraw();
        return;
    }
    if (type == QV_ControlMessage::kTextInputEnded) {
        if (!controlHost().getEditMode()) {
            // updateText also runs from the timer and while binding, when no rename has happened,
            // so the flag is set just around this call. In edit mode nothing is announced.
            announcing_ = true;
            updateText();
            announcing_ = false;
        }
        redraw();
        return;
    }
    QV_ViewControl::receiveMessage(sender, type, argument, data);
}

// Copies the look and the iterate switch but no binding; a control of another type is left
// unchanged.
void QV_View_EditMenus::copyStyleTo(QV_ViewControl* other) {
    auto* field = dynamic_cast<QV_View_EditMenus*>(other);
    if (!field) return;
    field->iterate_ = iterate_;
    field->hAlign_ = hAlign_;
    field->vAlign_ = vAlign_;
    field->fontSize_ = fontSize_;
    field->textOffset_ = textOffset_;
}

void QV_View_EditMenus::outputProperties(FILE* file) {
    QV_ViewControl::outputProperties(file);
    // Written only when switched on, which is why setProperty takes the mere presence of the
    // property as yes and does not read its value.
    if (file && iterate_)
        std::fprintf(file, "\nPROPERTY control='%s' name='iterate' id='1' value='yes'", getName());
}

void QV_View_EditMenus::setProperty(const char* name, int32_t id, const char* value) {
    if (name && std::strcmp(name, "iterate") == 0) {
        iterate_ = true;
        return;
    }
    QV_ViewControl::setProperty(name, id, value);
}

// --- Drawing.

std::string QV_View_EditMenus::shownValueText() const {
    char text[kShownTextSize];
    // Names count from the minimum: with minimum 2, the value 3 shows the second name. A value
    // with no name falls back to its number.
    const int32_t entry = shownValue_ - minimum_;
    if (hasNames()) {
        if (entry >= 0 && entry < int32_t(names_.size())) return names_[size_t(entry)];
        std::snprintf(text, sizeof text, "%d", shownValue_);
        return text;
    }
    switch (mode_) {
        case kModeInt: std::snprintf(text, sizeof text, "%d", shownValue_); return text;
        case kModeAttribute:
            if (!attribute_.value) return "";
            if (attribute_.kind == QV_View_Property::kYesNo)
                return *static_cast<const bool*>(attribute_.value) ? "YES" : "NO";
            // Fine steps need more digits to be seen: 0.25 reads "0.2500" with a step of 0.001 and
            // "0.25" with a step of 0.1.
            std::snprintf(text, sizeof text, attribute_.step < 0.01f ? "%.4f" : "%.2f",
                          double(*static_cast<const float*>(attribute_.value)));
            return text;
        default: return shownText_;
    }
}

// Left edge of the marker, by the same formula as in drawColourStrip; the two have to change
// together.
float QV_View_EditMenus::markerX() const {
    const QV_Rect inner{bounds_.x + 1, bounds_.y + 1, bounds_.w - 2, bounds_.h - 2};
    return inner.x + componentFraction() * inner.w - 2.0f;
}

QV_Rect QV_View_EditMenus::valueRect() const {
    // An inspector row's caption is a label child at its left (the inspector writes the bound name into it): the
    // value goes beside the caption, so neither covers the other.
    QV_Rect field = bounds_;
    auto* caption = dynamic_cast<QV_View_Label*>(getFirstChildControl());
    if (!caption || !caption->isVisible()) return field;
    const float right = caption->getBounds().x + caption->getBounds().w;
    // A caption that ends outside the field, or would leave no room for the value, is ignored. One
    // ending at 80 in a field from 0 to 200 leaves the value 120, starting at 80.
    if (right > field.x && right < field.x + field.w) {
        // The width is reduced first, because it is measured from the old left edge.
        field.w -= right - field.x;
        field.x = right;
    }
    return field;
}

void QV_View_EditMenus::draw(QV_Context* context) {
    context->setFontSize(fontSize_);
    const QV_Rect field = valueRect();
    if (QV_Colour* background = getColour(kBackgroundSlot)) {
        context->setColour(background);
        context->fillRect(field);
    }
    if (QV_Colour* border = getColour(kBorderSlot)) {
        context->setColour(border);
        // The half pixel puts the middle of the line on pixel centres, so a stroke of width 1
        // stays one pixel wide.
        context->strokeRect({field.x + 0.5f, field.y + 0.5f, field.w - 1, field.h - 1}, 1.0f);
    }
    QV_Colour* textColour = getColour(kTextSlot);
    if (textColour) context->setColour(textColour);
    else context->setColour(0x000000FFu);
    const QV_Rect textRect{field.x, field.y + textOffset_, field.w, field.h};
    // The range test relies on the modes from kModeColour to kModeText standing next to each other
    // in the enum.
    if (hasNames() || mode_ == kModeInt || (mode_ >= kModeColour && mode_ <= kModeText)) {
        context->drawText(shownValueText().c_str(), &textRect, hAlign_, vAlign_);
        return;
    }
    if (mode_ == kModeAttribute) {
        context->drawText(shownValueText().c_str(), &textRect, 0, vAlign_);
        return;
    }
    if (mode_ == kModeLayer) {
        if (!bound_) return;
        const char* layerName = bound_->getLayerName(index_);
        if (!layerName) {
            QV_STD::printMessage("eeek, layername is NULL");
            return;
        }
        char text[kShownTextSize];
        // The asterisk marks the control's current layer.
        std::snprintf(text, sizeof text, index_ == bound_->getCurrentLayer() ? "* %s" : "%s", layerName);
        context->drawText(text, &textRect, 0, vAlign_);
        return;
    }
    if (mode_ == kModeColourComponent) drawColourStrip(context, textColour);
}

void QV_View_EditMenus::drawColourStrip(QV_Context* context, QV_Colour* textColour) {
    const QV_Rect inner{bounds_.x + 1, bounds_.y + 1, bounds_.w - 2, bounds_.h - 2};
    const float fraction = componentFraction();
    // Alpha and location appear as a bar growing from the left; the other components get a strip
    // of the colours they would produce.
    if (component_ == kAlphaComponent || component_ == kLocationComponent) {
        if (textColour) context->setColour(textColour);
        context->fillRect({inner.x, inner.y, inner.w * fraction, inner.h});
        return;
    }
    const int columns = int(inner.w);
    // A strip of one column has no step between its ends.
    if (columns < 2 || !reference_) return;
    QV_Colour column;
    // The strip is computed on a copy, so drawing never changes the edited colour. Full alpha
    // keeps the strip visible even for a transparent one.
    column.copyFrom(static_cast<const QV_Colour*>(reference_), false);
    column.setRGBA(column.getRed(), column.getGreen(), column.getBlue(), 1.0f);
    column.updateHSV();
    // Dividing by one less than the columns lets the last one reach the maximum: 256 columns over
    // 0 to 255 give a step of 1.
    const float step = float(componentMaximum(component_)) / float(columns - 1);
    for (int k = 0; k < columns; ++k) {
        setComponent(column, component_, float(k) * step);
        context->setColour(&column);
        context->fillRect({inner.x + float(k), inner.y, 1.0f, inner.h});
    }
    // The marker is three pixels wide, black with a white middle, so it stands out on dark and
    // light columns alike.
    const float x = inner.x + fraction * inner.w - 2.0f;
    context->setColour(0x000000FFu);
    context->fillRect({x, inner.y, 3.0f, inner.h});
    context->setColour(0xFFFFFFFFu);
    context->fillRect({x + 1.0f, inner.y, 1.0f, inner.h});
}
