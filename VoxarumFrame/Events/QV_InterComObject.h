#pragma once
// The message object "iCom" of an instance: a module whose three pseudo-parameters let the editor poll the
// message ring ("MSGqd" the pending count, "iMSGt" the next message) and send messages ("iMSG"). Incoming
// messages are delivered at once to whole object kinds, to a module by name, or to the preferences.

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Events/QV_IInterComPort.h"
#include "VoxarumFrame/Events/QV_InterComRing.h"
#include "VoxarumFrame/Events/QV_InterComSource.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

class QV_AudioMan;

class QV_InterComObject : public QV_AudioObject,
                          public QV_InterComRing,
                          public QV_InterComSource,
                          public QV_IInterComPort {
public:
    static constexpr int kObjectKinds = 16;
    // Addressees that name a kind of object, by the bit of that kind's message mask.
    static const char* const kObjectKindNames[kObjectKinds];

    QV_InterComObject(QV_AudioMan* audioMan, const char* name, int32_t slotCount, int32_t slotSize);

    int32_t getStateSize() override { return 0; }
    int32_t getParameterSize() override { return 0; }
    QV_ParameterInfo* getParameterInfo(int32_t index) override;
    void* getParameterPointer(int32_t index) override;
    // Index 1 takes the next message (the caller holds the ring mutex).
    void* getParameterData(int32_t index) override;
    // Index 0 delivers an incoming message text; other indices are ignored.
    void setParameterComplex(int32_t index, const void* data, int32_t length) override;

    const char* getSubject() const { return currentSubject; }
    const char* getPayload() const { return currentPayload; }
    const char* getInterComSubject() const override { return currentSubject; }
    const char* getInterComPayload() const override { return currentPayload; }

    void post(const char* addressees, const char* subject, const char* payload) override;
    int sendToRegistry(uint32_t mask, uint32_t type, int32_t argument, void* data) override;

private:
    void deliver(const char* text, int32_t maxLength);

    QV_AudioMan* owner;
    QV_ParameterInfo records[3];
    const char* currentSubject = nullptr;
    const char* currentPayload = nullptr;
};
