/*
 * Connects the message ring to the editor and to the modules. An incoming text enters through
 * setParameterComplex and goes on to deliver, which parses it, serves the named object kinds with
 * one broadcast and then looks up the remaining names one by one. Outgoing texts take the other
 * way: post stores them in the ring and getParameterData hands them out in order. While a delivery
 * runs, the current subject and payload can be read through the getters.
 */
#include "VoxarumFrame/Events/QV_InterComObject.h"

#include <cstring>
#include <vector>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Preferences/QV_IAudioPreferenceStore.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Shared templates; every object keeps its own copies with the maxima of its ring.
const QV_ParameterInfo& messageTemplate() {
    static const QV_ParameterInfo record = QV_ParameterInfo::fromRow(
        {"iMSG", "intercom MSG", QV_ParamStyle::k_text, 0, 1, 1,
         QV_ParamFlag::k_hiddenNotify | QV_ParamFlag::k_reservedBit12 | QV_ParamFlag::k_rawBytes});
    return record;
}

const QV_ParameterInfo& transmitTemplate() {
    static const QV_ParameterInfo record = QV_ParameterInfo::fromRow(
        {"iMSGt", "MSG transmit", QV_ParamStyle::k_text, 0, 1, 1,
         QV_ParamFlag::k_hiddenNotify | QV_ParamFlag::k_rawBytes});
    return record;
}

const QV_ParameterInfo& queuedTemplate() {
    static const QV_ParameterInfo record =
        QV_ParameterInfo::fromRow({"MSGqd", "messages queued", QV_ParamStyle::k_meter, 0, 100, 0});
    return record;
}

}  // namespace

const char* const QV_InterComObject::kObjectKindNames[kObjectKinds] = {
    "AudioMan",   "AudioObject", "AudioCircuit", "AudioMetaProcess", "AudioModulator", "AudioMixer",
    "AudioEffect", "AudioProxy", "ViewMan",      "ViewObject",       "ViewControl",    "ViewGraphic",
    "ViewColour", "ViewSurface", "ViewFilter",   "ViewSceneObject",
};

QV_InterComObject::QV_InterComObject(QV_AudioMan* audioMan, const char* name, int32_t slotCount, int32_t slotSize)
    : QV_AudioObject(audioMan, name), QV_InterComRing(slotCount, slotSize), owner(audioMan) {
    setLayout(0x108, 3, 0, 0, 0);
    records[0] = messageTemplate();
    records[1] = transmitTemplate();
    records[2] = queuedTemplate();
    // The ring may have raised the requested sizes, so the maxima come from the members, not from
    // the parameters of the same name: a requested slot size of 8 becomes 16 and gives 15.
    records[0].maxValue = float(this->slotSize - 1);
    records[1].maxValue = float(this->slotSize - 1);
    records[2].maxValue = float(this->slotCount);
}

QV_ParameterInfo* QV_InterComObject::getParameterInfo(int32_t index) {
    return index >= 0 && index < 3 ? &records[index] : nullptr;
}

void* QV_InterComObject::getParameterPointer(int32_t index) { return index == 2 ? &pendingCount : nullptr; }

void* QV_InterComObject::getParameterData(int32_t index) {
    return index == 1 ? const_cast<char*>(take()) : nullptr;
}

void QV_InterComObject::setParameterComplex(int32_t index, const void* data, int32_t length) {
    if (index != 0 || !data) return;
    // A length that is zero, negative or beyond the slot size falls back to slotSize: with
    // 512-byte slots, 20 stays 20 and 600 becomes 512.
    int32_t limit = length > 0 && length < slotSize ? length : slotSize;
    deliver(static_cast<const char*>(data), limit);
}

void QV_InterComObject::post(const char* addressees, const char* subject, const char* payload) {
    // The qualified name picks the ring's function; a plain call would enter this override again
    // without end.
    QV_InterComRing::post(addressees, subject, payload);
}

int QV_InterComObject::sendToRegistry(uint32_t mask, uint32_t type, int32_t argument, void* data) {
    return QV_AudioObject::sendToRegistry(mask, type, argument, data);
}

void QV_InterComObject::deliver(const char* text, int32_t maxLength) {
    AddresseeSlots addressees;
    char subject[QV_InterComRing::kNameSize];
    // As large as the biggest limit setParameterComplex passes, which parseMessage needs to hold
    // the payload and its zero.
    std::vector<char> payload(static_cast<size_t>(slotSize));
    int count = parseMessage(addressees, subject, payload.data(), text, maxLength);
    // Set before the broadcast, because that call carries no text and receivers have to fetch it
    // through the getters.
    currentSubject = subject;
    currentPayload = payload.data();

    uint32_t mask = 0;
    bool isKind[kMaxAddressees] = {};
    // Each name that matches a kind sets that kind's bit, so "AudioMan,ViewMan" sets bits 0 and 8
    // and gives the mask 0x101. Naming a kind twice changes nothing.
    for (int i = 0; i < count; ++i)
        for (int kind = 0; kind < kObjectKinds; ++kind)
            if (std::strcmp(addressees[i], kObjectKindNames[kind]) == 0) {
                mask |= 1u << kind;
                isKind[i] = true;
            }
    if (mask) sendToRegistry(mask, QV_Message_InterCom, 0, nullptr);

    for (int i = 0; i < count; ++i) {
        if (isKind[i]) continue;
        // Modules are searched first, so one that is itself named "Preferences" receives the
        // message instead of the preference store.
        if (QV_AudioObject* module = owner ? owner->findModuleByName(addressees[i]) : nullptr) {
            module->receiveInterComMessage(subject, payload.data());
            continue;
        }
        QV_InstanceRec* record = owner ? owner->getInstanceRecord() : nullptr;
        if (std::strcmp(addressees[i], "Preferences") == 0 && record && record->preferences) {
            record->preferences->receiveCom(subject, payload.data(), this, owner->parameterProvider());
            continue;
        }
        QV_STD::printMessage("QV_InterComObject::setParameterComplex addressee not found for name: \"%s\"",
                             addressees[i]);
    }
    // Both pointers lead to buffers of this call and must not outlast it.
    currentSubject = nullptr;
    currentPayload = nullptr;
}
