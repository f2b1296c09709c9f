// The exported component factories hosts look up by name.
#include "Platform/ausdk/AudioToolbox.h"
#include "QV_AudioUnit/VoxarumAU.h"
#include "QV_AudioUnit/VoxarumMD.h"

extern "C" __attribute__((visibility("default"))) void* VoxarumMDFactory() {
    return ausdk::AUPlugInFactory<VoxarumMD>::Factory();
}

extern "C" __attribute__((visibility("default"))) void* VoxarumAUFactory() {
    return ausdk::AUPlugInFactory<VoxarumAU>::Factory();
}
