// Shaping parameter records after declaration (the product's configureParameters), and the MIDI assignment
// pages. Records only: nothing here sends a value or notifies anyone, except setCurrentPage.
#include <cstring>

#include "VoxarumFrame/Midi/QV_MIDIAssign.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

using namespace QV_ParamFlag;

// Changes flags, ranges, defaults and order of parameter records that are already declared, and
// handles the current page and the MIDI assignment pages. Most operations fetch their record
// through `target` and leave everything as it was when it answers null. They write straight into
// the record, so a later call builds on an earlier one and the order counts. markHostModulatable,
// for one, picks records by the automatable and assignable flags that the hiding operations clear,
// so hiding has to come first to keep a parameter out of it.
constexpr uint32_t kAutomatableAndLearnable = k_automatable | k_assignable;

// A null pointer for "%s" is undefined in printf-style formatting, so a null name is logged as an
// empty text.
const char* text(const char* name) { return name ? name : ""; }

// The record a set-up operation changes; null after the operation's own log line, whose format takes the module
// and then the parameter (or the other way round with `parameterFirst`).
QV_ParameterInfo* target(QV_AudioMan& man, const char* module, const char* parameter, const char* missing,
                         bool parameterFirst = false) {
    // `missing` must hold exactly two "%s". Passing null for it makes the lookup silent.
    QV_ParameterInfo* record = man.findParameter(module, parameter);
    if (!record && missing)
        QV_STD::printMessage(missing, parameterFirst ? text(parameter) : text(module),
                             parameterFirst ? text(module) : text(parameter));
    return record;
}

}  // namespace

void QV_AudioMan::makeParameterPresetOnly(const char* module, const char* parameter) {
    QV_ParameterInfo* record = target(*this, module, parameter,
                                      "ALERT! QV_AudioMan::makeParameterPresetOnly couldn't find %s %s");
    if (!record) return;
    // Both flags are cleared before the new ones are set, and all other bits survive. k_hidden is
    // not among the flags set here; that is what hideParameter does instead of k_internal.
    record->flags = (record->flags & ~kAutomatableAndLearnable) | k_internal | k_noMidiLearn;
}

void QV_AudioMan::hideParameter(const char* module, const char* parameter) {
    QV_ParameterInfo* record = target(*this, module, parameter,
                                      "ALERT! QV_AudioMan::hideParameter couldn't hide %s %s");
    if (!record) return;
    record->flags = (record->flags & ~kAutomatableAndLearnable) | k_hidden | k_noMidiLearn;
}

void QV_AudioMan::hideParameterFromHostModulation(const char* module, const char* parameter) {
    QV_ParameterInfo* record = target(*this, module, parameter,
                                      "ALERT! QV_AudioMan::hideParameterFromHostModulation couldn't hide %s %s");
    if (!record) return;
    // This test only feeds the log; clearing a bit that is already clear does no harm. The line
    // appears, for example, when the call comes before markHostModulatable, which may then still
    // set the flag, so this call belongs after it.
    if (!(record->flags2 & QV_ParamFlag2::k_hostModulatable))
        QV_STD::printMessage("Trying to make %s:%s not host modulatable, but it wasn't anyway", text(module),
                             text(parameter));
    record->flags2 &= ~QV_ParamFlag2::k_hostModulatable;
}

void QV_AudioMan::hideParameterFromMIDILearn(const char* module, const char* parameter) {
    QV_ParameterInfo* record = target(*this, module, parameter,
                                      "ALERT! QV_AudioMan::hideParameterFromMIDILearn couldn't hide %s %s");
    if (!record) return;
    // The parameter stays automatable. Without k_assignable it no longer meets the test in
    // markHostModulatable, though, so if this runs first the parameter is not marked there either.
    record->flags = (record->flags & ~k_assignable) | k_noMidiLearn;
}

void QV_AudioMan::makeParameterInternal(const char* module, const char* parameter, bool keepLearnable) {
    QV_ParameterInfo* record = target(*this, module, parameter,
                                      "ALERT! QV_AudioMan::makeParameterInternal couldn't find %s %s");
    if (!record) return;
    record->flags |= k_internal | k_hidden;
    // With keepLearnable only the automatable bit goes and an assignable parameter stays so.
    // k_noMidiLearn is not set in either case.
    record->flags &= ~(keepLearnable ? k_automatable : kAutomatableAndLearnable);
}

// Not a shorthand for the three-argument form: it only adds k_hidden and leaves k_internal,
// k_automatable and k_assignable as they were. Dropping or adding the last argument at a call
// therefore changes the result.
void QV_AudioMan::makeParameterInternal(const char* module, const char* parameter) {
    QV_ParameterInfo* record = target(*this, module, parameter,
                                      "ALERT! QV_AudioMan::makeParameterInternal couldn't find %s %s");
    if (!record) return;
    record->flags |= k_hidden;
}

void QV_AudioMan::hideModuleParameters(const char* module) {
    int32_t moduleIndex = module ? findModuleIndex(module) : -1;
    // A null or unknown module ends here without a log line.
    if (moduleIndex < 0) return;
    int32_t count = getParameterCount(false);
    for (int32_t i = 0; i < count; ++i) {
        // Each record of the module is treated as in hideParameter, except that k_noMidiLearn is
        // not set.
        QV_ParameterInfo* record = parameterCore->getParameterInfo(i, false);
        if (record && record->moduleID == moduleIndex)
            record->flags = (record->flags & ~kAutomatableAndLearnable) | k_hidden;
    }
}

void QV_AudioMan::setParameterOrder(const char* module, const char* parameter, int32_t order) {
    // This message names the parameter before the module, hence the `true`.
    QV_ParameterInfo* record = target(*this, module, parameter, "Couldn't find parameter %s on module %s.", true);
    if (!record) return;
    record->order = order;
}

void QV_AudioMan::setParameterRange(const char* module, const char* parameter, float minimum, float maximum,
                                    float defaultValue) {
    // The three values are stored as given: the minimum is not compared with the maximum, nor the
    // default with either, and the current value is not moved into the new range.
    QV_ParameterInfo* record = target(*this, module, parameter, "QV_AudioMan::setParameterRange couldn't find %s %s");
    if (!record) return;
    record->minValue = minimum;
    record->maxValue = maximum;
    record->defaultValue = defaultValue;
}

void QV_AudioMan::setParameterRange(const char* module, const char* parameter, float minimum, float maximum) {
    QV_ParameterInfo* record = target(*this, module, parameter, "QV_AudioMan::setParameterRange couldn't find %s %s");
    if (!record) return;
    // The default stays where it was. If the new range no longer contains it, the caller has to
    // set it too, through the form with five arguments or setParameterDefault.
    record->minValue = minimum;
    record->maxValue = maximum;
}

void QV_AudioMan::makeAutomatable(const char* module, const char* parameter, int32_t order) {
    QV_ParameterInfo* record = target(*this, module, parameter,
                                      "QV_AudioMan::makeAutomatable Couldn't find param object %s %s");
    if (!record) return;
    // k_hidden and k_internal stay as they are, so a hidden parameter becomes automatable but
    // remains hidden.
    record->flags |= k_automatable;
    // A negative order keeps the one the record already has.
    if (order >= 0) record->order = order;
}

void QV_AudioMan::makeNotAutomatable(const char* module, const char* parameter) {
    // An unknown parameter is passed over without a log line, as in setParameterMaximum.
    if (QV_ParameterInfo* record = findParameter(module, parameter)) record->flags &= ~k_automatable;
}

void QV_AudioMan::setDefaultModulation(const char* module, const char* parameter, const char* source) {
    QV_ParameterInfo* record = target(*this, module, parameter,
                                      "QV_AudioMan::setDefaultModulation Couldn't find param object %s %s");
    if (!record) return;
    // The default of such a parameter is a modulation source, stored as the number findModSource
    // gives for its name.
    record->defaultValue = float(findModSource(source));
}

void QV_AudioMan::increaseMaxValue(const char* module, const char* parameter, int32_t amount) {
    QV_ParameterInfo* record = target(*this, module, parameter,
                                      "QV_AudioMan::increaseMaxValue Couldn't find param object %s %s");
    if (!record) return;
    // The amount is added to the present maximum, so repeated calls add up: from 3, two calls with
    // 2 give 7. A negative amount lowers it.
    record->maxValue += float(amount);
}

void QV_AudioMan::setParameterDefault(QV_AudioObject* module, const char* parameter, float value) {
    // A null module is skipped without a log line; an unknown parameter is still reported by the
    // overload below.
    if (!module) return;
    setParameterDefault(module->getShortName(), parameter, value);
}

void QV_AudioMan::setParameterDefault(const char* module, const char* parameter, float value) {
    QV_ParameterInfo* record = target(*this, module, parameter,
                                      "QV_AudioMan::setParameterDefault Couldn't find param object %s %s");
    if (!record) return;
    record->defaultValue = value;
}

void QV_AudioMan::setParameterMaximum(const char* module, const char* parameter, float value) {
    if (QV_ParameterInfo* record = findParameter(module, parameter)) record->maxValue = value;
}

void QV_AudioMan::markHostModulatable(bool perVoice) {
    int32_t count = getParameterCount(false);
    // The walk starts at 1, so parameter 0 is never marked.
    for (int32_t i = 1; i < count; ++i) {
        QV_ParameterInfo* record = parameterCore->getParameterInfo(i, false);
        // Comparing with the whole mask asks for both bits; a test against zero would let through
        // a parameter that has just one of them.
        if (!record || (record->flags & kAutomatableAndLearnable) != kAutomatableAndLearnable) continue;
        // The kind of style sits in the low byte. The bits above it carry further marks and must
        // be masked off before the comparison.
        int32_t style = record->style & 0xFF;
        if (!QV_ParamStyle::isContinuous(style)) continue;
        record->flags2 |= QV_ParamFlag2::k_hostModulatable;
        QV_AudioObject* owner = getModule(record->moduleID);
        // The per-voice mark needs an owner that keeps more than one copy of its state. Other
        // continuous parameters get the plain mark only.
        if (perVoice && owner && owner->getStateCopies() > 1)
            record->flags2 |= QV_ParamFlag2::k_hostModulatablePerVoice;
    }
}

void QV_AudioMan::setCurrentPage(int32_t page) {
    if (page == currentPage) return;
    // The new page is stored before the host hears of it. A host that answers by setting the same
    // page again is stopped by the test above instead of starting another round of notifications.
    currentPage = page;
    QV_ParameterInfo* record = findCoreParameter("PAGE");
    // Without a "PAGE" record the page has still changed, but neither the value nor the host
    // callbacks follow.
    if (!record) return;
    setParameterValue(record->ParamID, false, float(page));
    // The host first hears of the changed parameter by its id, then of the page by its number.
    if (hostCallback.load(std::memory_order_acquire)) {
        callHost(QV_HostCode::k_parameterChanged, uint32_t(record->ParamID));
        callHost(QV_HostCode::k_pageChanged, uint32_t(page));
    }
}

const MidiAssignPage* QV_AudioMan::findMidiAssignPage(int32_t page) {
    QV_InstanceRec* record = getInstanceRecord();
    MidiAssignMap* map = record && record->preferences ? record->preferences->getMidiAssignMap() : nullptr;
    if (map) {
        const MidiAssignPage* pages = map->getPages();
        // Pages are matched by pageId and not by position. The result points into the map's own
        // array, so the caller must not free it.
        for (int i = 0; pages && i < map->getNumberOfPages(); ++i)
            if (pages[i].pageId == page) return &pages[i];
    }
    // A missing instance record, preference store or map ends here too, with the same message as
    // an unknown page.
    QV_STD::printMessage("can't find page %d", page);
    return nullptr;
}
