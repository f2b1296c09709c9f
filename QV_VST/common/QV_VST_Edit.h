#pragma once
// The plug-in class the entry point creates: the VST 2 plug-in with its editor, and the NKS exchange with
// hosts that announce the vendor-specific callbacks (key-mask changes, key colours, controller assignments).

#include <cstdint>

#include "QV_VST/common/QV_VST_base.h"

class QV_VST_Edit : public QV_VST_base {
public:
    static constexpr int32_t kKeyMaskIndex = 0x4B490013;
    static constexpr int32_t kKeyColourIndex = 0x4B490014;
    static constexpr int32_t kControllerAssignmentIndex = 0x4B490022;

    QV_VST_Edit(Vst2::HostCallback host, uint32_t productCode);
    ~QV_VST_Edit() override;

    // Constructs the plug-in for the host and installs its editor.
    static QV_VST_Edit* createEffect(Vst2::HostCallback host);

    intptr_t dispatcher(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) override;
    intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) override;
    void audioManCallback(uint32_t type, uint32_t index) override;

private:
    // Sends bytes to the host's vendor-specific callback when it still announces support; false otherwise.
    bool sendToNks(int32_t index, const void* bytes, int32_t length);
    void sendKeyMaskChanges();
    void sendKeyColours(int32_t amount);
    void sendControllerAssignments();

    uint8_t* nksAssignmentData = nullptr;  // tracked allocation
};
