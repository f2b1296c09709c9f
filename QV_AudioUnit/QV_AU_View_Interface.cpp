/*
 * Gives an editor its view of an audio unit through property and parameter calls. Initialization
 * copies the unit's module and parameter records into local tables, and later calls look a record
 * up there to choose how a value travels: as a byte block, a published parameter or a 4-byte
 * private property. Reading and setting values need mConnected, which initialize sets and the
 * removal of the listeners clears. Preset calls share ignorePresetNotification, which marks a
 * change begun on this side so that its echo is not taken for the host's.
 */
#include "QV_AudioUnit/QV_AU_View_Interface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QV_View/Interface/QV_ViewInterfaceHost.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_View/Interface/QV_CopiedParameterTables.h"
#include "QV_View/Interface/QV_ModuleStateSelection.h"
#include "QV_View/Interface/QV_PresetFileName.h"
#include "QV_View/Interface/QV_ValueTextRequest.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_STD.h"

// The unit fills the module table as raw bytes and the record count comes from dividing by this
// size, so a changed layout would give a wrong count and shift the records.
static_assert(sizeof(QV_ModuleInfo) == 136);

QV_AU_View_Interface::QV_AU_View_Interface(AudioUnit unit) : mAU(unit) { presetExtension_ = "aupreset"; }

// The order matters: removing the connections walks mNumParameters and mParameters to find what
// was registered, and releaseParameterTables empties both.
QV_AU_View_Interface::~QV_AU_View_Interface() {
    if (mEventListener || mParameterListener) removeNativeConnections();
    releaseParameterTables();
}

int64_t QV_AU_View_Interface::ownProcessId() const { return int64_t(QV_STD::processID()); }

// Passing a null buffer asks AudioUnitGetProperty for the size alone. A size of 0 is a valid
// answer and comes back as an optional holding 0; an empty optional means the call failed or the
// size was over the limit, and failure, when given, receives the status that tells which.
std::optional<uint32_t> QV_AU_View_Interface::propertySize(AudioUnitPropertyID id, OSStatus* failure) const {
    uint32_t size = 0;
    OSStatus status = AudioUnitGetProperty(mAU, id, kAudioUnitScope_Global, 0, nullptr, &size);
    // A size with the sign bit set is a negative count from a confused unit; either way it is refused.
    if (status == noErr && size > kMaxPropertyBytes) {
        QV_STD::printMessage("ALERT! QV_AU_View_Interface property %u reports %u bytes: refused", id, size);
        status = kAudioUnitErr_InvalidPropertyValue;
    }
    if (failure) *failure = status;
    return status == noErr ? std::optional<uint32_t>(size) : std::nullopt;
}

OSStatus QV_AU_View_Interface::readProperty(AudioUnitPropertyID id, void* data, uint32_t size) const {
    // The call writes the delivered byte count back into its size argument, so it gets a local
    // copy. Callers are not told of a short answer, which is why the table and state buffers are
    // zeroed or default-filled before they are read into.
    uint32_t room = size;
    return AudioUnitGetProperty(mAU, id, kAudioUnitScope_Global, 0, data, &room);
}

// The id is the record's publishedIndex, not its place in the full list; the two numberings must
// not be mixed.
AudioUnitParameter QV_AU_View_Interface::addressOf(const QV_ParameterInfo& record) const {
    return {mAU, AudioUnitParameterID(record.publishedIndex), kAudioUnitScope_Global, 0};
}

// An automatable index is first translated to a full-list index, then checked like any other. With
// automatableTable_ holding {2, 5}, index 1 becomes 5 and yields mParamInfo[5], while index 2
// yields null. The pointer refers into mParamInfo and dies when that vector is refilled or
// cleared.
QV_ParameterInfo* QV_AU_View_Interface::getParameterInfo(int32_t index, bool automatable) {
    if (automatable) {
        if (index < 0 || index >= numAutomatable_ || !automatableTable_) return nullptr;
        index = automatableTable_[index];
    }
    return index >= 0 && index < mNumParameters ? &mParamInfo[size_t(index)] : nullptr;
}

// ---- Tables

bool QV_AU_View_Interface::readModuleRecords() {
    OSStatus status = noErr;
    const std::optional<uint32_t> size = propertySize(k_ModuleList, &status);
    if (!size) {
        std::printf("well... AudioUnitGetProperty( editAU, 100002, 0, 0, NULL, &numModules ) says %d\n", int(status));
        return false;
    }
    // Integer division drops a trailing partial record: 300 bytes give 2 records of 136, and the
    // read below then asks for 272 bytes.
    const int32_t count = int32_t(*size / sizeof(QV_ModuleInfo));
    // A unit without modules is not an error, so initialize goes on to the parameters.
    if (count <= 0) return true;
    if (moduleInfo_) {
        QV_STD::printMessage("Warning: Probably a double Initialize of QV_AU_View_Interface ( ModuleInfo != nullptr )");
        QV_MemoryRecord::free(moduleInfo_, __FILE__, __LINE__);
        moduleInfo_ = nullptr;
    }
    const size_t bytes = size_t(count) * sizeof(QV_ModuleInfo);
    moduleInfo_ = static_cast<QV_ModuleInfo*>(QV_MemoryRecord::allocate(bytes, 16, __FILE__, __LINE__));
    // If the read below fails, the records stay zero and the method still returns true, so
    // numModules_ matches the allocated table either way.
    std::memset(moduleInfo_, 0, bytes);
    numModules_ = count;
    status = readProperty(k_ModuleList, moduleInfo_, uint32_t(bytes));
    if (status != noErr)
        std::printf("well... AudioUnitGetProperty( editAU, 100002, 0, 0, &ModuleInfo, &size ) says %d\n", int(status));
    // Marks each module active on the editor's side, whatever the unit reported. The OR is done on
    // unsigned values so that a flag in the top bit causes no signed conversion trouble along the
    // way.
    for (int32_t i = 0; i < count; ++i)
        moduleInfo_[i].moduleGroup = int32_t(uint32_t(moduleInfo_[i].moduleGroup) | kModuleActive);
    return true;
}

// An address means something only inside the process that issued it, so the unit's process id is
// compared with the editor's before the address is asked for. A unit in another process, or one
// that fails either question, leaves mAudioMan null, and initialize carries on regardless.
void QV_AU_View_Interface::fetchAudioMan() {
    int64_t process = 0;
    if (readProperty(k_ProcessID, &process, sizeof process) == noErr && process == ownProcessId()) {
        uint64_t address = 0;
        if (readProperty(k_AudioMan, &address, sizeof address) == noErr) {
            mAudioMan = reinterpret_cast<QV_AudioMan*>(uintptr_t(address));
            QV_STD::printMessage("Fetched AudioMan sucessfully");
            return;
        }
    }
    mAudioMan = nullptr;
    QV_STD::printMessage("Failed to fetch QV_AudioMan");
}

bool QV_AU_View_Interface::readParameterRecords() {
    OSStatus status = noErr;
    const std::optional<uint32_t> size = propertySize(k_ParamInfoList, &status);
    if (!size) {
        std::printf("well... AudioUnitGetProperty( editAU, 100001, 0, 0, NULL, &numParams ) says %d\n", int(status));
        return false;
    }
    mNumParameters = int32_t(*size / sizeof(QV_ParameterInfo));
    if (mNumParameters <= 0) return true;
    mParameters.clear();
    // One slot for each record, null for now; initialize fills those of published parameters.
    mParameters.resize(size_t(mNumParameters));
    if (!mParamInfo.empty())
        QV_STD::printMessage("Warning: Probably a double Initialize of QV_AU_View_Interface ( ParamInfo != nullptr )");
    mParamInfo.assign(size_t(mNumParameters), QV_ParameterInfo{});
    // A failed read is only logged: the default records stay and the count is kept, so the indices
    // remain in range.
    status = readProperty(k_ParamInfoList, mParamInfo.data(), uint32_t(mParamInfo.size() * sizeof(QV_ParameterInfo)));
    if (status != noErr)
        std::printf("well... AudioUnitGetProperty( editAU, 100001, 0, 0, &myAudioMan, &size ) says %d\n", int(status));
    return true;
}

// Runs in dependency order: the records come first, then the base class, then the tables derived
// from the records. Any early return leaves mInitialized false, which makes presentPresetChanged
// refuse to work.
void QV_AU_View_Interface::initialize(QV_ViewInterfaceHost* host) {
    if (!mAU || !mAU->GetComponentInstance()) return;
    mSubType = mAU->GetComponentDescription().componentSubType;
    if (!readModuleRecords()) return;
    fetchAudioMan();
    if (!readParameterRecords()) return;

    QV_View_Interface::initialize(host);

    for (int32_t i = 0; i < mNumParameters; ++i) {
        const QV_ParameterInfo& record = mParamInfo[size_t(i)];
        mParameters[size_t(i)].reset();
        // A filled slot means the parameter is watched through the parameter listener, an empty
        // one that it is watched as a property. buildNativeConnections and removeNativeConnections
        // both branch on this, so the slots must not change between the two calls.
        if (!record.isBinary() && (record.flags & QV_ParamFlag::k_automatable))
            mParameters[size_t(i)] = std::make_unique<AudioUnitParameter>(addressOf(record));
    }
    mConnected = true;

    QV_CopiedParameterTables tables = QV_CopiedParameterTables::build(mParamInfo.data(), mNumParameters);
    if (!tables.automatable.empty()) {
        if (!automatable_.empty())
            QV_STD::printMessage(
                "Warning: Probably a double Initialize of QV_AU_View_Interface ( automatableTable != nullptr )");
        automatable_ = std::move(tables.automatable);
        // The raw pointer is taken after the move, because it must point into the vector that this
        // object keeps; getParameterInfo reads through it.
        automatableTable_ = automatable_.data();
        numAutomatable_ = int(automatable_.size());
    }
    if (tables.modulationSource) createModulatorList(tables.modulationSource);
    mInitialized = true;
}

// Pointers handed out by getParameterInfo and getParameterValue into these tables are invalid
// afterwards. The counts are reset together with the tables so that later lookups return null
// instead of indexing empty vectors.
void QV_AU_View_Interface::releaseParameterTables() {
    mParameters.clear();
    mParamInfo.clear();
    mNumParameters = 0;
    automatable_.clear();
    automatableTable_ = nullptr;
    numAutomatable_ = 0;
    mComplexBuffer.clear();
    // clear keeps the capacity, so this asks for the memory of a large binary value to be given
    // back.
    mComplexBuffer.shrink_to_fit();
}

// ---- Values

void QV_AU_View_Interface::view_setParameter(int index, const void* value) {
    if (!mConnected) return;
    const QV_ParameterInfo* record = getParameterInfo(index, false);
    if (record && value) {
        if (record->isBinary()) {
            // For a binary parameter maxValue holds the byte length of the block; a negative one
            // counts as 0.
            const uint32_t size = record->maxValue > 0 ? uint32_t(record->maxValue) : 0;
            const OSStatus status =
                AudioUnitSetProperty(mAU, k_ParameterData + uint32_t(index), kAudioUnitScope_Global, 0, value, size);
            if (status != noErr) std::printf("setting complex param err: %d\n", int(status));
        } else if (record->flags & QV_ParamFlag::k_automatable) {
            const AudioUnitParameter address = addressOf(*record);
            float number;
            // The value arrives untyped, so its four bytes are copied out rather than read through
            // a cast pointer.
            std::memcpy(&number, value, 4);
            // Naming the listener and this object as the sender keeps the edit from being reported
            // back to the editor that made it, while other listeners still hear of it.
            const OSStatus status = AUParameterSet(mParameterListener, this, &address, number, 0);
            if (status != noErr) std::printf("got an error: %d\n", int(status));
        } else {
            const OSStatus status =
                AudioUnitSetProperty(mAU, k_ParameterData + uint32_t(index), kAudioUnitScope_Global, 0, value, 4);
            if (status != noErr) std::printf("setting private param err: %d\n", int(status));
        }
    }
    QV_View_Interface::view_setParameter(index, value);
}

// The result points to mValue or mComplexBuffer, both reused, so it holds only until the next
// call; copy it to keep it. Null signals a disconnected unit, whereas an unknown index gives a
// pointer to 0.0.
void* QV_AU_View_Interface::getParameterValue(int32_t index) {
    if (!mConnected) {
        QV_STD::printMessage("ALERT! QV_AU_View_Interface::getParameterValue() but AU is disconnected");
        return nullptr;
    }
    const QV_ParameterInfo* record = getParameterInfo(index, false);
    mValue = 0.0f;
    if (!record) return &mValue;
    if (record->isBinary()) {
        // The length comes from the unit's record, so it is held between 0 and kMaxPropertyBytes
        // before it sizes a buffer.
        const size_t size = record->maxValue > 0 ? std::min(size_t(record->maxValue), size_t(kMaxPropertyBytes)) : 0;
        if (size > mComplexBuffer.size()) mComplexBuffer.resize(size);
        // The buffer only grows, so it may hold an earlier, longer value. After a 2048-byte read,
        // a 512-byte one clears just the first 512 bytes, and the caller must not read past its
        // own length.
        std::fill(mComplexBuffer.begin(), mComplexBuffer.begin() + ptrdiff_t(size), uint8_t(0));
        readProperty(k_ParameterData + uint32_t(index), mComplexBuffer.data(), uint32_t(size));
        return mComplexBuffer.data();
    }
    if (record->flags & QV_ParamFlag::k_automatable)
        AudioUnitGetParameter(mAU, AudioUnitParameterID(record->publishedIndex), kAudioUnitScope_Global, 0, &mValue);
    else
        readProperty(k_ParameterData + uint32_t(index), &mValue, 4);
    return &mValue;
}

// The same byte block carries the question to the unit and the text back: write fills it, the
// property read overwrites it, and readAnswer decodes it in the same kAudioUnit layout. An unknown
// index is answered here without asking the unit.
QV_ValueString QV_AU_View_Interface::requestValueText(AudioUnitPropertyID id, int32_t index, QV_ValueVariant value,
                                                      int32_t converter, int flags) {
    if (!getParameterInfo(index, false)) return QV_ValueTextRequest::emptyAnswer();
    uint8_t request[QV_ValueTextRequest::kSize];
    QV_ValueTextRequest::write(request, QV_ValueTextRequest::kAudioUnit, {index, value, flags, converter});
    if (readProperty(id, request, sizeof request) != noErr) return QV_ValueTextRequest::emptyAnswer();
    return QV_ValueTextRequest::readAnswer(request, QV_ValueTextRequest::kAudioUnit);
}

QV_ValueString QV_AU_View_Interface::formatValueToString(QV_View_Interface*, int32_t index, QV_ValueVariant value,
                                                         int flags) {
    const QV_ParameterInfo* record = getParameterInfo(index, false);
    // The converter is the parameter's own unitKind. The 0 for a missing record never reaches the
    // unit, since requestValueText rejects that index.
    return requestValueText(k_ValueString, index, value, record ? record->unitKind : 0, flags);
}

QV_ValueString QV_AU_View_Interface::formatAlternativeValueToString(QV_View_Interface*, int32_t index,
                                                                    QV_ValueVariant value, int32_t converter,
                                                                    int flags) {
    return requestValueText(k_AlternativeValueString, index, value, converter, flags);
}

// The caller's buffer must have room for a whole QV_ProcessDescription; when disconnected it is
// left untouched.
void QV_AU_View_Interface::getPluginInfo(void* out) {
    if (!mConnected) {
        QV_STD::printMessage("ALERT! QV_AU_View_Interface::getProcessDescription() but AU is disconnected");
        return;
    }
    if (!out || readProperty(k_ProcessDescription, out, sizeof(QV_ProcessDescription)) != noErr)
        QV_STD::printMessage("unable to retrieve plugin info...");
}

// ---- Presets and state

void QV_AU_View_Interface::nativePresetChanged(const char* name) {
    // Raised before the property is set, because the change may notify this object's own listener;
    // presentPresetChanged lowers it again and skips that one notification.
    ignorePresetNotification = true;
    CFStringRef text = CFStringCreateWithCString(name ? name : "");
    // The number -1 is the Audio Unit convention for a user preset known by its name rather than a
    // factory preset number.
    const AUPreset preset{-1, text};
    AudioUnitSetProperty(mAU, kAudioUnitProperty_PresentPreset, kAudioUnitScope_Global, 0, &preset, sizeof preset);
    CFRelease(text);
}

bool QV_AU_View_Interface::presentPresetChanged() {
    if (!mInitialized) {
        QV_STD::printMessage("QV_AU_View_Interface::presentPresetChanged: I am not initialized!");
        return false;
    }
    if (!mConnected) return false;
    AUPreset preset;
    std::string name;
    if (readProperty(kAudioUnitProperty_PresentPreset, &preset, sizeof preset) == noErr) {
        if (preset.presetName) name = preset.presetName->text;
        CFRelease(preset.presetName);
    }
    // The flag covers a single notification: it is consumed here, and the next one is handled as a
    // change by the host.
    if (ignorePresetNotification) {
        ignorePresetNotification = false;
        return false;
    }
    // The default extension stands unless the stored file name belongs to the preset the host
    // names. If PFile splits into "Bass" and "xyz", a host preset "Bass" gets "xyz" and a host
    // preset "Lead" gets the default.
    std::string extension = getPresetExtension();
    if (const std::optional<std::string> file = getStringParameter("PCore", "PFile")) {
        if (const std::optional<QV_PresetFileName> split = QV_PresetFileName::split(*file))
            extension = split->base == name ? split->extension : getPresetExtension();
    }
    if (ModulePresetList* presets = findModulePresetList("Presets")) presets->setPendingPresetName(name, extension);
    return false;
}

std::vector<uint8_t> QV_AU_View_Interface::getStateInfo(const char* moduleName) {
    // Created before the size is asked for and alive until the return, so the size and the data
    // are both requested under the same selection.
    QV_ModuleStateSelection selection(*this, moduleName);
    // When the unit gives no usable size, a buffer of kStateSizeFallback bytes is tried. The
    // returned vector keeps its full size even if the read fails, and is then zero-filled.
    const uint32_t size = propertySize(k_State).value_or(kStateSizeFallback);
    std::vector<uint8_t> state(size, 0);
    if (size > 0 && readProperty(k_State, state.data(), size) != noErr)
        QV_STD::printMessage("QV_AU_View_Interface::getStateInfo could not read the state");
    return state;
}

void QV_AU_View_Interface::setStateInfo(const void* data, int length, const char* moduleName, int) {
    ignorePresetNotification = true;
    if (!data || length <= 0) return;
    QV_ModuleStateSelection selection(*this, moduleName);
    const OSStatus status = AudioUnitSetProperty(mAU, k_State, kAudioUnitScope_Global, 0, data, uint32_t(length));
    if (status != noErr) QV_STD::printMessage("QV_AU_View_Interface::setStateInfo error %d", int(status));
}

std::vector<uint8_t> QV_AU_View_Interface::getNativePresetData(const std::string& path) {
    CFPropertyListRef classInfo = nullptr;
    // The class info comes with a reference that the caller owns, hence the release at the end,
    // also when it is not a dictionary and the result stays empty.
    if (readProperty(kAudioUnitProperty_ClassInfo, &classInfo, sizeof classInfo) != noErr || !classInfo) return {};
    std::vector<uint8_t> bytes;
    if (classInfo->kind() == CFObject::Kind::Dictionary) {
        auto* dictionary = const_cast<CFDictionary*>(static_cast<CFDictionaryRef>(classInfo));
        const size_t slash = path.find_last_of('/');
        std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
        // Only the last extension goes: "/a/Warm.Pad.aupreset" gives "Warm.Pad". The dot > 0 test
        // keeps a name such as ".init" from becoming empty.
        if (const size_t dot = stem.find_last_of('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
        CFStringRef name = CFStringCreateWithCString(stem.c_str());
        dictionary->set("name", name);
        CFRelease(name);
        const std::string xml = CFPropertyListWriteXML(dictionary);
        bytes.assign(xml.begin(), xml.end());
    }
    CFRelease(classInfo);
    return bytes;
}

std::vector<uint8_t> QV_AU_View_Interface::getHostPresetData() {
    const ModulePresetList* presets = findModulePresetList("Presets");
    // Without a "Presets" list the export still happens, with an empty name.
    return getNativePresetData(presets ? presets->getCurrentPresetName() : std::string());
}
