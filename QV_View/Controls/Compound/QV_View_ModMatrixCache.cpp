// The matrix rack's view of the engine: where the slot modules and their parameters lie, which slots to show in
// which order, and the filter by module names.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "QV_View/Controls/Compound/QV_View_ModMatrixRack.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

namespace QV_View_ModMatrixRack {

namespace {
// Compares whole strings, case included, so a part of a module name does not match.
bool listHas(const std::vector<std::string>& names, const std::string& text) {
    return std::find(names.begin(), names.end(), text) != names.end();
}

// The names are bounded by their array size in case an array is filled without a terminator. The
// short name is added only when it differs from the long one.
void addModuleNames(const QV_ModuleInfo& module, std::vector<std::string>& out) {
    out.emplace_back(module.longName, strnlen(module.longName, sizeof module.longName));
    const std::string shortName(module.shortName, strnlen(module.shortName, sizeof module.shortName));
    if (shortName != out.back()) out.push_back(shortName);
}
}  // namespace

Cache::Cache(QV_ViewControl& owner) : rack(owner) {
    // The order matters: the target search needs the first slot module, the slot count and the
    // destination offset found here.
    findMatrixModules();
    findMatrixTargets();
}

QV_View_Interface* Cache::engine() const { return rack.controlHost().getViewInterface(); }

// Returns -1 for a module outside the table and for one that has no parameters, so callers test
// for a negative index.
int Cache::firstParameterOf(int module) const {
    return module >= 0 && size_t(module) < firstParameters_.size() ? firstParameters_[size_t(module)] : -1;
}

// Taken from the distance between the first two slot modules, on the premise that the slots are
// laid out alike: starts at 200 and 212 give 12. If no later module starts above the first, the
// count runs to the end of the parameter list.
int Cache::parametersPerSlot() const {
    if (slotCount == 0) return 0;
    const int first = firstParameterOf(firstSlotModule);
    const int next = firstParameterOf(firstSlotModule + 1);
    if (first < 0) return 0;
    if (next > first) return next - first;
    QV_View_Interface* e = engine();
    return e ? e->getNumParameters() - first : 0;
}

void Cache::findMatrixModules() {
    QV_View_Interface* e = engine();
    if (!e) return;
    const int modules = e->getNumModules();
    firstParameters_.assign(size_t(std::max(modules, 0)), -1);
    // Runs from the last parameter down, so the lowest index of each module is written last and
    // remains.
    for (int32_t i = e->getNumParameters() - 1; i >= 0; --i)
        if (const QV_ParameterInfo* record = e->getParameterInfo(i, false))
            if (record->moduleID >= 0 && record->moduleID < modules) firstParameters_[size_t(record->moduleID)] = i;
    for (int i = 0; i < e->getNumModules(); ++i) {
        const QV_ModuleInfo* info = e->getModuleInfo(i);
        if (!info || std::strncmp(info->shortName, "MM", 2) != 0) continue;
        if (std::strcmp(info->shortName, "MM1") == 0) {
            firstSlotModule = i;
            ++slotCount;
            // Offsets are measured from the first parameter of MM1 and later added to the first
            // parameter of other slots, so the slots have to share one parameter order.
            const int first = firstParameterOf(i);
            int* offsets[] = {&sourceOffset, &viaOffset, &dest1Offset, &sh1Offset, &activeOffset};
            const char* names[] = {"Source", "Via", "Dest1", "SH1", "Active"};
            for (size_t k = 0; k < 5; ++k)
                if (const QV_ParameterInfo* record = e->findParameterInModule(i, names[k]))
                    *offsets[k] = record->ParamID - first;
        } else if (std::isdigit(static_cast<unsigned char>(info->shortName[2])) &&
                   (info->shortName[3] == '\0' || std::isdigit(static_cast<unsigned char>(info->shortName[3])))) {
            // The test looks at the third and fourth characters, so "MM7" and "MM12" count and
            // "MMX" does not. Only a count is kept, which means the slots have to follow MM1 in
            // consecutive modules.
            ++slotCount;
        }
    }
    // Without MM1 there is no base for the indices, and a count of 0 makes the other methods treat
    // the matrix as absent.
    if (firstSlotModule < 0) slotCount = 0;
}

// Finds out where the matrix's own slots appear in the destination list, which retargetAfterDelete
// needs to renumber destinations that point at a slot.
void Cache::findMatrixTargets() {
    QV_View_Interface* e = engine();
    if (!e || slotCount == 0) return;
    const QV_ParameterInfo* dest = e->getParameterInfo(firstParameterOf(firstSlotModule) + dest1Offset, false);
    if (!dest) return;
    // Position 0 is the minimum; the list is as long as the parameter's range.
    const int minimum = int(std::trunc(dest->minValue)), maximum = int(std::trunc(dest->maxValue));
    int first = -1, second = -1;
    // Positions count from the minimum. With a minimum of -1, "MM1:" first seen at value 40 and
    // "MM2:" at 49 give positions 41 and 50, hence a stride of 9.
    for (int v = minimum; v <= maximum && (first < 0 || second < 0); ++v) {
        const QV_ValueString name = e->valueToString(e, dest->ParamID, QV_ValueVariant::fromInt(v), 0);
        if (first < 0 && std::strncmp(name.valueText, "MM1:", 4) == 0) first = v - minimum;
        if (second < 0 && std::strncmp(name.valueText, "MM2:", 4) == 0) second = v - minimum;
    }
    // With only one of the two found no stride can be formed, so both members keep their previous
    // values.
    if (first < 0 || second < 0) return;
    matrixTargetFirst = first;
    matrixTargetStride = second - first;
}

void Cache::updateFilter() {
    // Cleared before the early returns, so a missing module or another filter mode leaves both
    // lists empty, which classifySlots takes as no filter.
    sourceFilterNames.clear();
    targetFilterNames.clear();
    QV_View_Interface* e = engine();
    if (!e || filterMode != 1 || filterText[0] == '\0') return;
    const QV_ModuleInfo* module = e->findModuleByName(filterText);
    if (!module) module = e->findModuleInfo(filterText, std::strlen(filterText));
    if (!module) return;
    std::vector<std::string> names;
    addModuleNames(*module, names);
    // Names of the sub-modules count as well, so filtering by a module also finds slots that use
    // its parts. The first entry below 1 ends the list.
    for (int16_t sub : module->subModules) {
        if (sub < 1) break;
        if (const QV_ModuleInfo* child = e->getModuleInfo(sub)) addModuleNames(*child, names);
    }
    // Target 0 fills both lists, 1 the sources and 2 the destinations.
    if (filterTarget == 0 || filterTarget == 1) sourceFilterNames = names;
    if (filterTarget == 0 || filterTarget == 2) targetFilterNames = names;
}

int Cache::slotValue(int module, int offset) {
    QV_View_Interface* e = engine();
    const int first = firstParameterOf(module);
    if (!e || first < 0) return 0;
    // Truncated towards zero, so the value can be compared with list numbers. A missing engine or
    // module reads as 0.
    return int(std::trunc(e->getParameterValueFloat(first + offset, false)));
}

SlotInfo Cache::readSlot(int module) {
    return {module, slotValue(module, sourceOffset), slotValue(module, viaOffset), slotValue(module, dest1Offset),
            slotValue(module, sh1Offset)};
}

std::string Cache::targetModuleName(int module) {
    QV_View_Interface* e = engine();
    if (!e) return {};
    const std::string text = e->getParameterText(e, firstParameterOf(module) + dest1Offset, 0).getValue();
    // Keeps what stands before the colon: "Filter: Cutoff" becomes "Filter". Without a colon, find
    // returns npos and the whole text remains.
    return text.substr(0, text.find(':'));
}

// Puts each slot into one of three lists, or into none when the filter rejects it. The slots are
// visited in module order, so the lists come out in that order.
Cache::Lists Cache::classifySlots() {
    Lists lists;
    QV_View_Interface* e = engine();
    if (!e || slotCount == 0) return lists;
    const bool bySource = !sourceFilterNames.empty(), byTarget = !targetFilterNames.empty();
    const bool active = filterMode != 0 && (bySource || byTarget);
    for (int m = firstSlotModule; m < firstSlotModule + slotCount; ++m) {
        const SlotInfo slot = readSlot(m);
        const bool noSource = slot.source == 0, noDest = slot.dest == -1;
        // Kept as functions because they fetch texts from the engine; they run only when the
        // numbers alone do not settle the case.
        auto sourceMatches = [&] {
            const int index = firstParameterOf(m) + sourceOffset;
            return listHas(sourceFilterNames,
                           e->valueToString(e, index, QV_ValueVariant::fromInt(slot.source), 0).getValue());
        };
        auto targetMatches = [&] { return listHas(targetFilterNames, targetModuleName(m)); };
        int list = 0;  // 0: not shown at all
        if (!active) {
            list = slot.isEmpty() ? 3 : 1;
        } else if (bySource && !byTarget) {
            // A slot without a source but with another part set is half finished: it cannot be
            // tested, yet stays in view among the unsorted ones.
            if (noSource) list = slot.isEmpty() ? 3 : 2;
            else if (noDest) list = 2;
            else list = sourceMatches() ? 1 : 0;
        } else if (byTarget && !bySource) {
            if (!noDest) list = noSource ? 2 : (targetMatches() ? 1 : 0);
            else list = slot.isEmpty() ? 3 : 2;
        } else {
            // With both filters on, one match is enough. Otherwise a slot with just one end set is
            // unsorted, while one with both or neither set goes to hidden, so that list may hold
            // slots that are in use.
            if ((!noSource && sourceMatches()) || (!noDest && targetMatches())) list = 1;
            else list = noSource == noDest ? 3 : 2;
        }
        if (list == 1) lists.sorted.push_back(slot);
        else if (list == 2) lists.unsorted.push_back(slot);
        else if (list == 3) lists.hidden.push_back(slot);
    }
    return lists;
}

// Ties on the source are settled by the via value and the other way round. The comparisons are
// strict, as the sort requires.
Cache::Compare Cache::sortFunctionByMode(int32_t mode) {
    switch (mode) {
        case kBySource:
            return [](const SlotInfo& a, const SlotInfo& b) { return a.source != b.source ? a.source < b.source : a.via < b.via; };
        case kByTarget: return [](const SlotInfo& a, const SlotInfo& b) { return a.dest < b.dest; };
        case kByVia:
            return [](const SlotInfo& a, const SlotInfo& b) { return a.via != b.via ? a.via < b.via : a.source < b.source; };
        default: return [](const SlotInfo& a, const SlotInfo& b) { return a.module < b.module; };
    }
}

std::vector<SlotInfo> Cache::sortedSlots() {
    Lists lists = classifySlots();
    // Stable: equal slots keep their slot order, so the rack does not shuffle them from one layout to the next.
    std::stable_sort(lists.sorted.begin(), lists.sorted.end(), sortFunctionByMode(sortMode()));
    // Half-set slots follow the sorted ones in slot order, and the hidden list is not returned.
    lists.sorted.insert(lists.sorted.end(), lists.unsorted.begin(), lists.unsorted.end());
    return lists.sorted;
}

}  // namespace QV_View_ModMatrixRack
