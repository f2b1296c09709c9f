// The preset saver's button actions: exchanging the settings of two like sub-modules of its module.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_EditorServices.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "QV_View/PresetBrowser/Tools/QV_View_PresetSaver.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace QV_View_PresetSaver_Detail {

// One pair of like modules; the records are looked up by index when it runs, as the engine's table may move.
class SwapModule : public View_ButtonAction {
public:
    // Keeps the two engine table indices and a plain pointer to the saver that created it.
    // perform() goes through that pointer, so the action must not outlive its saver.
    SwapModule(QV_View_PresetSaver* saver, std::string title, int moduleA, int moduleB)
        : View_ButtonAction(saver, std::move(title)), saver_(saver), moduleA_(moduleA), moduleB_(moduleB) {}
    ~SwapModule() override = default;

    // Looks both records up afresh and hands them to swapModules with undo switched on. If the
    // engine or either record can't be had, nothing is changed.
    void perform() override {
        QV_View_Interface* engine = saver_->controlHost().getViewInterface();
        if (!engine) return;
        QV_ModuleInfo* a = engine->getModuleInfo(moduleA_);
        if (!a) return;
        // Copied before the second lookup, since a pointer into the engine's table may no longer
        // hold once the table has been asked again.
        const QV_ModuleInfo recordA = *a;
        QV_ModuleInfo* b = engine->getModuleInfo(moduleB_);
        if (!b) return;
        // Held Shift turns remapping off: the settings change places, but modulation destinations
        // keep pointing at the parameters they pointed at before.
        const bool remap = (saver_->controlHost().getLastModifiers() & QV_Keys::kShift) == 0;
        QV_View_PresetSaver::swapModules(*saver_, recordA, *b, true, remap);
    }
    int getModuleA() const { return moduleA_; }
    int getModuleB() const { return moduleB_; }

private:
    QV_View_PresetSaver* saver_;
    int moduleA_;
    int moduleB_;
};

}  // namespace QV_View_PresetSaver_Detail

namespace {

std::string moduleTypeOf(const QV_ModuleInfo& record) { return QV_moduleTypeFromName(std::string(record.shortName)); }

// The next later-indexed sub-module of the group whose type is that of module a; -1 when there is none.
int findSwapPartner(QV_View_Interface& engine, const QV_ModuleInfo& group, int a) {
    // Skipping indices up to and including a keeps a pair from being offered twice. With like
    // modules in slots 12, 15 and 17, module 12 gets 15, module 15 gets 17 and module 17 gets -1,
    // so two swaps arise and 12 with 17 is not among them. The first match in slot order wins.
    QV_ModuleInfo* own = engine.getModuleInfo(a);
    if (!own) return -1;
    const std::string type = moduleTypeOf(*own);
    for (int slot = 0; slot < QV_ModuleInfo::kMaxSubModules && group.subModules[slot] != -1; ++slot) {
        const int b = group.subModules[slot];
        if (b <= a) continue;
        QV_ModuleInfo* other = engine.getModuleInfo(b);
        if (other && moduleTypeOf(*other) == type) return b;
    }
    return -1;
}

// A list already registered under the long name is left as it is, so repeated rebuilds don't
// create it twice; width matters just for a new one.
void ensurePresetList(QV_View_Interface& engine, const QV_ModuleInfo& record, size_t width) {
    if (!engine.findModulePresetList(record.longName))
        engine.createModulePresetList(record.longName, record.shortName, 2, width);
}

// Two separate ways to qualify: a float parameter with bit 0x8, or a parameter of whatever style
// that has both 0x4 in flags and 0x20 in flags2.
bool isModulationTarget(const QV_ParameterInfo& info) {
    return (info.style == QV_ParamStyle::k_float && (info.flags & 0x8)) || ((info.flags & 0x4) && (info.flags2 & 0x20));
}

}  // namespace

// The actions are built on demand, which is why a const getter casts its constness away. The
// rebuild has to come before the base class copies out the list.
void QV_View_PresetSaver::getButtonActions(std::vector<View_ButtonAction*>& out) const {
    const_cast<QV_View_PresetSaver*>(this)->rebuildSwapActions();
    View_AbstractButtonActionProvider::getButtonActions(out);
}

void QV_View_PresetSaver::rebuildSwapActions() {
    QV_ParameterInfo* param = getParamInfo(kPresetPort);
    // The preset port's parameter identifies what the list was built for; while it stays the same,
    // the existing actions are kept. Without a parameter there is nothing to compare, and the list
    // is rebuilt on each call.
    if (param && param->ParamID == lastSwapParameterId_) return;
    size_t width = 0;
    if (param) {
        // Converting a negative float to size_t is undefined, so the value is raised to 0 first:
        // 512.0 gives 512, -1.0 gives 0.
        width = size_t(std::max(param->maxValue, 0.0f));
        lastSwapParameterId_ = param->ParamID;
    }
    clearButtonActions();
    QV_View_Interface* engine = controlHost().getViewInterface();
    if (moduleShortName_.empty() || !engine) return;
    QV_ModuleInfo* found = engine->findModuleInfo(moduleShortName_.c_str(), moduleShortName_.size());
    if (!found) return;
    // A copy, because the loop below keeps asking the engine for other records while it reads the
    // sub-module slots.
    const QV_ModuleInfo group = *found;
    for (int slot = 0; slot < QV_ModuleInfo::kMaxSubModules; ++slot) {
        const int a = group.subModules[slot];
        if (a == -1) continue;
        const int b = findSwapPartner(*engine, group, a);
        if (b < 0) continue;
        // Dereferenced without a test because findSwapPartner returns an index just after both
        // lookups have given a record. Both are copied before ensurePresetList may create lists in
        // the engine.
        const QV_ModuleInfo recordA = *engine->getModuleInfo(a);
        const QV_ModuleInfo recordB = *engine->getModuleInfo(b);
        ensurePresetList(*engine, recordA, width);
        ensurePresetList(*engine, recordB, width);
        const std::string title =
            "Swap " + std::string(recordA.shortName) + " with " + std::string(recordB.shortName);
        addAction(std::make_unique<QV_View_PresetSaver_Detail::SwapModule>(this, title, a, b));
    }
}

// Exchanges the two states and, with remap, redirects modulation destinations so that they follow
// the settings to the other module.
void QV_View_PresetSaver::swapModules(QV_ViewControl& control, const QV_ModuleInfo& a, const QV_ModuleInfo& b,
                                      bool undo, bool remap) {
    QV_View_Interface* engine = control.controlHost().getViewInterface();
    if (!engine) return;
    // Both states are read before either is written; reading b after the first write would return
    // b's own settings and a's would be lost.
    const std::vector<uint8_t> stateA = engine->getStateInfo(a.longName);
    const std::vector<uint8_t> stateB = engine->getStateInfo(b.longName);
    // The undo step is added before the first write, while the engine still holds the settings
    // from before the swap.
    if (undo)
        if (QV_EditorServices* services = control.getHost()) services->undoSteps().addStateUndo("preset", &control);
    engine->setStateInfo(stateB.data(), int(stateB.size()), a.longName, 0);
    engine->setStateInfo(stateA.data(), int(stateA.size()), b.longName, 0);
    if (remap) {
        std::vector<int32_t> listA, listB;
        const int32_t count = engine->getNumParameters();
        // Gathers the targets of both modules in ascending parameter order, which gives each its
        // position for the pairing below.
        for (int32_t i = 0; i < count; ++i) {
            QV_ParameterInfo* info = engine->getParameterInfo(i);
            if (!info || !isModulationTarget(*info)) continue;
            if (info->moduleID == a.moduleId) listA.push_back(i);
            else if (info->moduleID == b.moduleId) listB.push_back(i);
        }
        // If one module has no targets there is nothing to pair, and all destinations stay as they
        // are.
        if (!listA.empty() && !listB.empty()) {
            // By position: the k-th target of one module stands for the k-th of the other, so lists of unequal
            // length or with gaps never send a destination outside the other module.
            auto counterpart = [](const std::vector<int32_t>& from, const std::vector<int32_t>& to, int32_t h) {
                // Two negative answers are kept apart: -1 means h is not in this list, -2 means it
                // is, but the other list is too short. With lists {40, 41, 42} and {60, 61}, 41
                // gives 61, 42 gives -2 and 70 gives -1.
                for (size_t k = 0; k < from.size(); ++k)
                    if (from[k] == h) return k < to.size() ? to[k] : int32_t(-2);
                return int32_t(-1);
            };
            // Runs over the whole engine, as a destination parameter may sit outside the two
            // modules. Each one is read once and written at most once, so a destination just
            // redirected is not turned back.
            for (int32_t j = 0; j < count; ++j) {
                QV_ParameterInfo* info = engine->getParameterInfo(j);
                if (!info || info->style != QV_ParamStyle::k_target) continue;
                const float* value = static_cast<const float*>(engine->getParameterValue(j));
                if (!value) continue;
                // Rounds the stored float to the nearest index: 41.6 becomes 42. Anything below
                // -0.5 comes out negative and is skipped as naming no parameter.
                const int32_t h = int32_t(std::floor(*value + 0.5f));
                if (h < 0) continue;
                int32_t target = counterpart(listA, listB, h);
                // The reverse direction is tried just for -1; a -2 already says that h belongs to
                // module a.
                if (target == -1) target = counterpart(listB, listA, h);
                if (target == -1) continue;
                if (target == -2) {
                    QV_STD::printMessage("swap: destination %d of parameter %d has no counterpart; kept", h, j);
                    continue;
                }
                const float sent = float(target);
                engine->view_setParameter(j, &sent);
            }
        }
    }
    // Controls are refreshed last, when both the states and the destinations have their final
    // values.
    engine->refreshModuleControls(a.moduleId, true);
    engine->refreshModuleControls(b.moduleId, true);
}
