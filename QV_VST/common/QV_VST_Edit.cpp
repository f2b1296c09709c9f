/*
 * Exchanges NKS data between the VST 2 plug-in and its host in both directions. Outward,
 * audioManCallback turns engine events into key-mask, key-colour or controller-assignment
 * messages, which all leave through sendToNks and are dropped when the host does not announce
 * support. Inward, vendorSpecific answers the host's property requests from fixed values and logs
 * what the host sets. Two pieces of state outlast a call: the copy of the last key mask, against
 * which changes are found, and the buffer with the last assignments sent.
 */
#include "QV_VST/common/QV_VST_Edit.h"

#include <cstring>
#include <exception>
#include <sstream>
#include <string>

#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "QV_VST/common/QV_VST_Editor.h"
#include "VoxarumFrame/Midi/QV_ControllerLayout.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr uint32_t kKeyColoursChanged = 4;
constexpr uint32_t kControllerLayoutChanged = 5;
constexpr uint32_t kKeyMaskChanged = 7;

// A request code fills the upper 16 bits of the index and leaves the lower 16 for the property:
// asking for property 13 arrives as 0x4E49000D.
constexpr uint32_t kRequestInfo = 0x4E690000;
constexpr uint32_t kRequestGet = 0x4E490000;
constexpr uint32_t kRequestSet = 0x6E690000;

constexpr uint32_t kPropertyApiVersion = 12;
constexpr uint32_t kPropertyViewMode = 13;
constexpr uint32_t kPropertyFlag = 28;
constexpr uint32_t kPropertyNksVersion = 32;
constexpr uint32_t kPropertyAssignmentsChanged = 34;

constexpr const char* kVendorCallbacks = "NIMKPIVendorSpecificCallbacks";

// Copied byte for byte into the host's memory, so the field order and 32-bit widths are part of
// the exchange. The size is the number of bytes a get request writes for the property.
struct PropertyInfo {
    int32_t size;
    int32_t writable;
};

}  // namespace

QV_VST_Edit::QV_VST_Edit(Vst2::HostCallback host, uint32_t productCode) : QV_VST_base(host, productCode) {}

QV_VST_Edit::~QV_VST_Edit() {
    if (nksAssignmentData) QV_FREE(nksAssignmentData);
    nksAssignmentData = nullptr;
}

QV_VST_Edit* QV_VST_Edit::createEffect(Vst2::HostCallback host) {
    auto* effect = new QV_VST_Edit(host, Pindra3_AudioMan::kProductCode);
    effect->setEditor(new QV_VST_Editor(effect));
    return effect;
}

intptr_t QV_VST_Edit::dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Only this one string is answered here; other capability questions, and one with a null
    // pointer, go to the base class.
    if (opcode == Vst2::effCanDo && ptr && std::strcmp(static_cast<const char*>(ptr), "NKSCallbacks") == 0) {
        QV_STD::printMessage("nks::vse::effect_can_nks_string()");
        return 1;
    }
    return QV_VST_base::dispatcher(opcode, index, value, ptr, opt);
}

bool QV_VST_Edit::sendToNks(int32_t index, const void* bytes, int32_t length) {
    // Support is asked for before each message. A true result means that the host was called, not
    // that it accepted the data.
    if (canHostDo(kVendorCallbacks) == 0) return false;
    callHost(Vst2::audioMasterVendorSpecific, index, length, const_cast<void*>(bytes));
    return true;
}

void QV_VST_Edit::audioManCallback(uint32_t type, uint32_t index) {
    QV_VST_base::audioManCallback(type, index);
    // The senders below use audioMan unchecked, so this test has to come before them.
    if (!audioMan) return;
    switch (type) {
        case kKeyMaskChanged: sendKeyMaskChanges(); break;
        case kKeyColoursChanged: sendKeyColours(int32_t(index)); break;
        case kControllerLayoutChanged: sendControllerAssignments(); break;
        default: break;
    }
}

void QV_VST_Edit::sendKeyMaskChanges() {
    if (keyMaskParameterId < 1) return;
    const auto* mask = static_cast<const uint8_t*>(audioMan->getParameterValueComplex(keyMaskParameterId));
    if (!mask) return;
    // The mask holds one bit per key, 16 bytes for 128 keys. The XOR leaves only the bits that
    // differ from the last copy: bit 4 of byte 7 is reported as key 7 * 8 + 4 = 60, with 127 when
    // set and 0 when cleared.
    for (int byte = 0; byte < 16; ++byte) {
        const uint8_t changed = uint8_t(mask[byte] ^ keyMaskCopy[byte]);
        for (int bit = 0; bit < 8; ++bit) {
            if (!(changed & (1u << bit))) continue;
            const uint8_t record[2] = {uint8_t(byte * 8 + bit), uint8_t((mask[byte] & (1u << bit)) ? 127 : 0)};
            sendToNks(kKeyMaskIndex, record, 2);
        }
        // Updated only after the byte's bits are compared, so that the next call reports just the
        // later changes.
        keyMaskCopy[byte] = mask[byte];
    }
}

void QV_VST_Edit::sendKeyColours(int32_t amount) {
    for (int key = 0; key < 128; ++key) {
        // Scales a percentage to 0 to 15 by integer division, the same for every key: 50 gives 750
        // / 100 = 7, and 100 gives 15.
        const uint8_t record[2] = {uint8_t(key), uint8_t(amount * 15 / 100)};
        sendToNks(kKeyColourIndex, record, 2);
    }
}

void QV_VST_Edit::sendControllerAssignments() {
    QV_IAudioPreferenceStore::Item autoMap;
    if (!audioMan->getPreference("NKS Auto Map", &autoMap) || autoMap.value != "YES" || !getEditor()) return;
    std::vector<QV_ControllerLayoutPage> layout;  // the product lays out no controller pages
    ControllerAssignmentChunk chunk;
    chunk.createFromLayout(layout);
    std::ostringstream stream;
    // The chunk is written in full before the old buffer is touched, so a failure sends nothing
    // and leaves the previous data in place.
    try {
        chunk.write(stream);
    } catch (const std::exception& failure) {
        QV_STD::printMessage("ERROR: NKS controller assignments - %s", failure.what());
        return;
    }
    const std::string bytes = stream.str();
    if (nksAssignmentData) QV_FREE(nksAssignmentData);
    // Held in a member, so the bytes outlive the call, until the next send or the destructor frees
    // them. An empty chunk still gets a one-byte allocation but is sent with length 0.
    nksAssignmentData = static_cast<uint8_t*>(QV_ALLOCATE(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::memcpy(nksAssignmentData, bytes.data(), bytes.size());
    sendToNks(kControllerAssignmentIndex, nksAssignmentData, int32_t(bytes.size()));
}

intptr_t QV_VST_Edit::vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) {
    const uint32_t request = uint32_t(index) & 0xFFFF0000u;
    const uint32_t property = uint32_t(index) & 0xFFFFu;
    if (request == kRequestInfo) {
        QV_STD::printMessage("nks::vse::PROPERTY_INFO");
        PropertyInfo info{};
        switch (property) {
            case kPropertyApiVersion: info = {4, 0}; break;
            case kPropertyViewMode: info = {4, 1}; break;
            case kPropertyFlag: info = {1, 0}; break;
            case kPropertyNksVersion: info = {8, 1}; break;
            default: return 0;
        }
        // With a null pointer the property is still confirmed, just without its details; a get
        // request without a buffer is refused instead.
        if (ptr) std::memcpy(ptr, &info, sizeof info);
        return 1;
    }
    if (request == kRequestGet) {
        QV_STD::printMessage("nks::vse::PROPERTY_GET");
        if (property != kPropertyApiVersion && property != kPropertyViewMode && property != kPropertyFlag &&
            property != kPropertyNksVersion)
            return 0;
        if (!ptr) return 0;
        if (property == kPropertyApiVersion) {
            const int32_t v = 3;
            // Each branch writes exactly the size that the info request reports (4, 4, 1 or 8
            // bytes), so the host's buffer must have that much room.
            std::memcpy(ptr, &v, sizeof v);
        } else if (property == kPropertyViewMode) {
            const int32_t v = 0;
            std::memcpy(ptr, &v, sizeof v);
        } else if (property == kPropertyFlag) {
            *static_cast<uint8_t*>(ptr) = 1;
        } else {
            const int64_t v = 2;
            std::memcpy(ptr, &v, sizeof v);
        }
        return 1;
    }
    if (request == kRequestSet) {
        QV_STD::printMessage("nks::vse::PROPERTY_SET");
        // For this property and the NKS version, value has to equal the property's byte size,
        // otherwise the request is answered with 0.
        if (property == kPropertyViewMode && value == 4) {
            const int32_t mode = ptr ? *static_cast<const int32_t*>(ptr) : 0;
            QV_STD::printMessage("Set the plugin to %s view", mode == 2 ? "compact" : mode == 1 ? "big" : "not embedded");
            return 1;
        }
        if (property == kPropertyNksVersion && value == 8) {
            // Stays 0 when the host passes no data; the log shows only the lower 32 bits.
            int64_t version = 0;
            if (ptr) std::memcpy(&version, ptr, sizeof version);
            QV_STD::printMessage("Current nks version of the host is: %d", int32_t(version));
            return 1;
        }
        if (property == kPropertyAssignmentsChanged) {
            if (value != 0) QV_STD::printMessage("nks::vse::CONTROLLER_ASSIGNMENTS_CHANGED %d", int32_t(value));
            return 1;
        }
        return 0;
    }
    return 0;
}
