/*
 * Finds the modulation matrix modules of a view interface and answers which routings use a source
 * or reach a parameter. refresh() scans the modules once and caches the parameter records of each
 * matrix, and the assignment queries then read the current values through those records. entries_
 * and records_ run in parallel, so both are filled and cleared together. Source and destination
 * values are parameter values read as whole numbers, where a destination of 0 or below is free.
 */
#include "QV_View/Interface/QV_ModMatrixList.h"

#include <cstring>
#include <regex>
#include <optional>
#include <vector>
#include <string>

#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Interface/QV_ViewInterfaceHost.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Objects/QV_NamedEntryRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
// Indexed by the DestinationParameter value, so the order must follow that enum.
constexpr const char* kBaseNames[] = {"Dest", "Depth", "Curve", "Qntze", "Rect", "Slew", "SH"};
// Names lie in fixed cells of 32 bytes: source 3 starts at byte 96.
constexpr int kNameEntry = 32;
// A list of modulator names without a count is read up to its empty entry, never further than this.
constexpr int kMaxUncountedNames = 4096;

// The cast drops the fraction, so 5.9 reads as 5. A missing record reads as 0, which for a
// destination means free.
int truncated(QV_View_Interface* provider, const QV_ParameterInfo* record) {
    return record ? int(provider->getParameterValueFloat(record->ParamID, false)) : 0;
}

// The record of the parameter the engine index names; null, logged, for an index outside the table.
QV_ParameterInfo* targetRecord(QV_View_Interface* provider, int index) {
    // Only the upper bound is checked here; the caller has already passed over indexes of 0 and
    // below.
    QV_ParameterInfo* record = index < provider->getNumParameters() ? provider->getParameterInfo(index, false) : nullptr;
    if (!record) QV_STD::printMessage("QV_ModMatrixList: destination %d names no parameter", index);
    return record;
}

const char* moduleNameOf(QV_View_Interface* provider, const QV_ParameterInfo* record) {
    const QV_ModuleInfo* module = record ? provider->getModuleInfo(record->moduleID) : nullptr;
    return module ? module->shortName : nullptr;
}
}  // namespace

// Accepts a module only if it is named like a matrix and has the Source, Via and Dest1 parameters.
std::optional<QV_ModMatrixList::Entry> QV_ModMatrixList::Entry::fromModule(QV_View_Interface* provider,
                                                                            const char* moduleName) {
    if (!provider || !moduleName) return std::nullopt;
    static const std::regex kMatrixName("MM[\\d]+", std::regex::ECMAScript);
    // The whole name must match: "MM12" passes, "MM" and "MM1a" don't.
    if (!std::regex_match(moduleName, kMatrixName)) return std::nullopt;
    Entry entry;
    // Provider and name must be set before the counting below, since findDestinationParameter
    // answers null without them. Counting ends at the first gap: Dest1, Dest2 and Dest4 give two
    // destinations.
    entry.provider = provider;
    // Only the pointer is kept, so the module's name must live as long as the entry.
    entry.moduleName = moduleName;
    while (entry.findDestinationParameter("Dest", entry.numDestinations)) ++entry.numDestinations;
    if (!provider->findParameter(moduleName, "Source") || !provider->findParameter(moduleName, "Via") ||
        entry.numDestinations == 0)
        return std::nullopt;
    return entry;
}

QV_ParameterInfo* QV_ModMatrixList::Entry::findDestinationParameter(const std::string& baseName,
                                                                     int destination) const {
    if (!provider || !moduleName) return nullptr;
    // Destinations count from 0 in code and from 1 in parameter names: "Depth" and destination 0
    // give "Depth1".
    const std::string name = baseName + std::to_string(destination + 1);
    return provider->findParameter(moduleName, name.c_str());
}

QV_ParameterInfo* QV_ModMatrixList::Entry::getDestinationParameter(DestinationParameter kind, int destination) const {
    if (int(kind) < 0 || int(kind) > 6) return nullptr;
    return findDestinationParameter(kBaseNames[kind], destination);
}

void QV_ModMatrixList::Entry::resetDestination(int destination) const {
    if (!provider) return;
    static constexpr DestinationParameter kOrder[] = {Dest, Depth, Qntze, Curve, Rect, SH, Slew};
    QV_ViewInterfaceHost* host = provider->getHost();
    for (DestinationParameter kind : kOrder) {
        QV_ParameterInfo* record = getDestinationParameter(kind, destination);
        // A matrix may lack some of these parameters, as only Dest is needed for it to be
        // recognised; the others are still reset.
        if (!record) continue;
        const float value = record->defaultValue;
        // The undo record is asked for while the parameter still holds its old value. Without a
        // host the values are reset with no undo.
        if (host) host->undoSteps().addParameterUndo("Change Parameter", record);
        provider->view_setParameter(record->ParamID, &value);
    }
}

QV_ModMatrixList::QV_ModMatrixList(QV_View_Interface* provider) : provider_(provider) { refresh(); }

// Cached record pointers come from the provider, so this has to run again when its modules or
// parameters are replaced.
void QV_ModMatrixList::refresh() {
    entries_.clear();
    records_.clear();
    if (!provider_) return;
    for (int id = 0; id < provider_->getNumModules(); ++id) {
        const QV_ModuleInfo* module = provider_->getModuleInfo(id);
        if (!module) continue;
        std::optional<Entry> entry = Entry::fromModule(provider_, module->shortName);
        if (!entry) continue;
        Records records;
        records.source = provider_->findParameter(entry->moduleName, "Source");
        for (int i = 0; i < entry->numDestinations; ++i)
            records.destinations.push_back(entry->getDestinationParameter(Dest, i));
        // Both lists grow in the same turn, after the last check that can skip a module, so index
        // e means the same matrix in each.
        entries_.push_back(*entry);
        records_.push_back(std::move(records));
    }
}

std::vector<QV_ModMatrixList::Assignment> QV_ModMatrixList::assignmentsOfSource(int source) const {
    std::vector<Assignment> out;
    for (size_t e = 0; e < entries_.size(); ++e) {
        const Entry& entry = entries_[e];
        // The source is compared first, so the destinations of a matrix driven by another source
        // aren't read.
        if (truncated(provider_, records_[e].source) != source) continue;
        for (int i = 0; i < entry.numDestinations; ++i) {
            const int index = truncated(provider_, records_[e].destinations[size_t(i)]);
            if (index <= 0) continue;
            QV_ParameterInfo* target = targetRecord(provider_, index);
            // A destination value that names no parameter is left out of the result.
            if (!target) continue;
            out.push_back({source, entry, i, moduleNameOf(provider_, target), target});
        }
    }
    return out;
}

std::vector<QV_ModMatrixList::Assignment> QV_ModMatrixList::assignmentsOfTarget(int parameterIndex) const {
    std::vector<Assignment> out;
    QV_ParameterInfo* target = nullptr;
    for (size_t e = 0; e < entries_.size(); ++e) {
        const Entry& entry = entries_[e];
        for (int i = 0; i < entry.numDestinations; ++i) {
            // A free destination (0 or below) routes nothing, also not to a parameter of index 0.
            const int index = truncated(provider_, records_[e].destinations[size_t(i)]);
            if (index <= 0 || index != parameterIndex) continue;
            // Looked up at the first match and then shared by the later ones, since they all name
            // the same parameter.
            if (!target) target = provider_->getParameterInfo(parameterIndex, false);
            const int source = truncated(provider_, records_[e].source);
            out.push_back({source, entry, i, moduleNameOf(provider_, target), target});
        }
    }
    return out;
}

// The host's "Modulation" list takes precedence; the provider's packed name table is used when
// there is no such list or it lacks the key.
std::string QV_ModMatrixList::sourceName(int source) const {
    if (!provider_) return {};
    if (QV_NamedEntryRegistry::Entry* list = provider_->getHost() ? provider_->getHost()->findNamedValueList("Modulation") : nullptr)
        if (QV_NamedEntryRegistry::Item* item = list->findByKey(source)) return item->name;
    const char* names = provider_->getModulatorList();
    if (!names || source < 0) return {};
    int count = provider_->getNumModulators();
    // Without a count, names are counted up to the first empty cell, so a table of unknown length
    // must end with one.
    if (count <= 0) {
        count = 0;
        while (count < kMaxUncountedNames && names[size_t(count) * kNameEntry] != 0) ++count;
    }
    // Answers an empty string for a source past the names instead of reading beyond the table.
    if (source >= count) {
        QV_STD::printMessage("QV_ModMatrixList: source %d lies beyond the %d modulator names", source, count);
        return {};
    }
    const char* name = names + size_t(source) * kNameEntry;
    // A name that fills all 32 bytes has no terminator, so the length is bounded by the cell.
    return std::string(name, strnlen(name, kNameEntry));
}
