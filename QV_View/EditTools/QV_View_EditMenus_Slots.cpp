// The field's menus for a slot of the bound control: which graphic a graphic slot holds and which parameter a port
// is bound to. Both menus belong to the bound control, whose edit-menu commands put the chosen graphic into the
// slot, select the module and assign or unassign the parameter; the field only fills them and polls afterwards.
#include <string>
#include <vector>

#include "QV_View/Controls/Base/QV_EditMenuModules.h"
#include "QV_View/Interface/QV_ParameterPort.h"
#include "QV_View/EditTools/QV_View_EditMenus.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
// The bound control's edit-menu commands: graphic into a slot, parameter to a port, module selection.
constexpr int kSlotGraphicCommand = 4;
constexpr int kSlotParameterCommand = 6;
constexpr int kSlotModuleCommand = 7;
// The menu keeps a copy of texts built here.
constexpr uint32_t kSlotMenuCopiedText = 0x100000;

// Packs the slot or module index into the upper 16 bits and the command into the lower 16, so one
// number says both what to do and where. Index 2 with command 6 gives 0x20006. The shift is done
// unsigned, so a large index cannot overflow a signed value.
int slotCommand(int32_t index, int command) { return int((uint32_t(index) << 16) | uint32_t(command)); }

void addSlotMenuSeparator(const QV_ViewControl& control) {
    control.controlHost().addMenuEntry(0, 0, "-", QV_IMenuBuilder::kSeparator, nullptr);
}
}  // namespace

// Refuses without a bound control or when the slot number lies outside its graphics. "None" and
// the remembered graphic carry the same command and differ in the attached object, which is null
// for "None".
bool QV_View_EditMenus::openGraphicMenu(vecT<float> point) {
    if (!bound_ || index_ < 0 || index_ >= bound_->getNumGraphics()) return false;
    const int command = slotCommand(index_, kSlotGraphicCommand);
    bound_->controlHost().beginMenu(bound_, &point, kEditMenuKind);
    bound_->controlHost().addMenuEntry(0, command, "None", 0, nullptr);
    addSlotMenuSeparator(*bound_);
    // The remembered graphic comes from the field's own host, while the entry goes into the bound
    // control's menu.
    if (QV_Graphic* remembered = controlHost().drawingResources().getLastChosenGraphic()) {
        bound_->controlHost().addMenuEntry(0, command, remembered->getName(), 0, remembered);
        addSlotMenuSeparator(*bound_);
    }
    bound_->controlHost().addGraphicsMenu(0, command);
    const bool chosen = bound_->controlHost().showMenu(0) != 0;
    timer();
    return chosen;
}

// Needs bound_ to be set, which the caller checks. A selected module of 1 or more wins. Otherwise
// the loop runs through all ports without stopping, so the last assigned port decides: ports in
// modules 2 and 5 give 5. A result outside the list becomes 0, as 5 does when there are three
// modules.
int QV_View_EditMenus::parameterMenuModule(const QV_EditMenuModules& modules) const {
    int module = bound_->getEditor_SelectedModule();
    if (module < 1) {
        module = 0;
        for (int p = 0; p < bound_->getNumPorts(); ++p)
            if (const QV_ParameterInfo* parameter = bound_->getParamInfo(p)) module = parameter->moduleID;
    }
    return module >= 0 && module < modules.count() ? module : 0;
}

bool QV_View_EditMenus::openParameterMenu(vecT<float> point) {
    if (!bound_ || index_ < 0 || index_ >= bound_->getNumPorts()) return false;
    const QV_EditMenuModules modules(controlHost().getViewInterface());
    QV_ParameterInfo* current = bound_->getParamInfo(index_);
    const int module = parameterMenuModule(modules);
    const int command = slotCommand(index_, kSlotParameterCommand);
    bound_->controlHost().beginMenu(bound_, &point, kEditMenuKind);

    const std::string title = std::string("Module: ") + modules.longName(module);
    const int32_t moduleMenu = bound_->controlHost().beginSubMenu(0, title.c_str(), nullptr, true);
    // Modules without parameters are skipped, but m stays the real module number, so module 3 gets
    // command 0x30007 however many entries come before it.
    for (int m = 0; m < modules.count(); ++m)
        if (modules.hasParameters(m))
            bound_->controlHost().addMenuEntry(moduleMenu, slotCommand(m, kSlotModuleCommand), modules.longName(m),
                                                uint32_t(QV_ControlHost::checkableFlags(m == module)), nullptr);

    std::vector<int> styles;
    std::vector<int> perModule;
    QV_ViewControl::getAcceptedTypes(bound_->getPortDescriptor(index_), styles);
    modules.countByStyle(styles, perModule);
    // The size is tested first because the index must lie inside the counts. A module without a
    // parameter of an accepted style gets a disabled entry with the port's name instead.
    if (module < int(perModule.size()) && perModule[size_t(module)] > 0) {
        modules.forEachParameter(styles, [&](QV_ParameterInfo* parameter) {
            if (parameter->moduleID != module) return;
            if (!bound_->getPortDescriptor(index_)) {
                QV_STD::printMessage("menu error - ctrl port null");
                return;
            }
            bound_->controlHost().addMenuEntry(0, command, parameter->longName,
                                                uint32_t(QV_ControlHost::checkableFlags(parameter == current)),
                                                parameter);
        });
    } else {
        const QV_PortDescriptor* descriptor = bound_->getPortDescriptor(index_);
        bound_->controlHost().addMenuEntry(0, 0, descriptor ? descriptor->name : "",
                                            QV_IMenuBuilder::kDisabled | kSlotMenuCopiedText, nullptr);
    }
    if (current) {
        QV_STD::printMessage("UNASSIGN");
        addSlotMenuSeparator(*bound_);
        // This string ends with the block, before showMenu runs, so the entry needs the flag for
        // copied text. It shares the command of the assignments; the null object tells it apart
        // from them.
        const std::string unassign = std::string("Unassign ") + current->longName;
        bound_->controlHost().addMenuEntry(0, command, unassign.c_str(), kSlotMenuCopiedText, nullptr);
    }
    const bool chosen = bound_->controlHost().showMenu(0) != 0;
    timer();
    return chosen;
}
