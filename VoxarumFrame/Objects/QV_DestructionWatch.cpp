/*
 * Forwards each destruction notice to one process-wide hook, or drops it when none is set.
 */
#include "VoxarumFrame/Objects/QV_DestructionWatch.h"

namespace QV_DestructionWatch {
namespace {
Hook gHook = nullptr;
}  // namespace

void setHook(Hook hook) { gHook = hook; }

void notify(const void* object) {
    if (gHook) gHook(object);
}

}  // namespace QV_DestructionWatch
