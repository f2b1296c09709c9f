// The display's menus: the value menu, the integer context menu, the matrix slot's options, the target selector's
// menu of every modulation destination, and the display's part of the edit-mode menu.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Base/QV_ControlCaption.h"
#include "QV_View/Controls/Modulation/QV_OverlayPanes.h"
#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Controls/Displays/QV_View_InfoDisplay.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
// Fills the display's menus and carries out what is chosen in them. Most entries hold a callback
// that ends in setValueIndex, while the older edit menu packs a command and a value into a numeric
// id that performMenuCommand takes apart again. The target menu is put together from several
// sources: the matrix slot's options, recent parameters, an unassign entry and one pass over all
// engine parameters per module group. Value menus work with offsets from the minimum, target
// entries with parameter ids, and the two must not be mixed.
constexpr uint32_t kMatrixSlotFlags = 0x30000;
constexpr int kMaxRecent = 10;
constexpr int kMaxOptionEntries = 100;
constexpr int kMaxSlotOptions = 7;
constexpr uint32_t kTargetMenuGroupBit = 0x100;
constexpr int kSetValueCommand = 27;
constexpr int kDisplayCommand = 5;
constexpr int kLearnValue = 200;
constexpr int kUnlearnValue = 201;
constexpr int kIterateItem = 1;
constexpr int kInvisibleDefaultItem = 2;
constexpr int kAttachPaneCommand = 16;

int currentOf(float value) { return int(std::floor(value + 0.5f)); }

// The title of a slot option: the text after the last "#<digit> " marker of the long name, else the long name.
std::string optionTitle(const char* longName) {
    const std::string_view name(longName);
    size_t start = std::string_view::npos;
    // The bound demands at least one character after the marker, so a title is never empty. "Slot
    // #3 Curve" gives "Curve"; "Slot #3 " and "Slot #12 Curve" have no match and stay whole. The
    // cast is needed because isdigit is undefined for negative characters.
    for (size_t i = 0; i + 3 < name.size(); ++i)
        if (name[i] == '#' && std::isdigit(uint8_t(name[i + 1])) && name[i + 2] == ' ') start = i + 3;
    return std::string(start == std::string_view::npos ? name : name.substr(start));
}

// Either of the flag bits is enough, but the module's long name must also begin with M or X.
bool isSlotOfMatrix(const QV_ParameterInfo* param, const QV_ModuleInfo* module) {
    return param && (param->flags & kMatrixSlotFlags) && module &&
           (module->longName[0] == 'M' || module->longName[0] == 'X');
}

// One module's run of target parameters in the walk.
struct TargetEntry {
    const QV_ModuleInfo* module;
    std::vector<QV_ParameterInfo*> parameters;
};
}  // namespace

void QV_View_Display::addValueMenu(QV_Menu::Menu* menu) {
    QV_ParameterInfo* param = integerParameter();
    if (!menu || !param) return;
    const int low = int(param->minValue);
    const int high = int(param->maxValue);
    const int current = currentOf(value);
    // Parameters that always send get no check mark on any entry.
    const bool checks = (param->flags & QV_ParamFlag::k_alwaysSend) == 0;
    if (!valueNames.empty()) {
        const int first = menuUpsideDown ? high : low;
        const int step = menuUpsideDown ? -1 : 1;
        // Both ends are tested on each turn, so the same loop serves counting up and counting
        // down.
        for (int v = first; v >= low && v <= high; v += step) {
            // A value below the minimum wraps to a huge unsigned index and is caught by the size
            // test, which must therefore come before the name is read.
            const size_t index = size_t(v - int(minimum));
            if (index >= valueNames.size() || valueNames[index] == "#hidden" || !isAllowed(param, v)) continue;
            const int valueIndex = v - int(minimum);
            // setValueIndex gets the offset, not the value: with a minimum of 1, value 3 is passed
            // as 2. The callback holds the display itself, which must still exist when the entry
            // is chosen.
            menu->addAction(valueNames[index], true, [this, valueIndex] { setValueIndex(valueIndex); })
                ->setChecked(checks && v == current);
        }
    }
    if (namedList) {
        for (const QV_NamedEntryRegistry::Item& item : namedList->items) {
            if (item.name == "#hidden") continue;
            if (item.name == "-") {
                menu->addSeparator();
                continue;
            }
            // The entry named "default" takes the parameter's default value in place of its own
            // key, and so passes through the same range and permission tests as the others.
            const int id = item.name == "default" ? int(param->defaultValue) : item.key;
            if (id < low || id > high || !isAllowed(param, id)) continue;
            const int valueIndex = id - int(minimum);
            menu->addAction(QV_engineNameInWords(*this, item.name), true,
                            [this, valueIndex] { setValueIndex(valueIndex); })
                ->setChecked(checks && id == current);
        }
    }
}

void QV_View_Display::buildContextValueMenu(QV_Menu::Menu* menu) {
    // A range of 39 still lists its values, one of 40 shows only the MIDI and lock items.
    // Iterating displays list them at any size, because a plain click on them steps and opens no
    // menu.
    if (iterate || maximum - minimum < 40.0f) {
        addValueMenu(menu);
        menu->addSeparator();
    }
    addMIDIandLockItems(menu);
}

void QV_View_Display::showContextValueMenu(vecT<float> point, uint32_t flags) {
    (void)flags;
    QV_Menu::Menu menu;
    buildContextValueMenu(&menu);
    controlHost().openMenu(&point, 0, &menu);
}

// The options of a slot are the integer parameters whose ids follow the target's own. Returns true
// once at least one submenu was added, which tells buildTargetMenu to put a separator after them.
bool QV_View_Display::addModMatrixOptions(QV_Menu::Menu* menu) {
    QV_ParameterInfo* param = integerParameter();
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!param || !engine || !menu) return false;
    if (!isSlotOfMatrix(param, engine->getModuleInfo(param->moduleID))) {
        QV_STD::printMessage("Not a Modmatrix target %s", param->longName);
        return false;
    }
    bool added = false;
    int entries = 0;
    for (int id = param->ParamID + 1; id <= param->ParamID + kMaxSlotOptions && entries < kMaxOptionEntries; ++id) {
        QV_ParameterInfo* option = engine->getParameterInfo(id);
        if (!option) continue;
        // The next target, or a parameter of another module, marks the end of this slot.
        if (option->style == QV_ParamStyle::k_target || option->moduleID != param->moduleID) break;
        if (option->style != QV_ParamStyle::k_integer || engine->isParameterConnected(id)) continue;
        QV_Menu::Menu* sub = menu->addSubMenu(optionTitle(option->longName), true);
        added = true;
        const int current = currentOf(engine->getParameterValueFloat(id, false));
        // The count runs across all submenus, so the limit applies to the options together and not
        // to each one.
        for (int u = int(option->minValue); u <= int(option->maxValue) && entries < kMaxOptionEntries; ++u, ++entries) {
            const int index = u - int(option->minValue);
            // The index is relative to the option's own minimum, and the option goes along so that
            // its value is set and not the display's.
            sub->addAction(engine->valueToString(engine, id, QV_ValueVariant::fromInt(u), 0).format(), true,
                           [this, index, option] { setValueIndex(index, option); })
                ->setChecked(u == current);
        }
    }
    return added;
}

// Adds one module group's targets, first gathering them by module and then choosing a layout. It
// uses the engine without a check, so the caller must have made sure that there is one.
void QV_View_Display::addTargets(QV_Menu::Menu* menu, int group, int current) {
    QV_View_Interface* engine = controlHost().getViewInterface();
    std::vector<TargetEntry> entries;
    // The walk starts as if module 0 had just been turned down: its leading parameters are never offered.
    int lastModule = 0;
    bool lastQualified = false;
    const int count = engine->getNumParameters();
    for (int i = 0; i < count; ++i) {
        QV_ParameterInfo* p = engine->getParameterInfo(i);
        if (!p || (p->flags & QV_ParamFlag::k_internal) || !(p->flags & QV_ParamFlag::k_assignable) ||
            p->style != QV_ParamStyle::k_float)
            continue;
        // A module is judged only at the start of its run, and its other parameters follow that
        // verdict. This relies on a module's parameters lying together: if another module's
        // targets come between them, the module gets a second entry.
        if (p->moduleID != lastModule || entries.empty() || !lastQualified) {
            if (p->moduleID == lastModule && !lastQualified) continue;
            lastModule = p->moduleID;
            const QV_ModuleInfo* module = engine->getModuleInfo(p->moduleID);
            // The flag bit admits the module and the low byte names its group: 0x103 is listed
            // under group 3, while 0x003 is not listed at all.
            lastQualified = module && (module->moduleGroup & int(kTargetMenuGroupBit)) &&
                            (module->moduleGroup & 0xFF) == group;
            if (!lastQualified) continue;
            entries.push_back({module, {}});
        }
        entries.back().parameters.push_back(p);
    }
    // Leaving here keeps an empty group from adding a separator.
    if (entries.empty()) return;
    menu->addSeparator();
    bool allSingle = true;
    for (const TargetEntry& entry : entries) allSingle = allSingle && entry.parameters.size() == 1;
    QV_Menu::Menu* section = nullptr;
    // Compact mode 1 gathers the group under one submenu, but only if there are two or more
    // modules and each has exactly one target.
    if (allSingle && entries.size() >= 2 && menuCompactMode == 1) {
        std::vector<std::string_view> names;
        for (const TargetEntry& entry : entries) names.emplace_back(entry.module->longName);
        section = menu->addSubMenu(QV_commonPrefix(names), true);
    }
    auto add = [&](QV_Menu::Menu* into, std::string text, bool untranslated, QV_ParameterInfo* p) {
        // The id is copied into the callback, which runs after this method and its local lists are
        // gone.
        const int id = p->ParamID;
        into->addAction(std::move(text), untranslated, [this, id] { setValueIndex(id); })->setChecked(id == current);
    };
    for (const TargetEntry& entry : entries) {
        // Compact mode 2 puts a module with a single target straight into the menu, saving a
        // submenu with one entry; larger modules still get their own.
        if (menuCompactMode == 2 && entry.parameters.size() == 1) {
            add(menu, fmt::format("{} {}", entry.module->longName, entry.parameters[0]->longName), false,
                entry.parameters[0]);
        } else if (section) {
            for (QV_ParameterInfo* p : entry.parameters)
                add(section, fmt::format("{} {}", entry.module->longName, p->longName), false, p);
        } else {
            QV_Menu::Menu* sub = menu->addSubMenu(std::string(entry.module->longName), true);
            for (QV_ParameterInfo* p : entry.parameters) add(sub, p->longName, true, p);
        }
    }
}

void QV_View_Display::buildTargetMenu(QV_Menu::Menu* menu) {
    QV_ParameterInfo* param = integerParameter();
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (!param || !engine || !menu) return;
    int highestGroup = -1;
    for (int m = 0; m < engine->getNumModules(); ++m)
        if (const QV_ModuleInfo* module = engine->getModuleInfo(m); module && (module->moduleGroup & 0xFF) > highestGroup)
            ++highestGroup;
    if ((param->flags & kMatrixSlotFlags) && addModMatrixOptions(menu)) menu->addSeparator();
    const int current = currentOf(value);
    QV_Menu::Menu* recent = nullptr;
    for (int i = 0; i < kMaxRecent; ++i) {
        // Recent parameters are counted from 1, hence the shift. Empty places and parameters that
        // can't be a target are skipped.
        QV_ParameterInfo* p = controlHost().getRecentParameter(i + 1);
        if (!p || p->style != QV_ParamStyle::k_float || !(p->flags & QV_ParamFlag::k_assignable)) continue;
        const QV_ModuleInfo* module = engine->getModuleInfo(p->moduleID);
        // Made at the first usable entry, so the submenu never appears empty.
        if (!recent) recent = menu->addSubMenu(std::string("Assign Recent"), false);
        const int id = p->ParamID;
        recent->addAction(fmt::format("{}: {}", module ? module->longName : "?", p->longName), true,
                          [this, id] { setValueIndex(id); })
            ->setChecked(id == current);
    }
    // With nothing assigned, a checked entry says so; otherwise the entry names the current target
    // and removes it. Both set the same index.
    if (current == -1) {
        menu->addAction(std::string("not assigned"), false, [this] { setValueIndex(kUnassignIndex); })->setChecked(true);
    } else {
        // A stale index names no target: both fields show "?".
        QV_ParameterInfo* target = engine->getParameterInfo(current);
        const QV_ModuleInfo* module = target ? engine->getModuleInfo(target->moduleID) : nullptr;
        const std::string pattern(localizeView("Unassign {moduleName}:{parameterName}"));
        std::string text;
        try {
            // The pattern is known only at run time because it is translated. Named fields let a
            // translation put module and parameter in the order its language needs.
            text = fmt::format(fmt::runtime(pattern), fmt::arg("moduleName", module ? module->longName : "?"),
                               fmt::arg("parameterName", target ? target->longName : "?"));
        } catch (const fmt::format_error&) {
            text = pattern;  // a translation with broken fields is shown as it is
        }
        menu->addAction(std::move(text), true, [this] { setValueIndex(kUnassignIndex); });
    }
    // Each group walks the whole parameter list again, which keeps the groups in ascending order
    // whatever the order of the parameters.
    for (int g = 0; g <= highestGroup; ++g) addTargets(menu, g, current);
    menu->addSeparator();
    addMIDIandLockItems(menu);
}

void QV_View_Display::performContextMenu_Parameter(vecT<float> point, uint32_t flags) {
    (void)flags;
    QV_Menu::Menu menu;
    buildTargetMenu(&menu);
    controlHost().openMenu(&point, 0, &menu);
}

void QV_View_Display::addEditMenuItems(QV_Menu::Menu* menu, vecT<float> point, unsigned flags) {
    QV_FontControl::addEditMenuItems(menu, point, flags);
    if (!menu) return;
    menu->addSeparator();
    addAttachPaneMenu(menu, &clientPane);
    menu->addSeparator();
    // The check mark shows the state when the menu is built; the callback flips whatever the state
    // is when it runs.
    menu->addAction(std::string("iterate"), true, [this] { iterate = !iterate; })->setChecked(iterate);
    menu->addAction(std::string("invisible Default"), true, [this] { invisibleDefault = !invisibleDefault; })
        ->setChecked(invisibleDefault);
}

bool QV_View_Display::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = beginEditMenu(point, open);
    if (!menus) return false;
    // The base class is told not to open the menu, so its items and the ones below end up in one
    // menu that is shown once, at the end.
    QV_FontControl::performEditMenu(point, false);
    auto checked = QV_ControlHost::checkableFlags;
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    const int panes = menus->beginSubMenu(0, "Attach Pane", 0, false);
    // No entries are added to the submenu here; its id goes out with the message, together with
    // the pane attached now.
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kLayerMenu, panes, clientPane);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    // The value sits in the upper 16 bits and the command in the lower: 1 and 5 make 65541.
    menus->addMenuItem(0, (kIterateItem << 16) | kDisplayCommand, "iterate", 0, checked(iterate), nullptr);
    menus->addMenuItem(0, (kInvisibleDefaultItem << 16) | kDisplayCommand, "invisible Default", 0,
                       checked(invisibleDefault), nullptr);
    return open ? menus->showMenu() : true;
}

bool QV_View_Display::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    // A menu closed without a choice counts as handled, so the base class is not asked.
    if (!chosen || !item) return true;
    const int command = item->id & 0xFFFF;
    // Shifting as unsigned keeps the result between 0 and 65535 even if the top bit of the id is
    // set; 65541 gives back value 1 and command 5.
    const int itemValue = int(uint32_t(item->id) >> 16);
    if (kind == 0) {
        if (command == kSetValueCommand) {
            // The item's data names the parameter to set, so an entry can also act on one other
            // than the display's own.
            setValueIndex(itemValue, static_cast<QV_ParameterInfo*>(item->data));
            return true;
        }
        if (command == kDisplayCommand && itemValue == kLearnValue) {
            // The parameter is looked up again at the time of the choice; if there is none, the
            // command still counts as handled.
            if (QV_ParameterInfo* parameter = integerParameter()) controlHost().setMidiLearnTarget(parameter->ParamID);
            return true;
        }
        if (command == kDisplayCommand && itemValue == kUnlearnValue) {
            if (QV_ParameterInfo* parameter = integerParameter()) controlHost().unlearnMidiTarget(parameter->ParamID);
            return true;
        }
    } else if (kind == kEditMenuKind) {
        if (command == kDisplayCommand && itemValue == kIterateItem) {
            iterate = !iterate;
            return true;
        }
        if (command == kDisplayCommand && itemValue == kInvisibleDefaultItem) {
            invisibleDefault = !invisibleDefault;
            redraw();
            return true;
        }
        if (command == kAttachPaneCommand) {
            // For this command the data holds a control and not a parameter, so the command number
            // must be tested before the cast.
            clientPane = static_cast<QV_ViewControl*>(item->data);
            redraw();
            return true;
        }
    }
    // Commands that match nothing above, and menus of other kinds, go on to the base class.
    return QV_FontControl::performMenuCommand(point, kind, chosen, item);
}
