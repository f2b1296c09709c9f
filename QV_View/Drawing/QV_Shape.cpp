/*
 * Ties a drawable shape's colour slots and numeric parameters to messages, script text and the
 * editor. Reads of the slots are bounded by the smaller of getNumColours() and kMaxColours, so a
 * subclass that reports more slots cannot lead past the array. The parameters are not stored here:
 * each query asks getAttributeNames for a fresh list, whose value pointers lead to the numbers
 * that nudgeParameter changes in place.
 */
#include "QV_View/Drawing/QV_Shape.h"

#include <algorithm>
#include <cstring>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"

QV_Shape::QV_Shape(QV_ViewMan* viewMan, int32_t sourceId) : QV_Graphic(viewMan, sourceId) { flags |= 0x400000; }

void QV_Shape::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == kColourChangedMessage && data) {
        const int used = std::min(getNumColours(), kMaxColours);
        for (int i = 0; i < used; ++i) {
            // One match is enough: leaving the loop sends a single redraw message even when
            // several slots hold the same colour. An empty slot cannot match, as data is not null
            // here.
            if (colours_[i] != data) continue;
            sendToHost(kControlMessageMask, kGraphicChangedMessage, 0, this);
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
    QV_Graphic::readProperty(name, id, value);
    if (!name || !value || std::strcmp(name, "colour") != 0) return;
    if (id < 0 || id >= std::min(getNumColours(), kMaxColours)) return;
    colours_[id] = viewMan_ ? viewMan_->findColour(value) : nullptr;
}

QV_Colour* QV_Shape::getColour(int index) const {
    return index >= 0 && index < std::min(getNumColours(), kMaxColours) ? colours_[index] : nullptr;
}

void QV_Shape::setColour(int index, QV_Colour* colour) {
    // Checked against the array's size alone, so a colour may be put in a slot past the used ones;
    // getColour returns null for it until getNumColours() grows to cover it.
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
    // Kept in a member because the local list ends with this call; the next successful lookup
    // overwrites it.
    parameter_ = properties[index];
    return parameter_.name;
}

void QV_Shape::nudgeParameter(int index, float delta) {
    QV_View_Property properties[kMaxProperties];
    const int count = std::clamp(getAttributeNames(properties), 0, int(kMaxProperties));
    if (index < 0 || index >= count || !properties[index].value) return;
    const QV_View_Property& property = properties[index];
    if (property.kind == QV_View_Property::kFloat) {
        float& value = *static_cast<float*>(property.value);
        value = std::max(property.min, std::min(property.max, value + delta * property.step));
    } else if (property.kind == QV_View_Property::kInteger) {
        int32_t& value = *static_cast<int32_t*>(property.value);
        // The step loses its fraction before it is multiplied, and the sum is cut towards zero:
        // value 5, delta 0.5 and step 3.7 give 5 + 0.5 * 3 = 6.5, stored as 6.
        int32_t moved = int32_t(float(value) + delta * float(int32_t(property.step)));
        if (float(moved) > property.max) moved = int32_t(property.max);
        if (property.min > float(moved)) moved = int32_t(property.min);
        value = moved;
    }
}

int QV_Shape::findParameter(const char* name) {
    if (!name) return -1;
    const int count = getNumParameters();
    for (int i = 0; i < count; ++i)
        if (std::strcmp(getParameterName(i), name) == 0) return i;
    return -1;
}
