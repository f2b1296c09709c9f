/*
 * Connects the editor's view to the engine and to the host. The first initialize with an engine
 * copies its parameter records; range arithmetic, gestures and index checks then use those copies,
 * while values are read from the engine live. A change made in the view goes to the engine first
 * and then, for automatable parameters, to the host as a normalized value. Changes from the host
 * arrive as marks, which the regular poll turns into control updates. Until initialize has filled
 * the copies, marks stay where they are and no preset change is presented.
 */
#include "QV_VST/common/QV_VST_View_Interface.h"

#include <cstring>
#include <exception>
#include <optional>

#include "QV_View/Interface/QV_ViewInterfaceHost.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "QV_VST/common/QV_VST_ProgramFile.h"
#include "QV_VST/common/QV_VST_base.h"
#include "QV_View/Interface/QV_ModuleStateSelection.h"
#include "QV_View/Interface/QV_PresetFileName.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Interface/QV_View_AudioManInterface.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_Trace.h"

namespace {

constexpr size_t kMaxPresetFileText = 255;

}  // namespace

QV_VST_View_Interface::QV_VST_View_Interface(QV_VST_Editor* editor) : editor_(editor) { presetExtension_ = "fxp"; }

QV_VST_View_Interface::~QV_VST_View_Interface() {
    QV_STD::printTrace("QV_VST_View_Interface::~QV_VST_View_Interface()");
    parameters_.clear();
    publishedMap_.clear();
    automatableTable_ = nullptr;
    numAutomatable_ = 0;
    QV_STD::printTrace("Complete: QV_VST_View_Interface::~QV_VST_View_Interface");
}

QV_VST_base* QV_VST_View_Interface::plugin() const { return editor_ ? editor_->getVSTBase() : nullptr; }

QV_AudioMan* QV_VST_View_Interface::getAudioMan() {
    QV_VST_base* base = plugin();
    return base ? base->getAudioMan() : nullptr;
}

QV_ParameterInfo* QV_VST_View_Interface::getParameterInfo(int32_t index, bool automatable) {
    QV_AudioMan* audioMan = getAudioMan();
    return audioMan ? audioMan->getParameterInfo(index, automatable) : nullptr;
}

QV_ModuleInfo* QV_VST_View_Interface::getModuleRecord(int32_t index) {
    return moduleInfo_ && index >= 0 && index < numModules_ ? moduleInfo_ + index : nullptr;
}

// Null before initialize has filled the copies and for ids outside them. The pointer looks into
// parameters_, so it holds only until that vector is refilled or cleared.
const QV_ParameterInfo* QV_VST_View_Interface::copiedRecord(int32_t index) const {
    return index >= 0 && size_t(index) < parameters_.size() ? &parameters_[size_t(index)] : nullptr;
}

void QV_VST_View_Interface::resize(float width, float height) {
    // The editor asks the host itself, once per change and never for an empty size.
    if (editor_) editor_->setSize(width, height);
}

// Runs in two halves around the base class: the record copies are in place before it starts, the
// published map and the modulator list follow after it. Both halves run once; later calls reach
// only the base class. Without an engine initialized_ stays false, so a later call can still do
// the work.
void QV_VST_View_Interface::initialize(QV_ViewInterfaceHost* host) {
    QV_AudioMan* audioMan = getAudioMan();
    const QV_ParameterInfo* modulationSource = nullptr;
    if (audioMan && !initialized_) {
        moduleInfo_ = QV_View_AudioManInterface::copyModuleRecords(audioMan, &numModules_);

        const int32_t count = audioMan->getParameterCount(false);
        // Full size from the start, because modulationSource points into this vector and growing
        // it in the loop would leave that pointer dangling. A record the engine does not give
        // keeps its default values.
        parameters_.assign(size_t(count > 0 ? count : 0), QV_ParameterInfo{});
        numPublished_ = 0;
        float widest = 0.0f;
        for (int32_t i = 0; i < count; ++i) {
            if (const QV_ParameterInfo* record = audioMan->getParameterInfo(i, false)) parameters_[size_t(i)] = *record;
            const QV_ParameterInfo& copy = parameters_[size_t(i)];
            if (copy.flags & QV_ParamFlag::k_automatable) ++numPublished_;
            // Picks the integer modulation source with the widest range; the first one wins a tie,
            // and a range of zero never qualifies. Ranges of 10, 24 and 24 select the second
            // record.
            if ((copy.flags & QV_ParamFlag::k_modSource) && copy.style == QV_ParamStyle::k_integer &&
                copy.maxValue - copy.minValue > widest) {
                widest = copy.maxValue - copy.minValue;
                modulationSource = &copy;
            }
        }
        numParameters_ = count > 0 ? count : 0;
    }

    QV_View_Interface::initialize(host);

    if (audioMan && !initialized_) {
        // An entry no plain published parameter claims stays -1: the look-up refuses it instead of reaching
        // parameter 0.
        publishedMap_.assign(size_t(numPublished_), -1);
        // Binary records were counted in numPublished_ but are skipped here. Three automatable
        // records with indices 0, 1 and 2, of which the second is binary, give a map of id, -1,
        // id.
        for (const QV_ParameterInfo& record : parameters_) {
            if (!(record.flags & QV_ParamFlag::k_automatable) || record.isBinary()) continue;
            if (record.publishedIndex >= 0 && record.publishedIndex < numPublished_)
                publishedMap_[size_t(record.publishedIndex)] = record.ParamID;
        }
        // A raw pointer into publishedMap_, so it is taken only once the map has its final size;
        // resizing the map later would need it set again.
        automatableTable_ = publishedMap_.empty() ? nullptr : publishedMap_.data();
        numAutomatable_ = int(publishedMap_.size());
        if (modulationSource) createModulatorList(modulationSource);
        initialized_ = true;
    }
}

// The index is a full-list id, while the host is told the record's publishedIndex. Binary data
// goes to the engine but is not sent to the host as automation.
void QV_VST_View_Interface::view_setParameter(int index, const void* value) {
    QV_AudioMan* audioMan = getAudioMan();
    const QV_ParameterInfo* record = copiedRecord(index);
    if (!audioMan || !record || !value) return;
    if (record->isBinary()) {
        audioMan->setParameterValueComplex(index, value, int32_t(record->maxValue));
    } else {
        float plain;
        std::memcpy(&plain, value, sizeof plain);
        audioMan->setParameterValue(index, false, plain);
        if ((record->flags & QV_ParamFlag::k_automatable) && plugin()) {
            const float range = record->maxValue - record->minValue;
            // A range of -12 to 12 with a plain value of 6 gives 18 / 24 = 0.75. A range of zero
            // sends minValue instead of dividing by zero.
            const float normalized = range == 0.0f ? record->minValue : (plain - record->minValue) / range;
            plugin()->setParameterAutomated(record->publishedIndex, normalized);
        }
    }
    QV_View_Interface::view_setParameter(index, value);
}

// Plain values come back through the single valueCache_, so the next call for a plain parameter
// overwrites what an earlier pointer showed: use or copy the value first. Binary parameters return
// the engine's own pointer. A negative index reads as 0, and without an engine the answer is null.
void* QV_VST_View_Interface::getParameterValue(int32_t index) {
    QV_AudioMan* audioMan = getAudioMan();
    if (!audioMan) return nullptr;
    const QV_ParameterInfo* record = copiedRecord(index);
    if (record && record->isBinary()) return audioMan->getParameterValueComplex(index);
    valueCache_ = 0.0f;
    if (index >= 0) valueCache_ = audioMan->getParameterValue(index, false);
    return &valueCache_;
}

// Brackets a control's movement for the host, using the same publishedIndex as view_setParameter
// so that the edits and the values name one parameter.
void QV_VST_View_Interface::gesture(int index, bool begin) {
    const QV_ParameterInfo* record = copiedRecord(index);
    QV_VST_base* base = plugin();
    if (!record || !base || !(record->flags & QV_ParamFlag::k_automatable)) return;
    if (begin) base->beginEdit(record->publishedIndex);
    else base->endEdit(record->publishedIndex);
}

void QV_VST_View_Interface::getPluginInfo(void* out) {
    QV_AudioMan* audioMan = getAudioMan();
    // The caller's buffer must hold a whole QV_ProcessDescription; without an engine it is left
    // untouched.
    if (out && audioMan) std::memcpy(out, audioMan->getPluginInfo(), sizeof(QV_ProcessDescription));
}

void QV_VST_View_Interface::nativePresetChanged(const char* name) {
    if (QV_ViewInterfaceHost* host = getHost()) {
        host->requestInterfaceResync();
        host->handlePresetNameChanged();
    }
    // The name is stored even when no view host is attached; a null name is stored as empty.
    if (QV_VST_base* base = plugin()) base->storeProgramName(name ? name : "");
}

bool QV_VST_View_Interface::presentPresetChanged() {
    if (!initialized_) return false;
    const QV_ParameterInfo* fileParameter = findParameter("PCore", "PFile");
    ModulePresetList* presets = findModulePresetList("Presets");
    if (!fileParameter || !presets) return false;
    const auto* bytes = static_cast<const char*>(getParameterValue(fileParameter->ParamID));
    if (!bytes) return false;
    // The scan stops at 255 bytes, so a text with no zero among them is cut there instead of being
    // read further.
    const std::optional<QV_PresetFileName> file = QV_PresetFileName::split(std::string(bytes, strnlen(bytes, kMaxPresetFileText)));
    if (!file) return false;
    QV_STD::printMessage("QV_VST_View_Interface::presentPresetChanged %s %s", file->base.c_str(),
                         file->extension.c_str());
    presets->setPendingPresetName(file->base, file->extension);
    return true;
}

void QV_VST_View_Interface::externSetPresetName(const char* name) {
    if (!name) return;
    QV_STD::printMessage("QV_VST_View_Interface::externSetPresetName %s", name);
    // The preset is selected only when the name differs from the current one, but the view host is
    // told of the name in either case.
    if (ModulePresetList* presets = findModulePresetList("Presets"); presets && presets->getCurrentPresetName() != name)
        presets->selectPresetByName(name, "fxp", 0, false);
    if (QV_ViewInterfaceHost* host = getHost()) host->handlePresetNameChanged();
}

void QV_VST_View_Interface::setStateInfo(const void* data, int length, const char* moduleName, int flag) {
    QV_AudioMan* audioMan = getAudioMan();
    if (!audioMan || !data || length <= 0) return;
    // Must stay a named object: it lives to the end of the method and so spans the engine call,
    // where a temporary would be gone before it.
    const QV_ModuleStateSelection selection(*this, moduleName);
    audioMan->setStateInfo(data, length, uint8_t(flag));
    if (QV_VST_base* base = plugin()) base->updateDisplay();
}

std::vector<uint8_t> QV_VST_View_Interface::getHostPresetData() {
    QV_AudioMan* audioMan = getAudioMan();
    if (!audioMan) return {};
    int32_t length = 0;
    const char* state = nullptr;
    try {
        state = audioMan->getStateInfo(&length, false);
    } catch (const std::exception& failure) {
        QV_STD::printMessage("ERROR: QV_VST_View_Interface::getHostPresetData - %s", failure.what());
        return {};
    }
    if (!state || length <= 0) return {};
    const ModulePresetList* presets = findModulePresetList("Presets");
    // The engine's state is copied into the new file, so the result does not depend on the
    // engine's pointer afterwards.
    return QV_VST_ProgramFile::wrap(state, size_t(length), audioMan->getPluginId(), audioMan->getParameterCount(true),
                                    presets ? presets->getCurrentPresetName() : std::string());
}

// Returns before taking anything when the copies are not ready, since taking a mark clears it and
// the change would be lost.
void QV_VST_View_Interface::deliverHostChanges() {
    if (!editor_ || !initialized_) return;
    QV_VST_HostChanges& changes = editor_->hostChanges();
    // An id marked five times since the last tick is delivered once, with the value the engine
    // holds now.
    changes.takeParameters([this](int32_t id) {
        const QV_ParameterInfo* record = copiedRecord(id);
        if (!record) return;
        // Binary data is read only for bound controls: reading some (the message text) consumes it.
        if (record->isBinary() && !isParameterConnected(id)) return;
        if (const void* value = getParameterValue(id)) extern_setParameter(id, static_cast<const float*>(value), false);
    });
    // Comes after the parameters, so the preset name is presented once their controls have been
    // updated.
    if (changes.takePresetChanged()) presentPresetChanged();
}

void QV_VST_View_Interface::pollComs() {
    // Host changes go first, so the base class's poll runs after the controls have received them.
    deliverHostChanges();
    QV_View_Interface::pollComs();
}
