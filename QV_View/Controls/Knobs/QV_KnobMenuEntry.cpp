/*
 * Helpers shared by the value knobs. The names of a list parameter are fetched once into State,
 * and each later value is turned into an index into them, which sets the "none" flag and the text
 * of the child label. Without names the index is -1 and the label is left alone. The remaining
 * functions build menu entries and paint a graphic under a temporary blend mode.
 */
#include "QV_View/Controls/Knobs/QV_KnobMenuEntry.h"

#include <cmath>
#include <cstring>

#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Controls/Text/QV_View_Label.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace QV_KnobMenuEntry {

std::vector<std::string> fetchNames(const QV_ViewControl& control, const QV_ParameterInfo* parameter) {
    std::vector<std::string> names;
    if (!parameter) return names;
    // The same count the view interface fills: one name per integer from the minimum.
    const double count = std::trunc(double(parameter->maxValue)) - double(parameter->minValue) + 1.0;
    // Negated so that a count that is not a number fails as well. From 0 to 3.7 the count is 3 - 0
    // + 1 = 4.
    if (!(count >= 1.0) || count > kMaxNames) {
        QV_STD::printMessage("%s: %s has %.0f values, too many to name; numbers are shown", control.getName(),
                             parameter->shortName, count);
        return names;
    }
    char* list = control.controlHost().createValueNameList(parameter);
    if (!list) return names;
    names.reserve(size_t(count));
    // Each name has a field of 32 bytes; strnlen stops at its end when a name fills it without a
    // terminator.
    for (int i = 0; i < int(count); ++i)
        names.emplace_back(list + size_t(i) * 32, strnlen(list + size_t(i) * 32, 32));
    // The list belongs to the caller and can go now, since the strings hold copies.
    QV_MemoryRecord::free(list, __FILE__, __LINE__);
    return names;
}

std::string cutUtf8(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    // The text is longer than `bytes` here, so text[end] exists. Cutting "aé", three bytes, to 2
    // finds a continuation byte at 2, steps back to 1 and returns "a".
    size_t end = bytes;
    // Back over continuation bytes to the start of the cut sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void addLinkTarget(QV_ViewControl& control, int32_t submenu, const void* linked) {
    if ((control.getFlags() & QV_GuiObject::kDeletedFlag) != 0) return;
    QV_IMenuBuilder* menus = control.controlHost().getMenuBuilder();
    if (!menus) return;
    const int flags = QV_IMenuBuilder::kCheckable | (linked == &control ? QV_IMenuBuilder::kChecked : 0);
    // The submenu sits in the upper 16 bits of the item id: submenu 2 gives 131072 + 16 = 131088.
    menus->addMenuItem(submenu, (submenu << 16) | 16, control.getName(), 0, flags, &control);
}

void paintWithBlend(QV_Context* context, QV_Graphic* graphic, const QV_Rect& rect, float value, int32_t blend) {
    if (!context || !graphic) return;
    // The mode is put back afterwards, so later drawing in the same context is not affected.
    const int saved = context->getBlendMode();
    if (blend > 0) context->setBlendMode(blend);
    graphic->paintInRect(context, &rect, value);
    if (blend > 0) context->setBlendMode(saved);
}

QV_IMenuBuilder* beginEditMenu(QV_ViewControl& control, vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = control.controlHost().getMenuBuilder();
    if (!menus) return nullptr;
    if (open) {
        menus->beginMenu(&control, point.x, point.y, QV_ViewControl::kEditMenuKind);
        menus->addMenuItem(0, 0, control.getName(), 0, 0, nullptr);
    }
    // The qualified call skips virtual dispatch, so an override that uses this helper does not end
    // up in itself again.
    control.QV_ViewControl::performEditMenu(point, false);
    return menus;
}

int State::entryIndex(const QV_ParameterInfo* menuParameter) const {
    const float minimum = menuParameter ? menuParameter->minValue : 0.0f;
    const double index = double(menuValue) - double(minimum);
    // Catches values below the minimum before the cast, which would turn -0.5 into entry 0. With
    // minimum 1 the value 3 is entry 2.
    if (!(index >= 0.0) || index >= double(names.size())) return -1;
    return int(index);
}

const char* State::labelText(int index) const {
    // The index is not checked, so pass only one that entryIndex found. The pointer may refer into
    // `names` and lasts no longer than that entry.
    return names[size_t(index)] == "none" ? "..." : names[size_t(index)].c_str();
}

void State::valueArrived(QV_ViewControl& control, float value, const QV_ParameterInfo* menuParameter) {
    // Stored before the lookup, which reads it, and kept even when no name matches; the "none"
    // flag then stays as it was.
    menuValue = value;
    const int index = entryIndex(menuParameter);
    if (index < 0) return;
    entrySet = names[size_t(index)] != "none";
    if (QV_ViewControl* child = control.getFirstChildControl()) {
        control.setLabelText(labelText(index));
        child->redraw();
    }
}

void State::childAdded(QV_ViewControl* child, const QV_ParameterInfo* menuParameter) const {
    // Covers a label added after the value arrived, when valueArrived had no child to write to.
    const int index = entryIndex(menuParameter);
    auto* label = dynamic_cast<QV_View_Label*>(child);
    if (index < 0 || !label) return;
    label->setTextLocked(true);
    label->setText(labelText(index));
}

}  // namespace QV_KnobMenuEntry
