/*
 * Ends a platform object through its protected virtual destructor, as a friend.
 */
#include "Platform/CoreFoundation/ObjectRelease.h"

namespace Platform::CoreFoundation {

void release(const void* object) { delete static_cast<const ReleasableObject*>(object); }

}  // namespace Platform::CoreFoundation
