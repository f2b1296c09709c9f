/*
 * Turns a dropped source or parameter into a value of an integer parameter, and writes to
 * parameters other than the control's own. The lookup changes nothing: it works on the names and
 * range handed over in QV_ModeValues and reports a miss with kQV_NoDropValue, which callers must
 * test before using the result. The two writing functions reach the engine through the control's
 * host and redraw the control afterwards.
 */
#include "QV_View/Controls/Displays/QV_ModeValueDrops.h"

#include <cctype>
#include <cstdint>

#include "QV_View/Controls/Displays/QV_View_Display.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr uint32_t kModeDropMatrixSlotBits = 0x30000;

// Same first letter, and the further letters found in order (ASCII case ignored).
bool modeNameAbbreviates(const char* text, const std::string& full) {
    // The casts to uint8_t keep tolower defined for bytes above 127, which a signed char would
    // pass as negative numbers.
    if (!text[0] || full.empty() || std::tolower(uint8_t(text[0])) != std::tolower(uint8_t(full[0]))) return false;
    size_t at = 1;
    // Each letter takes the earliest match after the previous one: "LFO1" fits "LFO Global 1"
    // because the 1 is found at the end, while "LFO2" runs off the end and fails.
    for (const char* c = text + 1; *c; ++c) {
        while (at < full.size() && std::tolower(uint8_t(full[at])) != std::tolower(uint8_t(*c))) ++at;
        if (at == full.size()) return false;
        ++at;
    }
    return true;
}
}  // namespace

int QV_findModeDropValue(const QV_ViewControl& control, const QV_ModeValues& values, int kind, const char* name,
                         QV_ParameterInfo* dropped) {
    QV_ParameterInfo* param = values.parameter;
    QV_NamedEntryRegistry::Entry* namedList = values.namedList;
    static const std::vector<std::string> kNoNames;
    const std::vector<std::string>& valueNames = values.valueNames ? *values.valueNames : kNoNames;
    // At least one source of names is needed; with both present, the named list wins in the
    // branches below.
    if (!param || (valueNames.empty() && !namedList)) return kQV_NoDropValue;
    const int low = int(values.minimum);
    const int high = int(values.maximum);
    if (kind == 0 && name) {
        if (namedList) {
            if (QV_NamedEntryRegistry::Item* item = namedList->findByName(name))
                return values.namedListIgnoresMask || QV_View_Display::isAllowed(param, item->key) ? item->key
                                                                                                   : kQV_NoDropValue;
            QV_View_Interface* engine = control.controlHost().getViewInterface();
            // A name the list does not hold is compared with the engine's text for each value of
            // the range. The first equal text decides, even if the mask then refuses it.
            for (int i = 0; engine && i <= high - low; ++i) {
                if (engine->valueToString(engine, param->ParamID, QV_ValueVariant::fromInt(low + i), 0).format() != name)
                    continue;
                return namedList->findByKey(i) && QV_View_Display::isAllowed(param, i) ? i : kQV_NoDropValue;
            }
            return kQV_NoDropValue;
        }
        // Exact names are tried over the whole range before abbreviations. With "LFO 12" ahead of
        // "LFO 1", a single pass would let "LFO 1" match "LFO 12" as an abbreviation; two passes
        // return the exact entry.
        for (int pass = 0; pass < 2; ++pass)
            for (int v = low; v <= high; ++v) {
                const size_t index = size_t(v - low);
                // Names are indexed from the minimum, so a list shorter than the range ends the
                // pass early.
                if (index >= valueNames.size()) break;
                const std::string& entry = valueNames[index];
                if (entry == "#hidden" || !QV_View_Display::isAllowed(param, v)) continue;
                if (pass == 0 ? entry == name : modeNameAbbreviates(name, entry)) return v;
            }
        return kQV_NoDropValue;
    }
    if (kind == 4 && dropped) {
        if (namedList) {
            QV_View_Interface* engine = control.controlHost().getViewInterface();
            const QV_ModuleInfo* module = engine ? engine->getModuleInfo(dropped->moduleID) : nullptr;
            if (!module) return kQV_NoDropValue;
            // List items for parameters are matched by "module:parameter" built from the short
            // names; the mask is not consulted here.
            const std::string text = std::string(module->shortName) + ":" + dropped->shortName;
            for (const QV_NamedEntryRegistry::Item& item : namedList->items)
                if (item.name == text) return item.key;
            return kQV_NoDropValue;
        }
        if (name)
            for (size_t i = 0; i < valueNames.size(); ++i)
                if (valueNames[i] == name) return low + int(i);
    }
    return kQV_NoDropValue;
}

// The index counts from the other parameter's minimum: index 2 with a minimum of 1 sends 3. The
// redraw happens even if there is no engine to send to.
void QV_setAlienParameterValue(QV_ViewControl& control, QV_ParameterInfo* other, int index) {
    QV_STD::printMessage("Display sets alien parameter!");
    if (!other || other->isBinary()) {
        QV_STD::printMessage("ALERT! InfoDisplay sets value for unknown parameter (nullptr or complex)");
        return;
    }
    const float v = float(index) + other->minValue;
    QV_STD::printMessage("InfoDisplay sets alien parameter value %d for %s", int(v), other->longName);
    if (QV_View_Interface* engine = control.controlHost().getViewInterface())
        engine->view_setParameter(other->ParamID, &v);
    control.redraw();
}

void QV_resetMatrixSlotDefaults(QV_ViewControl& control, QV_ParameterInfo* destination) {
    QV_View_Interface* engine = control.controlHost().getViewInterface();
    if (!destination || !engine) return;
    const QV_ModuleInfo* module = engine->getModuleInfo(destination->moduleID);
    // A slot is recognised by two signs together: one of the slot bits on the destination, and a
    // module whose long name starts with M or X. Anything else is logged and left alone.
    const bool matrixModule = module && (module->longName[0] == 'M' || module->longName[0] == 'X');
    if (!(destination->flags & kModeDropMatrixSlotBits) || !matrixModule) {
        QV_STD::printMessage("Not a Modmatrix target %s", destination->longName);
        return;
    }
    // Looks at no more than seven parameters after the destination. For destination 40 with the
    // next k_target at 44, only 41 to 43 can be reset.
    for (int id = destination->ParamID + 1; id <= destination->ParamID + 7; ++id) {
        QV_ParameterInfo* option = engine->getParameterInfo(id);
        // Missing records and options of other styles are stepped over, while a new destination or
        // another module ends the slot.
        if (!option) continue;
        if (option->style == QV_ParamStyle::k_target || option->moduleID != destination->moduleID) break;
        if (option->style != QV_ParamStyle::k_integer) continue;
        const float v = option->defaultValue;
        QV_STD::printMessage("InfoDisplay defaults alien parameter value %d for %s", int(v), option->longName);
        engine->view_setParameter(option->ParamID, &v);
        control.redraw();
    }
}
