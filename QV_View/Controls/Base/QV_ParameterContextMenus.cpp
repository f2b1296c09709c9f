// The parameter entries every control can offer in its menus: lock and unlock, MIDI learn and unlearn, the wheel
// raster preference, meta assignment, attaching a pane, the value-to-text converter and a graphics chooser. Each
// builder exists for the menu model (callbacks), the numbered menu (codes performMenuCommand runs) or both.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <functional>

#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "QV_Files/EditorServices/QV_Menu.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

using Menus = QV_IMenuBuilder;

constexpr int kContextCopyText = 0x100000;
// The command sits in the low 16 bits of an item id, which leaves the upper bits for a list
// position or, with the meta code, for a port and a meta index.
constexpr int kContextLockCode = 33;
constexpr int kContextLearnCode = 31;
constexpr int kContextUnlearnCode = 32;
constexpr int kContextRasterId = (1 << 16) | 34;
constexpr int kContextMetaCode = 29;
constexpr int kContextConverterId = (1 << 16) | 16;

int contextFlags(bool checked) { return Menus::kCheckable | (checked ? Menus::kChecked : 0); }
void addContextSeparator(Menus* menus, int menu) { menus->addMenuItem(menu, 0, "-", 0, Menus::kSeparator, nullptr); }
// The builders index menuParameters_, which is filled for kMenuParameters entries, so a longer
// list is cut there and a negative count becomes 0.
int cappedMenuCount(int count) { return std::clamp(count, 0, QV_ViewControl::kMenuParameters); }

bool wheelRasterOn(QV_ControlHost* host) {
    const char* value = host ? host->preferences().getPreferenceValue(QV_PreferenceKeys::kWheelRaster.group, QV_PreferenceKeys::kWheelRaster.key, 0) : nullptr;
    // Only the exact text "YES" counts as on; a null host, a missing value or another spelling
    // reads as off.
    return value && std::strcmp(value, "YES") == 0;
}

// What the lock and learn builders of both menu forms decide from the listed parameters.
struct LockAndLearnPlan {
    // One lockable parameter is enough to offer the lock item, and one locked among them is enough
    // to show it as locked. With one locked and two unlocked parameters the item reads "Locked",
    // and choosing it in the callback menu unlocks all three.
    bool lockable = false;
    bool locked = false;
    std::vector<int> learnable;  // list positions

    LockAndLearnPlan(QV_ParameterInfo** list, int count) {
        for (int p = 0; p < count; ++p) {
            // Entries may be null, since an empty port leaves a gap in the list. Both tests refuse
            // null, so the flags are read only from a real parameter.
            const QV_ParameterInfo* parameter = list[p];
            if (QV_ViewControl::isLockable(parameter)) {
                lockable = true;
                locked = locked || (parameter->flags & QV_ParamFlag::k_locked) != 0;
            }
            if (QV_ViewControl::isLearnable(parameter)) learnable.push_back(p);
        }
    }
};

// One learnable parameter: "MidiLearn" and "MidiUnLearn" items; several: two submenus of their long names. The
// list position goes into the item ids.
void addNumberedLearnItems(Menus* menus, int menu, QV_ParameterInfo** list, const LockAndLearnPlan& plan) {
    // The id carries the position in the list, not the parameter's own id: position 2 gives (2 <<
    // 16) | 31 = 131103 for learning and 131104 for unlearning. The positions therefore mean
    // something only together with the list they were built from.
    if (plan.learnable.size() == 1) {
        const int p = plan.learnable.front();
        menus->addMenuItem(menu, (p << 16) | kContextLearnCode, "MidiLearn", 0, 0, list[p]);
        menus->addMenuItem(menu, (p << 16) | kContextUnlearnCode, "MidiUnLearn", 0, 0, list[p]);
    } else if (plan.learnable.size() > 1) {
        const int learnMenu = menus->beginSubMenu(menu, "MidiLearn", 0, false);
        const int unlearnMenu = menus->beginSubMenu(menu, "MidiUnLearn", 0, false);
        for (int p : plan.learnable) {
            menus->addMenuItem(learnMenu, (p << 16) | kContextLearnCode, list[p]->longName, 0, 0, list[p]);
            menus->addMenuItem(unlearnMenu, (p << 16) | kContextUnlearnCode, list[p]->longName, 0, 0, list[p]);
        }
    }
}

}  // namespace

// --- Parameter tests.

void QV_ViewControl::getAcceptedTypes(const QV_PortDescriptor* port, std::vector<int>& out) {
    // Clearing first means a null port, a port without a type table or a count of zero or less all
    // leave an empty list, never the caller's old contents.
    out.clear();
    if (port && port->types) out.assign(port->types, port->types + std::max(port->numTypes, 0));
}

// Besides the excluded styles and flags, a parameter whose bounds are equal is refused, as there
// is no range for a controller to move through: 0 to 1 passes, 1 to 1 does not.
bool QV_ViewControl::isLearnable(const QV_ParameterInfo* parameter) {
    if (!parameter) return false;
    if (parameter->style == 3 || parameter->style == 4 || parameter->style == 5) return false;
    if ((parameter->flags & (0x400u | 0x100u | 0x1000000u)) != 0) return false;
    return !(parameter->maxValue == parameter->minValue);  // a NaN bound counts as different
}

// Looser than isLearnable on style and range, stricter on flag 0x8000. A parameter of style 4 or
// with equal bounds can thus be lockable without being learnable, which is why the menus decide
// the two separately.
bool QV_ViewControl::isLockable(const QV_ParameterInfo* parameter) {
    return parameter && parameter->style != 3 && (parameter->flags & (0x100u | 0x400u | 0x8000u)) == 0;
}

bool QV_ViewControl::isMetaAssignable(const QV_ParameterInfo* parameter) {
    return parameter && parameter->style == QV_ParamStyle::k_float && (parameter->flags & QV_ParamFlag::k_assignable) != 0;
}

// Position i in the list is port i, with null for an empty port, so the gaps must not be closed
// up. The slots past the count are cleared as well, so no pointer from an earlier, longer list
// stays behind.
int QV_ViewControl::gatherPortParameters() {
    const int count = cappedMenuCount(numPorts_);
    for (int i = 0; i < kMenuParameters; ++i) menuParameters_[i] = i < count ? ports_[size_t(i)].parameter : nullptr;
    return count;
}

// --- Lock, learn and raster.

void QV_ViewControl::setLocked(bool lock) {
    // Without an engine the loop still prints its messages, but no lock changes.
    QV_View_Interface* engine = host_ ? host_->getViewInterface() : nullptr;
    // Walks every port, not just the first kMenuParameters that the menu looked at, so ports
    // beyond the menu's cap are locked or unlocked too.
    for (int i = 0; i < numPorts_; ++i) {
        QV_ParameterInfo* parameter = ports_[size_t(i)].parameter;
        if (!parameter) {
            QV_STD::printMessage("Port %d empty", i);
        } else if (!isLockable(parameter)) {
            QV_STD::printMessage("CAN NOT LOCK %s", parameter->longName);
        } else {
            QV_STD::printMessage("LOCKING %s", parameter->longName);
            if (engine) engine->setParameterLocked(parameter, lock);
        }
    }
    redraw();
}

void QV_ViewControl::toggleWheelRaster(QV_ControlHost* host) {
    if (!host) return;
    // The stored value is read when the toggle runs, not when the menu was built, so two toggles
    // in a row cancel out. A preference that was never set counts as off and becomes "YES".
    host->preferences().setPreferenceValue(QV_PreferenceKeys::kWheelRaster.group, QV_PreferenceKeys::kWheelRaster.key,
                                           wheelRasterOn(host) ? "NO" : "YES", 0, 1, false);
}

void QV_ViewControl::addMIDIandLockItems(QV_Menu::Menu* menu) {
    // The list is filled while the arguments are evaluated. Their order does not matter, because
    // the list is passed by pointer and its entries are read only inside the call.
    addMIDIandLockMenu(menu, host_, this, menuParameters_, gatherPortParameters());
}

void QV_ViewControl::addLockAndLearnItems(int menu) {
    addLockAndLearnMenu(menu, host_, menuParameters_, gatherPortParameters());
}

// The callback form of the menu. Its actions run after this function has returned and hold owner
// and host as plain pointers, so both must outlive the menu.
void QV_ViewControl::addMIDIandLockMenu(QV_Menu::Menu* menu, QV_ControlHost* host, QV_ViewControl* owner,
                                        QV_ParameterInfo** list, int count) {
    if (!menu || !list) return;
    const LockAndLearnPlan plan(list, cappedMenuCount(count));
    if (plan.lockable) {
        // The direction is fixed when the menu is built: the action does what its label promised,
        // even if a lock changes while the menu is open.
        const bool unlock = plan.locked;
        QV_Menu::Action* action = menu->addAction(unlock ? "Locked" : "Lock", false, [owner, unlock] {
            if (owner) owner->setLocked(!unlock);
        });
        action->setChecked(unlock);
    }
    // Leaving here also drops the raster entry, so that entry appears only along with the learn
    // items.
    if ((host && host->hasMidiLearnPane()) || plan.learnable.empty()) return;
    // Makes one callback per parameter. It captures the parameter's id by value, so the list may
    // be refilled before the user picks an item.
    auto learn = [host](int32_t id) {
        return [host, id] {
            if (host) host->selectMidiLearnTarget(id);
        };
    };
    auto unlearn = [host](int32_t id) {
        return [host, id] {
            if (host) host->unlearnMidiTarget(id);
        };
    };
    if (plan.lockable) menu->addSeparator();
    if (plan.learnable.size() == 1) {
        const int32_t id = list[plan.learnable.front()]->ParamID;
        menu->addAction("MidiLearn", false, learn(id));
        menu->addAction("MidiUnLearn", false, unlearn(id));
        // After a single pair of learn items a separator follows only if a lock item came before;
        // after the two submenus it is always added. addLockAndLearnMenu follows the same rule.
        if (plan.lockable) menu->addSeparator();
    } else {
        QV_Menu::Menu* learnMenu = menu->addSubMenu("MidiLearn", false);
        QV_Menu::Menu* unlearnMenu = menu->addSubMenu("MidiUnLearn", false);
        for (int p : plan.learnable) {
            learnMenu->addAction(list[p]->longName, true, learn(list[p]->ParamID));
            unlearnMenu->addAction(list[p]->longName, true, unlearn(list[p]->ParamID));
        }
        menu->addSeparator();
    }
    // A menu built without an owner toggles the preference through the host it was given;
    // toggleWheelRaster ignores a null host.
    QV_ControlHost* rasterTarget = owner ? owner->getHost() : host;
    menu->addAction("MouseWheel is rastered", false, [rasterTarget] { toggleWheelRaster(rasterTarget); })
        ->setChecked(wheelRasterOn(host));
}

// The numbered form of addMIDIandLockMenu, with the same items in the same order but command codes
// in place of callbacks. A change to one form needs the same change in the other to keep them
// alike.
void QV_ViewControl::addLockAndLearnMenu(int menu, QV_ControlHost* host, QV_ParameterInfo** list, int count) {
    Menus* menus = host ? host->getMenuBuilder() : nullptr;
    if (!menus || !list) return;
    const LockAndLearnPlan plan(list, cappedMenuCount(count));
    if (plan.lockable)
        menus->addMenuItem(menu, kContextLockCode, plan.locked ? "Locked" : "Lock", 0, contextFlags(plan.locked),
                           nullptr);
    // The host cannot be null here, since a null host gives no menu builder and has already
    // returned above.
    if (host->hasMidiLearnPane() || plan.learnable.empty()) return;
    if (plan.lockable) addContextSeparator(menus, menu);
    addNumberedLearnItems(menus, menu, list, plan);
    if (plan.lockable || plan.learnable.size() > 1) addContextSeparator(menus, menu);
    menus->addMenuItem(menu, kContextRasterId, "MouseWheel is rastered", 0, contextFlags(wheelRasterOn(host)),
                       nullptr);
}

void QV_ViewControl::addMidiLearnItems(int menu) {
    std::vector<QV_ParameterInfo*> editable;
    getEditableParameters(editable);
    const int count = cappedMenuCount(int(editable.size()));
    // This list comes from the editable parameters, not from the ports, so a position in it need
    // not be a port number. It overwrites the same menuParameters_ that gatherPortParameters
    // fills, and the latest call decides what a position refers to.
    for (int i = 0; i < kMenuParameters; ++i) menuParameters_[i] = i < count ? editable[size_t(i)] : nullptr;
    addMidiLearnMenuItems(menu, host_, menuParameters_, count);
}

void QV_ViewControl::addMidiLearnMenuItems(int menu, QV_ControlHost* host, QV_ParameterInfo** list, int count) {
    Menus* menus = host ? host->getMenuBuilder() : nullptr;
    if (!menus || !list) return;
    // Only the learnable half of the plan is used: no lock item, separators or raster entry, and
    // no test for a MIDI learn pane.
    addNumberedLearnItems(menus, menu, list, LockAndLearnPlan(list, cappedMenuCount(count)));
}

// --- Meta assignment.

bool QV_ViewControl::assignPortToMeta(int port, int meta) {
    if (port < 0 || port >= numPorts_) {
        QV_STD::printMessage("AssignMeta Parameter Port exceeded");
        return false;
    }
    QV_ParameterInfo* parameter = ports_[size_t(port)].parameter;
    if (!parameter) {
        QV_STD::printMessage("AssignMeta Parameter Port empty");
        return false;
    }
    QV_View_Interface* engine = host_ ? host_->getViewInterface() : nullptr;
    if (!engine) return false;
    // True means that the request reached the engine; the engine's own outcome is not reported
    // back.
    engine->assignMetaTarget(meta, parameter->ParamID, -1);
    return true;
}

namespace {
// Whether any slot of the meta parameter holds the parameter.
bool metaHoldsParameter(QV_View_Interface* engine, int meta, int slots, int32_t parameterId) {
    for (int k = 0; k < slots; ++k)
        if (engine->getMetaTarget(meta, k) == parameterId) return true;
    return false;
}
}  // namespace

// Visits run by port, then by meta parameter, and ports without an assignable parameter are
// skipped. With two assignable ports and three metas there are six visits, with firstOfPort set on
// the first and the fourth, where the builders open a new submenu.
void QV_ViewControl::forEachMetaChoice(const std::function<void(int port, int meta, const char* name, bool checked,
                                                                    bool firstOfPort)>& visit) {
    QV_View_Interface* engine = host_ ? host_->getViewInterface() : nullptr;
    if (!engine) return;
    const int metaCount = engine->beginMetaParameterList();
    const int slots = engine->getNumMetaSlots();
    for (int i = 0; i < numPorts_ && metaCount > 0; ++i) {
        const QV_ParameterInfo* parameter = ports_[size_t(i)].parameter;
        if (!isMetaAssignable(parameter)) continue;
        for (int j = 0; j < metaCount; ++j) {
            const char* name = engine->nextMetaParameterName();
            visit(i, j, name ? name : "", metaHoldsParameter(engine, j, slots, parameter->ParamID), j == 0);
        }
    }
}

void QV_ViewControl::addMetaAssignMenu(QV_Menu::Menu* menu) {
    if (!menu) return;
    QV_Menu::Menu* assign = nullptr;
    // Capturing by reference works for the visitor because it runs before this function returns.
    // The action inside runs later, so it copies port and meta.
    forEachMetaChoice([&](int port, int meta, const char* name, bool checked, bool firstOfPort) {
        if (firstOfPort) assign = menu->addSubMenu("assign to", false);
        assign->addAction(name, true, [this, port, meta] { assignPortToMeta(port, meta); })->setChecked(checked);
    });
}

void QV_ViewControl::addAssignToMenu(int menu) {
    Menus* menus = host_ ? host_->getMenuBuilder() : nullptr;
    if (!menus) return;
    int assign = 0;
    forEachMetaChoice([&](int port, int meta, const char* name, bool checked, bool firstOfPort) {
        if (firstOfPort) assign = menus->beginSubMenu(menu, "assign to", 0, false);
        // Port in the top byte, meta in the next, command below: port 1 and meta 2 give
        // 0x0102001D. Each index keeps only 8 bits, so 256 would look like 0. The shifts are
        // unsigned because a port of 128 or more reaches the sign bit.
        const int id = int((uint32_t(port & 0xFF) << 24) | (uint32_t(meta & 0xFF) << 16) | uint32_t(kContextMetaCode));
        menus->addMenuItem(assign, id, name, 0, contextFlags(checked) | kContextCopyText, nullptr);
    });
}

// --- Panes, converters and graphics.

void QV_ViewControl::addAttachPaneMenu(QV_Menu::Menu* menu, QV_ViewControl** target) {
    // The chosen pane is written through target when the action runs, so the pointer it refers to
    // must still exist then.
    if (!menu || !target) return;
    QV_Menu::Menu* panes = menu->addSubMenu("Attach Pane", true);
    QV_ObjectRegistry* objects = host_ ? host_->getObjectRegistry() : nullptr;
    for (int32_t i = 0; objects && i < objects->getCount(); ++i) {
        auto* pane = dynamic_cast<QV_ViewControl*>(objects->entryAt(i).object);
        // Offers only other containers that are not disposed and have at least two layers. The
        // cast above has already dropped objects that are not controls.
        if (!pane || pane == this || !pane->isContainer() || (pane->getEditFlags() & kEditDisposed) != 0 ||
            pane->getNumLayers() <= 1)
            continue;
        panes->addAction(pane->getName(), true, [this, target, pane] {
                 *target = pane;
                 redraw();
             })->setChecked(pane == *target);
    }
}

void QV_ViewControl::addValueToStringEditMenu(QV_Menu::Menu* menu) {
    if (!menu) return;
    QV_Menu::Menu* choices = menu->addSubMenu("Value To String", true);
    QV_View_ControlsRegistrar* registrar = host_ ? host_->getControlsRegistrar() : nullptr;
    if (numPorts_ == 0 || !registrar) return;
    QV_ParameterPort& port = ports_[0];
    // Building the menu can change the control: a first port without a converter takes the
    // "generic" one here, so that an entry can be checked. The lookup may find nothing, hence the
    // null test in the loop.
    if (!port.converter) port.converter = registrar->findValueToString("generic");
    for (QV_ValueToString::Converter* converter : registrar->getValueToStringObjects()) {
        const bool current = port.converter && port.converter->getName() == converter->getName();
        choices->addAction(converter->getName(), true, [this, converter] {
                   // The port count is tested again because the action runs later, when the ports
                   // may have changed.
                   if (numPorts_ > 0) ports_[0].converter = converter;
                   redraw();
               })->setChecked(current);
    }
}

// Unlike addValueToStringEditMenu, this leaves the port's converter as it is and offers "None",
// checked when no converter is set. The caller picks the code for "None", while the converter
// items share one id and differ by the converter passed with each.
void QV_ViewControl::addValueToStringChoices(int port, const std::string& title, int noneCode) {
    Menus* menus = host_ ? host_->getMenuBuilder() : nullptr;
    QV_View_ControlsRegistrar* registrar = host_ ? host_->getControlsRegistrar() : nullptr;
    const QV_ParameterPort* record = portAt(port);
    if (!menus || !record) return;
    const int menu = menus->beginSubMenu(0, title.c_str(), 0, true);
    const QV_ValueToString::Converter* current = record->converter;
    menus->addMenuItem(menu, noneCode, "None", 0, contextFlags(current == nullptr), nullptr);
    if (!registrar) return;
    for (QV_ValueToString::Converter* converter : registrar->getValueToStringObjects())
        menus->addMenuItem(menu, kContextConverterId, converter->getName().c_str(), 0,
                           contextFlags(current && current->getName() == converter->getName()) | kContextCopyText,
                           converter);
}

void QV_ViewControl::addGraphicsMenu(QV_Menu::Menu* menu, std::function<void(QV_Graphic*)> onSelect,
                                     QV_Graphic* current, bool enabled) {
    if (!menu || !host_) return;
    QV_Menu::Action* none = menu->addAction("none", true, [onSelect] {
        if (onSelect) onSelect(nullptr);
    });
    none->setEnabled(enabled);
    none->setChecked(current == nullptr);

    const int folderCount = host_->drawingResources().getGraphicsFolderCount();
    // The folders are collected in a menu of their own, so that sorting them leaves "none" and
    // whatever the caller's menu already holds in place.
    QV_Menu::Menu folders(host_);
    // Slot 0 stays null, as folder 0 gets no submenu. The minimum size of 1 also keeps a count of
    // zero or less from giving a bad vector size.
    std::vector<QV_Menu::Menu*> folderMenus(size_t(std::max(folderCount, 1)), nullptr);
    for (int f = 1; f < folderCount; ++f)
        folderMenus[size_t(f)] = folders.addSubMenu(host_->drawingResources().getGraphicsFolderName(f), true);
    for (QV_Graphic* graphic = host_->drawingResources().getGraphicsRoot(); graphic;
         graphic = graphic->getNextInList()) {
        if (!graphic->isActive()) continue;
        int folder = graphic->getPathIndex();
        // An index past the last folder becomes 0, and the next line skips it together with
        // negative ones. With four folders, index 3 is listed while 0, 4 and -1 are not, so only
        // slots that hold a submenu are used.
        if (folder >= folderCount) folder = 0;
        if (folder < 1) continue;
        // A graphic's first child serves as its icon if it is itself a graphic; otherwise the
        // graphic stands for itself.
        auto* icon = dynamic_cast<QV_Graphic*>(graphic->firstChild);
        QV_Menu::Action* action =
            folderMenus[size_t(folder)]->addAction(graphic->getName(), true, icon ? icon : graphic, [onSelect, graphic] {
                if (onSelect) onSelect(graphic);
            });
        action->setEnabled(enabled);
        action->setChecked(graphic == current);
    }
    folders.sort(true);
    // The local menu ends with this function, so its items are handed over as the last step, after
    // sorting.
    menu->takeItems(folders, 1);
}
