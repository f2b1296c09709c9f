/*
 * Gives drawn shapes their colour slots, numeric parameters and fading, leaving the drawing to
 * paintShape overrides. Script properties fill the slots with colours looked up by name, and
 * messages about a changed colour are matched against those pointers to trigger a redraw.
 * Parameters are listed afresh by getAttributeNames at each call, and a nudge writes through the
 * listed pointer. Slots hold borrowed pointers, so forgetColour must run before a colour is
 * deleted.
 */
#include "QV_View/Graphics/QV_Shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Objects/QV_ControlMessage.h"
#include "QV_View/Objects/QV_GuiObjectHost.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "QV_View/Objects/QV_InfoDisplayRecord.h"

namespace {

// False for a text that names a number which is not finite ("nan", "inf", "1e39"): the script's own scanner
// would read such texts as something else.
bool isFiniteOrNoNumber(const char* text) {
    // strtof sets end to text when it reads no number, so a word such as "round" passes. "1e39" is
    // too large for a float and comes back infinite, so it is refused.
    char* end = nullptr;
    const float number = std::strtof(text, &end);
    return end == text || std::isfinite(number);
}

}  // namespace

QV_Shape::QV_Shape(QV_GuiObjectHost* host, int32_t sourceId) : QV_Graphic(host, sourceId) {
    flags |= 0x400000;
    bitmapFlag_ = kShapeKind;
}

void QV_Shape::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_ControlMessage::kColourChanged && data) {
        const int used = std::min(getNumColours(), kMaxColours);
        // data is compared as the changed colour's address. One match is enough: the break keeps a
        // colour held in several slots from sending several redraw messages.
        for (int i = 0; i < used; ++i) {
            if (colours_[i] != data) continue;
            sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, this);
            break;
        }
    }
    QV_Graphic::receiveMessage(sender, type, argument, data);
}

void QV_Shape::writeScriptLines(FILE* file) {
    if (!file) return;
    QV_Graphic::writeScriptLines(file);
    const int used = std::min(getNumColours(), kMaxColours);
    for (int i = 0; i < used; ++i)
        if (colours_[i])
            std::fprintf(file, "\nGR_PROPERTY graphic='%s' name='colour' id='%d' value='%s'", name_, i,
                         colours_[i]->getName());
}

void QV_Shape::readProperty(const char* name, int32_t id, const char* value) {
    if (!name || !value) return;
    if (std::strcmp(name, "colour") == 0) {
        if (id < 0 || id >= std::min(getNumColours(), kMaxColours)) return;
        colours_[id] = findViewColour(value);
        return;
    }
    if (!isFiniteOrNoNumber(value)) {
        QV_STD::printMessage("ERROR(QV_Shape::readProperty): %s refuses '%s' for %s", name_, value, name);
        return;
    }
    QV_Graphic::readProperty(name, id, value);
}

void QV_Shape::paint(QV_Context* context, const QV_Rect* rect, int32_t, int32_t, float value, float,
                     float alpha) {
    if (context && rect) paintShape(context, *rect, nullptr, nullptr, value, alpha);
}

void QV_Shape::paintShape(QV_Context*, const QV_Rect&, QV_Colour*, QV_Colour*, float, float) {}

QV_Colour* QV_Shape::getColour(int index) const {
    return index >= 0 && index < std::min(getNumColours(), kMaxColours) ? colours_[index] : nullptr;
}

void QV_Shape::setColour(int index, QV_Colour* colour) {
    // Accepts the whole array, not just the used slots; a colour stored past getNumColours stays
    // hidden from getColour.
    if (index >= 0 && index < kMaxColours) colours_[index] = colour;
}

bool QV_Shape::getColourFlag(int) const { return false; }

void QV_Shape::getColourName(int index, char* buffer, int size) const {
    if (buffer && size > 0) QV_STD::snprintf(buffer, size_t(size), "Colour %d", index);
}

int QV_Shape::getNumParameters() {
    QV_View_Property properties[kMaxProperties];
    return std::clamp(getAttributeNames(properties), 0, int(kMaxProperties));
}

const char* QV_Shape::getParameterName(int index) {
    QV_View_Property properties[kMaxProperties];
    const int count = std::clamp(getAttributeNames(properties), 0, int(kMaxProperties));
    if (index < 0 || index >= count) return "none";
    // The local array ends with this call, so the entry is kept in a member. The next call on this
    // shape replaces it, so use or copy the name before asking again.
    parameter_ = properties[index];
    return parameter_.name;
}

void QV_Shape::nudgeParameter(int index, float delta) {
    QV_View_Property properties[kMaxProperties];
    const int count = std::clamp(getAttributeNames(properties), 0, int(kMaxProperties));
    if (index < 0 || index >= count || !properties[index].value) return;
    const QV_View_Property& property = properties[index];
    char text[32] = {};
    if (property.kind == QV_View_Property::kFloat) {
        float& value = *static_cast<float*>(property.value);
        // With value 0.5, step 0.1 and delta 2 the result is 0.7, or 0.6 if max is 0.6.
        value = std::max(property.min, std::min(property.max, value + delta * property.step));
        std::snprintf(text, sizeof text, "%f", double(value));
    } else if (property.kind == QV_View_Property::kInteger) {
        int32_t& value = *static_cast<int32_t*>(property.value);
        // The step is cut to a whole number and the sum is truncated toward zero: value 7, step 2
        // and delta 3 give 13, then 10 if max is 10.
        int32_t moved = int32_t(float(value) + delta * float(int32_t(property.step)));
        if (float(moved) > property.max) moved = int32_t(property.max);
        if (property.min > float(moved)) moved = int32_t(property.min);
        value = moved;
        std::snprintf(text, sizeof text, "%d", value);
    } else {
        return;
    }
    QV_InfoDisplayRecord* record = guiHost_ ? guiHost_->getInfoDisplayRecord(0) : nullptr;
    // The number has already changed here; without a host or a record only the display is skipped.
    if (!record) return;
    record->source = nullptr;
    record->setLabel(property.name);
    record->setValueText(text);
    guiHost_->postInfoDisplayRecord(0, true);
}

int QV_Shape::findParameter(const char* name) {
    if (!name) return -1;
    const int count = getNumParameters();
    for (int i = 0; i < count; ++i)
        if (std::strcmp(getParameterName(i), name) == 0) return i;
    return -1;
}

int QV_Shape::buildOutline(vecT<float>*, const QV_Rect&, int, float) { return 0; }

void QV_Shape::forgetColour(const QV_Colour* colour) {
    if (!colour) return;
    // Goes through the whole array without stopping, since one colour may sit in several slots,
    // including ones past the used count.
    for (QV_Colour*& slot : colours_)
        if (slot == colour) slot = nullptr;
}

QV_Colour* QV_Shape::findViewColour(const char* name) const {
    return guiHost_ && name ? guiHost_->drawingResources().findColour(name) : nullptr;
}

void QV_Shape::reportOwnNudge(int index, const float* value) {
    QV_InfoDisplayRecord* record = guiHost_ ? guiHost_->getInfoDisplayRecord(1) : nullptr;
    if (record) {
        record->source = this;
        record->setLabel("RRParam");
        if (value) {
            char text[64];
            std::snprintf(text, sizeof text, "%s: %.2f", getParameterName(index), double(*value));
            record->setValueText(text);
        }
    }
    if (guiHost_) guiHost_->postInfoDisplayRecord(1, false);
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kGraphicChanged, 0, this);
}

bool QV_Shape::scanFinite(const char* text, float& target) {
    float number = target;
    // The first check refuses "nan" and "1e39" before the scanner sees them, and the last one
    // covers what the scanner itself makes of the text. target is written only after all of them
    // pass.
    if (!text || !isFiniteOrNoNumber(text) || QV_STD::SScanf(text, "%f", &number) != 1 || !std::isfinite(number))
        return false;
    target = number;
    return true;
}

void QV_Shape::logRect(const char* label, const QV_Rect& rect) {
    QV_STD::printMessage("%s: %f %f %f %f", label, double(rect.x), double(rect.y), double(rect.w), double(rect.h));
}

QV_Shape::Opacity::Opacity(QV_Context* context, float alpha) : context_(context), alpha_(alpha) {}

QV_Shape::Opacity::~Opacity() {
    // At alpha 1 or more apply gave out the original colours, so there is nothing to undo.
    if (drawsNothing() || !makesCopies()) return;
    for (int i = 0; i < copyCount_; ++i) copies_[i].reset();
    // The context may still refer to a copy that was just deleted, so its colour is set to none.
    if (context_) context_->setColour(static_cast<QV_Colour*>(nullptr));
}

QV_Colour* QV_Shape::Opacity::apply(QV_Colour* colour) {
    if (!colour || !makesCopies()) return colour;
    // Each copy takes a new slot, even for a colour copied before, and once four are taken the
    // original comes back unfaded. A paint should therefore fade at most four colours through one
    // Opacity.
    if (copyCount_ >= kMaxCopies) return colour;
    auto copy = std::make_unique<QV_Colour>(*colour, nullptr);
    // Not marked temporary: the context paints a gradient copy through the object itself.
    copy->setTemporary(false);
    copy->scaleAlpha(alpha_);
    copies_[copyCount_] = std::move(copy);
    // The copy stays owned here, so the pointer is good only while this object lives.
    return copies_[copyCount_++].get();
}
