#include "QV_Files/Formats/NKS_KnownValues.h"

#include <atomic>

namespace {
std::atomic<const NKS_KnownValues*> installedValues{nullptr};

bool isNKSVersion(int version) { return version >= 0 && version <= 2; }
}  // namespace

const NKS_KnownValues* NKS_setKnownValues(const NKS_KnownValues* values) {
    return installedValues.exchange(values, std::memory_order_acq_rel);
}

bool NKS_isKnownType(const std::string& type, const std::string& subType, bool isFX, int version) {
    const NKS_KnownValues* values = installedValues.load(std::memory_order_acquire);
    return values && isNKSVersion(version) && values->isKnownType(type, subType, isFX, version);
}

bool NKS_isKnownMode(const std::string& mode, bool isFX, int version) {
    const NKS_KnownValues* values = installedValues.load(std::memory_order_acquire);
    return values && !mode.empty() && isNKSVersion(version) && values->isKnownMode(mode, isFX, version);
}
