/*
 * Keeps the addresses of registered EQ descriptions in one mutex-guarded list; a lookup compares
 * addresses and never dereferences them.
 */
#include "VoxarumFrame/Parameters/QV_EqDescription.h"

#include <algorithm>
#include <mutex>

namespace QV_EqDescriptionRegistry {
namespace {
std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}
// Built on first use, so registration during static initialisation finds it ready; callers hold
// registryLock around each access.
std::vector<const EqDescription*>& live() {
    static std::vector<const EqDescription*> list;
    return list;
}
}  // namespace

void add(const EqDescription* description) {
    if (!description) return;
    std::lock_guard<std::mutex> guard(registryLock());
    // An address is entered once however often it is added, so one remove ends it.
    if (std::find(live().begin(), live().end(), description) == live().end()) live().push_back(description);
}

void remove(const EqDescription* description) {
    std::lock_guard<std::mutex> guard(registryLock());
    live().erase(std::remove(live().begin(), live().end(), description), live().end());
}

bool contains(const void* address) {
    if (!address) return false;
    std::lock_guard<std::mutex> guard(registryLock());
    return std::find(live().begin(), live().end(), static_cast<const EqDescription*>(address)) != live().end();
}

}  // namespace QV_EqDescriptionRegistry
