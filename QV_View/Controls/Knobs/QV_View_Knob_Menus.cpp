// The knob's menus: the list of its Menu parameter, the modulation menu of a right click, and its own entries of
// the editing-mode menu.
#include <string>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Knobs/QV_View_Knob.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"

namespace {
// Each code holds an entry number in its upper 16 bits and 5 in its lower 16: 0x20005 is entry 2.
// An entry added to the table also needs a case in performKnobEditCode, or choosing it changes no
// setting.
struct EditEntry {
    int32_t code;
    const char* text;
};
// The knob's own edit entries after "touchSelect": each copies the current value into a setting.
constexpr EditEntry kValueEntries[] = {
    {0x20005, "Value To CustomScale"}, {0x30005, "Value To CustomSnap"},     {0x40005, "Value To Quantise"},
    {0x50005, "Value To Modulo"},      {0x60005, "Value To PointerRadius"}, {0x70005, "Value To PointerSize"},
};
}  // namespace

// Without a Menu parameter or names the list and its separator are left out, and the menu still
// opens with the learn and assign entries.
int QV_View_Knob::performContextMenu_withMenuInfo(vecT<float> point, unsigned, QV_ParameterInfo* menuParameter) {
    QV_Menu::Menu model(getHost());
    if (menuParameter && !menu.names.empty()) {
        const int first = int(menuParameter->minValue);
        const int last = int(menuParameter->maxValue);
        // Names are counted from the parameter's minimum, and the shorter of range and list ends
        // the loop: a range of 2 to 6 with three names gives entries for 2, 3 and 4.
        for (int i = first; i <= last && size_t(i - first) < menu.names.size(); ++i) {
            QV_Menu::Action* action = model.addAction(menu.names[size_t(i - first)], true, [this, i] {
                float value = float(i);
                ParameterValueSet(kMenuPort, &value);
            });
            action->setChecked(i == int(menu.menuValue));
        }
        model.addSeparator();
    }
    QV_ParameterInfo* learnable[1] = {getParamInfo(kValuePort)};
    if (learnable[0]) addMIDIandLockMenu(&model, getHost(), this, learnable, 1);
    addMetaAssignMenu(&model);
    controlHost().openMenu(&point, 0, &model);
    return 1;
}

// Unlike performContextMenu_withMenuInfo, this opens nothing and returns 0 when the knob has no
// Value parameter.
int QV_View_Knob::showModulationMenu(vecT<float> point, unsigned) {
    QV_ParameterInfo* value = getParamInfo(kValuePort);
    if (!value) return 0;
    QV_Menu::Menu model(getHost());
    QV_ParameterInfo* learnable[1] = {value};
    addMIDIandLockMenu(&model, getHost(), this, learnable, 1);
    addMetaAssignMenu(&model);
    // The separator belongs to the routings, so it is added only when MC_createMenu gives a menu.
    if (std::optional<QV_Menu::Menu> routings = MC_createMenu(value)) {
        model.addSeparator();
        model.takeItems(*routings, 1);
    }
    controlHost().openMenu(&point, 0, &model);
    return 1;
}

// The whole code is compared, not just its lower half. Quantise and Modulo share quantizeStep, so
// choosing one replaces the other and useModulo tells which applies.
bool QV_View_Knob::performKnobEditCode(int32_t code) {
    switch (code) {
        case kTouchSelectCode: touchSelect = !touchSelect; return true;
        case 0x20005: customScale = current; return true;
        case 0x30005: customSnap = current; return true;
        case 0x40005: quantizeStep = current; useModulo = false; return true;
        case 0x50005: quantizeStep = current; useModulo = true; return true;
        case 0x60005: pointerRadius = current; return true;
        case kValueToPointerSizeCode: pointerSize = current; return true;
        default: return false;
    }
}

// These entries act through callbacks, while those of performEditMenu come back as codes through
// performMenuCommand. Both end in performKnobEditCode, so a setting is changed in one place.
void QV_View_Knob::addEditMenuItems(QV_Menu::Menu* model, vecT<float>, unsigned) {
    if (!model) return;
    model->addSeparator();
    model->addAction("touchSelect", true, [this] { performKnobEditCode(kTouchSelectCode); })->setChecked(touchSelect);
    for (const EditEntry& entry : kValueEntries)
        model->addAction(entry.text, true, [this, code = entry.code] { performKnobEditCode(code); });
    model->addSeparator();
    addValueToStringEditMenu(model);
}

// With open false the entries are added but the menu is not shown, so a caller can add more first.
bool QV_View_Knob::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = QV_KnobMenuEntry::beginEditMenu(*this, point, open);
    if (!menus) return false;
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    menus->addMenuItem(0, kTouchSelectCode, "touchSelect", 0,
                       QV_IMenuBuilder::kCheckable | (touchSelect ? QV_IMenuBuilder::kChecked : 0), nullptr);
    for (const EditEntry& entry : kValueEntries) menus->addMenuItem(0, entry.code, entry.text, 0, 0, nullptr);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    addValueToStringChoices(kValuePort, "Value To String", kValueToStringCode);
    if (open) menus->showMenu();
    return true;
}

bool QV_View_Knob::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (!chosen) return true;
    if (kind == kEditMenuKind && item) {
        // Only the lower 16 bits are compared here, before the edit codes are tried.
        // kValueToStringCode must therefore not be 5, or the table's codes would be taken for
        // converters.
        if ((item->id & 0xFFFF) == kValueToStringCode) {
            if (QV_ParameterPort* port = getPort(kValuePort))
                port->converter = static_cast<QV_ValueToString::Converter*>(item->data);
            redraw();
            return true;
        }
        if (performKnobEditCode(item->id)) return true;
    }
    return QV_View_ModClient::performMenuCommand(point, kind, chosen, item);
}
