// The edit menu of a control: the numbered popup through which the user creates children, binds ports, picks
// colours and graphics, sets layers, copies style and size from a template, reorders, locks, renames and selects.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "QV_View/Drawing/QV_Colour.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Controls/Host/QV_ControlHost.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Controls/Base/QV_EditMenuModules.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "QV_View/Objects/QV_ControlTypeInfo.h"

namespace {

using Menus = QV_IMenuBuilder;

// Set on the items whose title sits in a local std::string. Such a string is gone once the
// function that adds the item returns, while performEditMenu shows the menu after that.
constexpr int kEditItemCopyText = 0x100000;
constexpr int kEditMaxListedPorts = 100;  // modules x ports above this show one module at a time

// Packs a slot, module, port or layer index into the upper 16 bits and the command code into the
// lower 16, so editItemId(2, 6) is 0x20006. A code must stay below 0x10000 or it would spill into
// the index. Index 0 leaves the bare code, so a command without an index can pass its code
// directly.
int editItemId(int index, int code) { return int((uint32_t(index) << 16) | uint32_t(code)); }
// The checkable flag is set in both cases, so an unchecked item is still marked as one that can
// carry a check.
int editCheckFlags(bool checked) { return Menus::kCheckable | (checked ? Menus::kChecked : 0); }
void addEditSeparator(Menus* menus, int menu) { menus->addMenuItem(menu, 0, "-", 0, Menus::kSeparator, nullptr); }

// The edit menu's category submenus: created in this order, filled from the types' categories 2 to 7.
struct EditMenuCategory {
    // Also the index into the categoryMenus array of addCreateControlMenu, so it has to stay
    // within 2 to 7.
    int category;
    const char* title;
};
// The row order is the order of the submenus. Each category from 2 to 7 needs its row: without one
// its entry in categoryMenus stays 0, and its types would land in the top-level menu.
constexpr EditMenuCategory kEditMenuCategories[] = {
    {3, "Curves and Graphs"}, {2, "Browsing"}, {5, "Gird and Rack"}, {4, "Layout"}, {6, "Other"}, {7, "UI Editor"},
};

// Takes a layer from 0 to 31 without checking it; layer 0 gives "Layer 1". The strings are static
// because the returned pointer goes into menu items that are added without kEditItemCopyText and
// must outlive this call.
const char* defaultLayerName(int layer) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (int i = 1; i <= 32; ++i) list.push_back("Layer " + std::to_string(i));
        return list;
    }();
    return names[size_t(layer)].c_str();
}

// The colours of the registry the colour menus list, sorted by name without regard to case.
std::vector<QV_Colour*> collectEditMenuColours(QV_ControlHost* host, const QV_Object* except) {
    // Stays empty when there is no host or no registry, since the loop condition tests the
    // registry too.
    std::vector<QV_Colour*> colours;
    QV_ObjectRegistry* objects = host ? host->getObjectRegistry() : nullptr;
    for (int32_t i = 0; objects && i < objects->getCount(); ++i) {
        const QV_ObjectEntry& entry = objects->entryAt(i);
        // The mask test drops other kinds of objects before the costlier cast. The control whose
        // menu is built is passed as the exception, so it is not offered as its own colour.
        if ((uint32_t(entry.mask) & QV_ControlMessage::kColoursMask) == 0 || entry.object == except) continue;
        auto* colour = dynamic_cast<QV_Colour*>(entry.object);
        if (colour && !colour->isElement()) colours.push_back(colour);
    }
    // The stable sort keeps registry order between names that differ in case alone.
    std::stable_sort(colours.begin(), colours.end(), [](const QV_Colour* a, const QV_Colour* b) {
        return strcasecmp(a->getName(), b->getName()) < 0;
    });
    return colours;
}

// Tests prefixes and minds the case: "default text" matches, "Default text" does not.
bool isDefaultColourName(const char* name) {
    return std::strncmp(name, "default", 7) == 0 || std::strncmp(name, "WireC", 5) == 0;
}

}  // namespace

// With open set, this begins the menu, titles it and returns the result of showMenu. Without it,
// the items are added to a menu that must already have been begun, nothing is shown and the result
// is true. It returns false when there is no host or no builder. The add methods it calls use
// host_ without a test of their own and rely on the check made here.
bool QV_ViewControl::performEditMenu(vecT<float> point, bool open) {
    Menus* menus = host_ ? host_->getMenuBuilder() : nullptr;
    if (!menus) return false;
    if (open) {
        menus->beginMenu(this, point.x, point.y, kEditMenuKind);
        // Id 0 marks entries that carry no command: this title, the separators and the disabled
        // port names.
        menus->addMenuItem(0, 0, name_, 0, 0, nullptr);
    }
    // Outside edit mode a newly opened menu holds just its title.
    if (host_->getEditMode()) {
        if (isContainer()) addCreateControlMenu(menus);
        if (numPorts_ > 0) addParametersMenu(menus);
        if (numListenerPorts_ > 0) addListenersMenu(menus);
        if (numGraphics_ > 0) addGraphicsSlotsMenu(menus);
        if (numColours_ > 0) addColoursMenu(menus);
        addLayerMenus(menus);
        addArrangeItems(menus);
    }
    return open ? menus->showMenu() : true;
}

// Lists category 0, a separator, category 1 and then the submenus for categories 2 to 7, followed
// by the module lists. The type items share id 1; the type pointer passed with each one tells them
// apart.
void QV_ViewControl::addCreateControlMenu(QV_IMenuBuilder* menus) {
    const int create = menus->beginSubMenu(0, "create control", 0, false);
    QV_View_ControlsRegistrar* registrar = host_->getControlsRegistrar();
    QV_ControlTypeInfo* first = registrar ? registrar->firstControlType() : nullptr;
    // Walks the registrar's linked list once per call and adds the types whose category the
    // predicate accepts. Without a registrar the list is empty and nothing is added.
    auto addTypes = [&](int menu, auto wanted) {
        for (QV_ControlTypeInfo* type = first; type; type = type->next)
            if (wanted(type->menuCategory)) menus->addMenuItem(menu, 1, type->name, 0, 0, type);
    };
    addTypes(create, [](int32_t category) { return category == 0; });
    addEditSeparator(menus, create);
    addTypes(create, [](int32_t category) { return category == 1; });
    // Indexed directly by category. Entries 0 and 1 stay unused because those types go straight
    // into the create menu.
    int categoryMenus[8] = {};
    for (const EditMenuCategory& entry : kEditMenuCategories)
        categoryMenus[entry.category] = menus->beginSubMenu(create, entry.title, 0, false);
    // The range test also guards the array index. A type with a category outside 0 to 7 appears
    // nowhere in the menu.
    for (QV_ControlTypeInfo* type = first; type; type = type->next)
        if (type->menuCategory >= 2 && type->menuCategory <= 7)
            menus->addMenuItem(categoryMenus[type->menuCategory], 1, type->name, 0, 0, type);

    const QV_EditMenuModules modules(host_->getViewInterface());
    addEditSeparator(menus, create);
    const int module = menus->beginSubMenu(create, "module", 0, false);
    // The module number travels in the id, so module 2 gives 0x20003 and no data pointer is
    // needed. The reassign list below encodes it the same way with code 26.
    for (int m = 0; m < modules.count(); ++m) menus->addMenuItem(module, editItemId(m, 3), modules.longName(m), 0, 0, nullptr);
    addEditSeparator(menus, create);
    const int reassign = menus->beginSubMenu(create, "reassign children", 0, false);
    for (int m = 0; m < modules.count(); ++m)
        menus->addMenuItem(reassign, editItemId(m, 26), modules.longName(m), 0, 0, nullptr);
}

// Small setups get a submenu for each port with one submenu per module inside. Larger ones list
// the parameters of a single module and add a "Select Module" submenu to switch to another.
void QV_ViewControl::addParametersMenu(QV_IMenuBuilder* menus) {
    const QV_EditMenuModules modules(host_->getViewInterface());
    const int moduleCount = modules.count();
    const int parameters = menus->beginSubMenu(0, "Parameters", 0, false);
    std::vector<int> styles;
    std::vector<int> perModule;

    // Adds the parameters that fit one port. The caller must have filled styles for that port
    // first, because the lambda reads it by reference. moduleMenus maps a module number to its
    // submenu, with -1 for none, and onlyModule limits the list to one module unless it is
    // negative.
    auto addParameterItems = [&](int port, const std::vector<int>& moduleMenus, int onlyModule) {
        const QV_ParameterInfo* bound = ports_[size_t(port)].parameter;
        modules.forEachParameter(styles, [&](QV_ParameterInfo* parameter) {
            const int owner = parameter->moduleID;
            if (onlyModule >= 0 && owner != onlyModule) return;
            // Skips parameters whose module number is out of range or has no submenu; without this
            // the vector would be read out of bounds.
            if (owner < 0 || owner >= int(moduleMenus.size()) || moduleMenus[size_t(owner)] < 0) return;
            // The id names the port, the data pointer names the parameter, and the check marks the
            // current binding.
            menus->addMenuItem(moduleMenus[size_t(owner)], editItemId(port, 6), parameter->longName, 0,
                               editCheckFlags(parameter == bound), parameter);
        });
    };

    // With 10 modules, 10 ports give 100 and are still listed in full; 11 ports give 110 and
    // switch to one module at a time.
    if (moduleCount * numPorts_ <= kEditMaxListedPorts) {
        for (int p = 0; p < numPorts_; ++p) {
            const QV_PortDescriptor* descriptor = ports_[size_t(p)].descriptor;
            getAcceptedTypes(descriptor, styles);
            if (modules.countByStyle(styles, perModule) == 0) {
                // A port that no parameter fits stays in the list as a disabled entry, so the user
                // still sees that it exists.
                menus->addMenuItem(parameters, 0, descriptor->name, 0, Menus::kDisabled, nullptr);
                continue;
            }
            const int portMenu = menus->beginSubMenu(parameters, descriptor->name, 0, false);
            std::vector<int> moduleMenus(size_t(moduleCount), -1);
            for (int m = 0; m < moduleCount; ++m)
                if (perModule[size_t(m)] > 0 && modules.hasParameters(m))
                    moduleMenus[size_t(m)] = menus->beginSubMenu(portMenu, modules.longName(m), 0, false);
            addParameterItems(p, moduleMenus, -1);
        }
        return;
    }

    // A selection of 0 or less counts as no choice. The module of a bound port is then taken, and
    // as the loop overwrites its result the last bound port wins: ports bound to modules 3 and 5
    // show module 5.
    int shown = getEditor_SelectedModule();
    if (shown <= 0) {
        shown = 0;
        for (int p = 0; p < numPorts_; ++p)
            if (ports_[size_t(p)].parameter) shown = ports_[size_t(p)].parameter->moduleID;
    }
    // A stale or missing module number falls back to module 0 before it is used as an index.
    if (shown < 0 || shown >= moduleCount) shown = 0;
    const std::string title = std::string("Module: ") + modules.longName(shown);
    menus->addMenuItem(parameters, 0, title.c_str(), 0, kEditItemCopyText, nullptr);
    for (int p = 0; p < numPorts_; ++p) {
        const QV_PortDescriptor* descriptor = ports_[size_t(p)].descriptor;
        getAcceptedTypes(descriptor, styles);
        modules.countByStyle(styles, perModule);
        if (shown >= int(perModule.size()) || perModule[size_t(shown)] == 0) {
            menus->addMenuItem(parameters, 0, descriptor->name, 0, Menus::kDisabled, nullptr);
            continue;
        }
        // Kept at full length although one entry is used, because addParameterItems indexes it by
        // module number.
        std::vector<int> moduleMenus(size_t(moduleCount), -1);
        moduleMenus[size_t(shown)] = menus->beginSubMenu(parameters, descriptor->name, 0, false);
        addParameterItems(p, moduleMenus, shown);
    }
    addEditSeparator(menus, parameters);
    // Stands outside the port loop, so another module can be chosen even when each port of the
    // shown one is disabled.
    const int select = menus->beginSubMenu(parameters, "Select Module", 0, false);
    for (int m = 0; m < moduleCount; ++m)
        if (modules.hasParameters(m))
            menus->addMenuItem(select, editItemId(m, 7), modules.longName(m), 0, editCheckFlags(m == shown), nullptr);
}

void QV_ViewControl::addListenersMenu(QV_IMenuBuilder* menus) {
    const int listeners = menus->beginSubMenu(0, "Listeners", 0, false);
    for (int l = 0; l < numListenerPorts_; ++l) {
        // Not const, because the message carries its address as the place where the providers find
        // the submenu number.
        int portMenu = menus->beginSubMenu(listeners, listenerDescriptors_[l].name, 0, false);
        // Port providers answer by adding their matching ports to this submenu.
        sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kPortProviderSearch, l, &portMenu);
    }
}

void QV_ViewControl::addGraphicsSlotsMenu(QV_IMenuBuilder* menus) {
    const int graphics = menus->beginSubMenu(0, "Graphics", 0, false);
    QV_Graphic* last = host_->drawingResources().getLastChosenGraphic();
    for (int i = 0; i < numGraphics_; ++i) {
        const int slot = menus->beginSubMenu(graphics, graphicNames_[i], 0, false);
        // A null data pointer is what sets "None" apart, as the graphics of a slot use the same
        // id.
        menus->addMenuItem(slot, editItemId(i, 4), "None", 0, 0, nullptr);
        addEditSeparator(menus, slot);
        if (last) {
            menus->addMenuItem(slot, editItemId(i, 4), last->getName(), 0, 0, last);
            addEditSeparator(menus, slot);
        }
        menus->addGraphicsItems(slot, editItemId(i, 4));
    }
}

void QV_ViewControl::addColoursMenu(QV_IMenuBuilder* menus) {
    // Collected and sorted once, then reused for each colour slot.
    const std::vector<QV_Colour*> colours = collectEditMenuColours(host_, this);
    const int colourMenu = menus->beginSubMenu(0, "Colours", 0, false);
    QV_Colour* last = host_->drawingResources().getLastChosenColour();
    for (int i = 0; i < numColours_; ++i) {
        const int slot = menus->beginSubMenu(colourMenu, colourNames_[i], 0, false);
        const int id = editItemId(i, 18);
        menus->addMenuItem(slot, id, "None", 0, 0, nullptr);
        addEditSeparator(menus, slot);
        if (last) {
            menus->addMenuItem(slot, id, last->getName(), 0, 0, last);
            addEditSeparator(menus, slot);
        }
        const int standard = menus->beginSubMenu(slot, "Standard", 0, false);
        const int defaults = menus->beginSubMenu(slot, "Default", 0, false);
        for (QV_Colour* colour : colours) {
            // The name test comes first, so a colour named "WireC1" goes under "Default" even if
            // isAlive() is true. Of the rest, those with isAlive() are listed directly in the slot
            // and the others under "Standard".
            const int menu = isDefaultColourName(colour->getName()) ? defaults : colour->isAlive() ? slot : standard;
            menus->addMenuItem(menu, id, colour->getName(), 0, editCheckFlags(colours_[size_t(i)] == colour), colour);
        }
    }
}

void QV_ViewControl::addLayerMenus(QV_IMenuBuilder* menus) {
    QV_ViewControl* parentControl = getParentControl();
    const int mask = menus->beginSubMenu(0, "LayerMask", 0, false);
    for (int b = 0; b < 32; ++b) {
        // The mask says on which of the parent's layers this control lies, so the names come from
        // the parent. The "Layers" submenu further down uses this control's own names.
        const char* name = parentControl ? parentControl->getLayerName(b) : nullptr;
        // One check per bit: a mask of 0x5 checks the entries for layers 0 and 2.
        menus->addMenuItem(mask, editItemId(b, 15), name ? name : defaultLayerName(b), 0,
                           editCheckFlags((layerMask_ & (1u << b)) != 0), nullptr);
    }
    addEditSeparator(menus, mask);
    // Index 32 is one past the last bit, which keeps this entry distinct from the single layers.
    menus->addMenuItem(mask, editItemId(32, 15), "all layers", 0, 0, nullptr);

    if (getNumLayers() > 0) {
        addEditSeparator(menus, 0);
        const int layers = menus->beginSubMenu(0, "Layers", 0, false);
        menus->addMenuItem(layers, 14, "Create New", 0, 0, nullptr);
        addEditSeparator(menus, layers);
        for (int j = 0; j < getNumLayers(); ++j) {
            const char* name = getLayerName(j);
            // The modulo keeps the fallback name inside the 32 strings. Unnamed layer 32 reads
            // "Layer 1" again, but its id still carries 32.
            menus->addMenuItem(layers, editItemId(j, 13), name ? name : defaultLayerName(j % 32), 0, 0, nullptr);
        }
    }

    // Looks for a filled slot first, so that no empty "size to fit" submenu is created.
    bool anyGraphic = false;
    for (int i = 0; i < numGraphics_; ++i) anyGraphic = anyGraphic || graphics_[size_t(i)] != nullptr;
    if (!anyGraphic) return;
    const int fit = menus->beginSubMenu(0, "size to fit", 0, false);
    for (int i = 0; i < numGraphics_; ++i)
        if (QV_Graphic* graphic = graphics_[size_t(i)]) menus->addMenuItem(fit, 25, graphic->getName(), 0, 0, graphic);
}

void QV_ViewControl::addArrangeItems(QV_IMenuBuilder* menus) {
    addEditSeparator(menus, 0);
    menus->addMenuItem(0, 19, "mark as template", 0, 0, this);
    if (QV_ViewControl* model = host_->getTemplateControl()) {
        // Both titles live until this method returns, hence the copy flag on the two items below.
        const std::string styleFrom = std::string("style from ") + model->getName();
        const std::string sizeFrom = std::string("size from ") + model->getName();
        menus->addMenuItem(0, 20, styleFrom.c_str(), 0, Menus::kApplyToSelection | kEditItemCopyText, model);
        menus->addMenuItem(0, 21, sizeFrom.c_str(), 0, Menus::kApplyToSelection | kEditItemCopyText, model);
    }
    addEditSeparator(menus, 0);
    // Both directions share code 12; index 0 means front and index 1 means back.
    menus->addMenuItem(0, editItemId(0, 12), "bring to front", 0, 0, nullptr);
    menus->addMenuItem(0, editItemId(1, 12), "send to back", 0, 0, nullptr);
    if ((editMode_ & kEditNoLockItem) == 0)
        menus->addMenuItem(0, 11, "locked", 0, editCheckFlags((editMode_ & kEditLocked) != 0), nullptr);
    menus->addMenuItem(0, 2, "Rename Control", 0, 0, nullptr);
    if (getFirstChildControl()) menus->addMenuItem(0, 8, "Select Children", 0, 0, nullptr);
}

// Begins and titles the menu but neither adds the control's items nor shows it, so the caller goes
// on with the returned builder. The result can be null. With open false the builder is handed back
// untouched.
QV_IMenuBuilder* QV_ViewControl::beginEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* builder = controlHost().getMenuBuilder();
    if (builder && open) {
        builder->beginMenu(this, point.x, point.y, kEditMenuKind);
        builder->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    }
    return builder;
}
