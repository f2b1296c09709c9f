#pragma once
// The view factory the audio unit names in its view property: hosts ask it for the editor of a unit.
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/ausdk/AUTypes.h"

class QV_LinuxView;

class QV_Pindra3_CocoaViewFactoryKRL1 {
public:
    static constexpr float kViewSize = 480.0f;

    uint32_t interfaceVersion() const { return 0; }
    std::string description() const { return "vost Cocoa View"; }
    // A view of 480 x 480 whatever size the host asks; the editor then takes the size its GUI gives. parent: the
    // host's X11 window, 0 for an offscreen host.
    std::unique_ptr<QV_LinuxView> uiViewForAudioUnit(AudioUnit unit, float width, float height, uint64_t parent = 0);
};
