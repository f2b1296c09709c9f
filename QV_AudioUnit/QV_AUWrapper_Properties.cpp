// The private and standard properties both audio units answer, and the state they keep in the host's project.
#include <cstdio>
#include <cstring>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "QV_AudioUnit/QV_AUWrapper.h"
#include "QV_View/Interface/QV_ValueTextRequest.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/ValueTexts/QV_ValueString.h"

namespace {

// The editor reads the records in this process's own layout.
constexpr uint32_t kRecordSize = sizeof(QV_ParameterInfo);
// The stride of the k_ModuleList array: entry n starts at n * 136 bytes, so the reader of that
// property has to use the same record size. The assertion below stops the build when the
// structure's size changes.
constexpr uint32_t kModuleRecordSize = sizeof(QV_ModuleInfo);
constexpr uint32_t kDescriptionSize = sizeof(QV_ProcessDescription);
static_assert(kModuleRecordSize == 136);
static_assert(sizeof(QV_ValueString) == 285);

// Identifies the bundle whose URL the Cocoa view property hands out; kViewFactoryClass names the
// class the host then looks up in that bundle. Both must agree with the built product or the host
// finds no editor.
constexpr const char* kBundleId = "com.vost.Pindra3.au";
constexpr const char* kViewFactoryClass = "QV_Pindra3_CocoaViewFactoryKRL1";
constexpr int32_t kStatePrepareLength = 1000;
// Decides the last argument of setStateInfo in restoreState: a state arriving 0.4 s after creation
// passes 1, one arriving at 1.5 s or later passes 0.
constexpr double kRestoredAtLoadSeconds = 1.5;

// Tests whether id lies in a block of 100000 ids starting at base; 200005 is in the parameter data
// block and means index 5. The first comparison must stay in front, because the ids are unsigned
// and an id below base would wrap in the subtraction.
bool indexed(AudioUnitPropertyID id, AudioUnitPropertyID base) {
    return id >= base && id - base < QV_AUWrapper::kIndexedPropertyCount;
}

// The type of the argument sets how many bytes are written: 0.0f writes 4, an int64_t writes 8.
// Callers therefore cast where the width matters. Copying bytes also makes no demand on the
// alignment of the host's buffer.
template <class T>
void put(void* data, const T& value) {
    std::memcpy(data, &value, sizeof value);
}

}  // namespace

// For a binary parameter maxValue is not a limit but the byte length of its block; other
// parameters travel as one 4-byte float. 0 stands for an index without a record, which
// getPropertyInfo turns into an error.
uint32_t QV_AUWrapper::parameterDataSize(int32_t index) const {
    const QV_ParameterInfo* record = engine_->getParameterInfo(index, false);
    if (!record) return 0;
    return record->isBinary() ? uint32_t(record->maxValue) : 4;
}

// Tells the caller how large a buffer getProperty needs. Only parameter data and k_State are
// reported as writable. Scope and element are not examined here, whereas getProperty answers in
// global scope only.
OSStatus QV_AUWrapper::getPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                       uint32_t& size, bool& writable) {
    if (!engine_) return kNotHandled;
    writable = false;
    if (indexed(id, kParameterDataProperty)) {
        size = parameterDataSize(int32_t(id - kParameterDataProperty));
        writable = true;
        // A size of 0 covers both an unknown index and a binary parameter with an empty block;
        // either is reported as an invalid property.
        return size ? noErr : kAudioUnitErr_InvalidProperty;
    }
    if (indexed(id, kParameterRecordProperty)) {
        size = kRecordSize;
        return engine_->getParameterInfo(int32_t(id - kParameterRecordProperty), false) ? noErr
                                                                                        : kAudioUnitErr_InvalidProperty;
    }
    switch (id) {
        case kAudioUnitProperty_CocoaUI: size = sizeof(AudioUnitCocoaViewInfo); return noErr;
        case kAudioUnitProperty_ParameterStringFromValue: size = sizeof(AudioUnitParameterStringFromValue); return noErr;
        case kAudioUnitProperty_ParameterClumpName: size = sizeof(AudioUnitParameterNameInfo); return noErr;
        case k_ZeroProperty: size = 4; return noErr;
        case k_AudioMan: size = 8; return noErr;
        case k_ParamInfoList: size = uint32_t(engine_->getParameterCount(false)) * kRecordSize; return noErr;
        case k_ModuleList: size = uint32_t(engine_->getModuleCount()) * kModuleRecordSize; return noErr;
        case k_ValueString:
        case k_AlternativeValueString: size = kValueRequestSize; return noErr;
        case k_ProcessDescription: size = kDescriptionSize; return noErr;
        case k_State:
            // Asking for the size is what takes the snapshot. Pointer and length are kept, so
            // repeated size queries give the same answer and the following read copies exactly the
            // number of bytes announced. The length goes in as 1000 and comes back as the engine
            // leaves it; a null result makes it 0.
            if (!statePrepared_) {
                preparedLength_ = kStatePrepareLength;
                preparedState_ = engine_->getStateInfo(&preparedLength_, false, nullptr);
                if (!preparedState_) preparedLength_ = 0;
                statePrepared_ = 1;
            }
            size = uint32_t(preparedLength_);
            writable = true;
            return noErr;
        case k_ProcessID: size = 8; return noErr;
        default: return kNotHandled;
    }
}

OSStatus QV_AUWrapper::getProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                   void* data) {
    // Every other scope is left to the SDK base, even for the private ids.
    if (!engine_ || scope != kAudioUnitScope_Global) return kNotHandled;
    if (indexed(id, kParameterDataProperty)) {
        const auto index = int32_t(id - kParameterDataProperty);
        const QV_ParameterInfo* record = engine_->getParameterInfo(index, false);
        if (!record || !data) return kAudioUnitErr_InvalidProperty;
        if (record->isBinary()) {
            if (const void* bytes = engine_->getParameterValueComplex(index))
                std::memcpy(data, bytes, size_t(record->maxValue));
        } else {
            put(data, engine_->getParameterValue(index, false));
        }
        return noErr;
    }
    if (indexed(id, kParameterRecordProperty)) {
        QV_ParameterInfo* record = engine_->getParameterInfo(int32_t(id - kParameterRecordProperty), false);
        if (!record || !data) return kAudioUnitErr_InvalidProperty;
        put(data, record);
        return noErr;
    }
    switch (id) {
        case kAudioUnitProperty_CocoaUI: {
            // The caller owns both the URL and the class name string, following the Core
            // Foundation rule for Copy and Create functions, so neither is released here.
            CFURLRef url = CFBundleCopyURLWithIdentifier(kBundleId);
            if (!url) return fnfErr;
            auto* info = static_cast<AudioUnitCocoaViewInfo*>(data);
            info->mCocoaAUViewBundleLocation = url;
            info->mCocoaAUViewClass[0] = CFStringCreateWithCString(kViewFactoryClass);
            return noErr;
        }
        case kAudioUnitProperty_ParameterStringFromValue: {
            if (!data || element != 0) return kNotHandled;
            auto* request = static_cast<AudioUnitParameterStringFromValue*>(data);
            int32_t index = 0;
            bool automatable = false;
            // The host's id may use either numbering: resolve also accepts ids from
            // kFullListOffset upwards. From here on the engine is asked with the record's own
            // ParamID. A null inValue asks for the text of the current value.
            const QV_ParameterInfo* record = resolve(request->inParamID, index, automatable);
            if (!record) return kAudioUnitErr_InvalidParameter;
            const QV_ValueString text =
                request->inValue ? engine_->getDisplayValueStringForValue(
                                       record->ParamID, QV_ValueVariant::fromFloat(*request->inValue), 0)
                                 : engine_->getDisplayValueString(record->ParamID, 0);
            request->outString = CFStringCreateWithCString(text.format().c_str());
            return noErr;
        }
        case kAudioUnitProperty_ParameterClumpName: {
            auto* request = static_cast<AudioUnitParameterNameInfo*>(data);
            if (!request || request->inID < 1) return kNotHandled;
            // Clump ids count from 1 and modules from 0, so clump 3 is module 2. Ids below 1 have
            // already gone to the base.
            const QV_ModuleInfo* module = engine_->getModuleInfo(request->inID - 1);
            if (!module) return kAudioUnitErr_InvalidPropertyValue;
            const size_t longLength = strnlen(module->longName, sizeof module->longName);
            // The short name is used only when the long one does not fit: with a long name of 12
            // characters, a desired length of 8 gives the short name, while 12 or -1 (no limit)
            // gives the long one. The short name is not trimmed to the desired length. strnlen
            // bounds both reads, as a field may be filled without a terminator.
            const bool shortName = request->inDesiredLength != -1 && request->inDesiredLength >= 0 &&
                                   size_t(request->inDesiredLength) < longLength;
            const std::string name = shortName ? std::string(module->shortName, strnlen(module->shortName, 32))
                                               : std::string(module->longName, longLength);
            request->outName = CFStringCreateWithCString(name.c_str());
            return noErr;
        }
        case k_ZeroProperty:
            if (element != 0) return kNotHandled;
            put(data, 0.0f);
            return noErr;
        case k_AudioMan: put(data, engine_); return noErr;
        case k_ParamInfoList: {
            const int32_t count = engine_->getParameterCount(false);
            auto* out = static_cast<uint8_t*>(data);
            // An index without a record still gets its slot, filled with zeros, so record i stays
            // at i * kRecordSize and the buffer is written over its full announced size.
            for (int32_t i = 0; i < count; ++i) {
                if (const QV_ParameterInfo* record = engine_->getParameterInfo(i, false))
                    std::memcpy(out + size_t(i) * kRecordSize, record, kRecordSize);
                else
                    std::memset(out + size_t(i) * kRecordSize, 0, kRecordSize);
            }
            return noErr;
        }
        case k_ModuleList: {
            const int32_t count = engine_->getModuleCount();
            // One copy takes the whole list, which relies on the engine keeping its module records
            // next to each other in index order.
            if (const QV_ModuleInfo* first = engine_->getModuleInfo(0); first && count > 0)
                std::memcpy(data, first, size_t(count) * kModuleRecordSize);
            return noErr;
        }
        case k_ValueString:
        case k_AlternativeValueString:
            if (data) answerValueRequest(id, static_cast<uint8_t*>(data));
            return noErr;
        case k_ProcessDescription: std::memcpy(data, description(), kDescriptionSize); return noErr;
        case k_State:
            // Reading ends the snapshot's validity, so the next size query fetches the state anew.
            // Callers must ask for the size before each read to get current data.
            statePrepared_ = 0;
            if (preparedState_ && preparedLength_ > 0) std::memcpy(data, preparedState_, size_t(preparedLength_));
            return noErr;
        // The cast fixes the width at the 8 bytes getPropertyInfo announces, whatever type
        // processID returns.
        case k_ProcessID: put(data, int64_t(QV_STD::processID())); return noErr;
        default: return kNotHandled;
    }
}

// The request buffer serves as input and output: the question is read first, then the answer is
// written into the same bytes. The converter matters only for k_AlternativeValueString.
void QV_AUWrapper::answerValueRequest(AudioUnitPropertyID id, uint8_t* request) {
    const QV_ValueTextRequest::Question question = QV_ValueTextRequest::read(request, QV_ValueTextRequest::kAudioUnit);
    const QV_ValueString text =
        id == k_ValueString
            ? engine_->getValueStringForValue(question.index, question.value, question.flags)
            : engine_->getAlternativeValueStringForValue(question.index, question.value, question.converter,
                                                         question.flags);
    QV_ValueTextRequest::writeAnswer(request, QV_ValueTextRequest::kAudioUnit, text);
}

OSStatus QV_AUWrapper::setProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                   const void* data, uint32_t size) {
    if (!engine_) return kNotHandled;
    if (indexed(id, kParameterDataProperty)) {
        const auto index = int32_t(id - kParameterDataProperty);
        const QV_ParameterInfo* record = engine_->getParameterInfo(index, false);
        if (!record) return kAudioUnitErr_InvalidProperty;
        if (record->isBinary()) {
            // The engine copies its declared size: anything else would read past the caller's bytes.
            if (!data || size != uint32_t(record->maxValue)) return kAudioUnitErr_InvalidPropertyValue;
            engine_->setParameterValueComplex(index, data, 0);
            return noErr;
        }
        // Plain values need at least 4 bytes, of which the first 4 are used, and are clamped to
        // the record's range: with a range of 0 to 1, 1.7 is stored as 1.
        if (!data || size < 4) return kAudioUnitErr_InvalidPropertyValue;
        float value;
        std::memcpy(&value, data, 4);
        if (value > record->maxValue) value = record->maxValue;
        if (value < record->minValue) value = record->minValue;
        engine_->setParameterValue(index, false, value);
        return noErr;
    }
    switch (id) {
        case kAudioUnitProperty_OfflineRender:
            QV_STD::printMessage("AU OFFLINE");
            if (data && size >= 4) {
                int32_t on;
                std::memcpy(&on, data, 4);
                if (on) QV_STD::printMessage("is %d", on);
                // Any non-zero value becomes mode 1. Null or short data leaves the engine's mode
                // as it was.
                engine_->setRenderMode(on ? 1 : 0);
            } else {
                QV_STD::printMessage("is NULL");
            }
            // The instrument's base still has to process this property after the engine has been
            // told; for the effect the request ends here.
            return instrument_ ? kNotHandled : noErr;
        case k_State:
            if (!data) return kAudioUnitErr_InvalidPropertyValue;
            engine_->setStateInfo(data, int32_t(size), 0);
            return noErr;
        default: return kNotHandled;
    }
}

// ---- Host state

OSStatus QV_AUWrapper::saveState(OSStatus baseStatus, CFPropertyListRef* out) {
    // Runs after the SDK base has built its dictionary and adds the engine's state to it in place,
    // which is why the const is cast away below. A base error is passed on; without an engine or a
    // dictionary the base's result stands unchanged.
    if (baseStatus != noErr) return baseStatus;
    if (!engine_ || !*out || (*out)->kind() != CFObject::Kind::Dictionary) return noErr;
    auto* dictionary = const_cast<CFDictionary*>(static_cast<CFDictionaryRef>(*out));
    auto* data = new CFData;
    int32_t length = 0;
    const char* bytes = engine_->getStateInfo(&length, true, nullptr);
    // With no bytes the key is left out, and restoreState then leaves the engine's state alone.
    if (bytes && length > 0) {
        data->append(bytes, size_t(length));
        dictionary->set("QV_STATE", data);
    }
    // Gives up this function's own reference, whether or not the data went into the dictionary.
    CFRelease(data);
    return noErr;
}

OSStatus QV_AUWrapper::restoreState(CFPropertyListRef state) {
    QV_STD::printMessage(instrument_ ? "VoxarumMD::RestoreState" : "Voxarum::RestoreState");
    // Taken on entry, so the time spent restoring does not count towards the limit at which a
    // state no longer passes as restored at load.
    const double elapsed = secondsSinceCreation();
    if (!state || state->kind() != CFObject::Kind::Dictionary) return kAudioUnitErr_InvalidPropertyValue;
    const auto* dict = static_cast<CFDictionaryRef>(state);
    // All checks up to the identity loop come before the first change, so a rejected state leaves
    // the unit as it was. A "part" key marks a preset for a single part, not for the whole unit.
    if (dict->get("part")) return kAudioUnitErr_InvalidPropertyValue;
    const AudioComponentDescription& d = unit_.GetComponentDescription();
    const std::pair<const char*, uint32_t> identity[] = {
        {"type", d.componentType}, {"subtype", d.componentSubType}, {"manufacturer", d.componentManufacturer}};
    // Type, subtype and manufacturer must all be present as numbers and equal to this component's
    // codes; one missing key is enough to refuse the state.
    for (const auto& [key, code] : identity) {
        const auto* number = dict->getAs<CFNumber>(key, CFObject::Kind::Number);
        if (!number || number->asInt32() != int32_t(code)) return kAudioUnitErr_InvalidPropertyValue;
    }
    if (!engine_) return noErr;

    if (const auto* patch = dict->getAs<CFData>("QV_STATE", CFObject::Kind::Data)) {
        // Only the presence of the import id counts, its value is not read. The instrument then
        // imports instead of applying the stored bytes; the effect ignores the key.
        if (instrument_ && dict->getAs<CFNumber>("QV_IMPORT_ID", CFObject::Kind::Number))
            engine_->importStateInfo();
        else
            engine_->setStateInfo(patch->bytes.data(), int32_t(patch->bytes.size()),
                                  elapsed < kRestoredAtLoadSeconds ? 1 : 0);
    }
    // Must follow the engine's restore, because without a stored name the instrument asks the
    // engine which preset it now has. The effect announces nothing in that case.
    if (const auto* name = dict->getAs<CFString>("name", CFObject::Kind::String)) {
        announcePresentPreset(name->text.c_str());
    } else if (instrument_) {
        char presetName[256] = {};
        engine_->getPresetName(presetName, sizeof presetName);
        // Guarantees a terminator even if the engine fills the whole buffer.
        presetName[255] = 0;
        announcePresentPreset(presetName);
    }
    if (const auto* quality = dict->getAs<CFNumber>("render-quality", CFObject::Kind::Number)) {
        const uint32_t value = uint32_t(quality->asInt32());
        unit_.DispatchSetProperty(kAudioUnitProperty_RenderQuality, kAudioUnitScope_Global, 0, &value, 4);
    }
    if (const auto* load = dict->getAs<CFNumber>("cpu-load", CFObject::Kind::Number)) {
        const float value = load->asFloat();
        unit_.DispatchSetProperty(kAudioUnitProperty_CPULoad, kAudioUnitScope_Global, 0, &value, 4);
    }
    if (const auto* names = dict->getAs<CFDictionary>("element-name", CFObject::Kind::Dictionary)) {
        // Scopes 0 to 3 are global, input, output and group, stored under the decimal keys "0" to
        // "3". Listeners are notified only for scopes whose names were really restored.
        for (long scope = 0; scope <= 3; ++scope) {
            char key[24];
            std::snprintf(key, sizeof key, "%ld", scope);
            const auto* scoped = names->getAs<CFDictionary>(key, CFObject::Kind::Dictionary);
            if (scoped && unit_.RestoreElementNames(AudioUnitScope(scope), scoped))
                unit_.PropertyChanged(kAudioUnitProperty_ElementName, AudioUnitScope(scope), 0);
        }
    }
    return noErr;
}
