/*
 * Collects assertion reports in one process-wide list guarded by one mutex.
 */
#include "Platform/aax/AAX_HostServices.h"

#include <mutex>

namespace {

std::mutex& reportsLock() {
    // Built on first use, so Assert also works during static initialisation of other files.
    static std::mutex lock;
    return lock;
}

std::vector<AAX_AssertionReport>& reports() {
    static std::vector<AAX_AssertionReport> list;
    return list;
}

}  // namespace

void AAX_HostServices::Assert(const char* source, int line, const char* condition) {
    std::lock_guard<std::mutex> guard(reportsLock());
    reports().push_back({source ? source : "", line, condition ? condition : ""});
}

std::vector<AAX_AssertionReport> AAX_HostServices::TakeAssertions() {
    std::lock_guard<std::mutex> guard(reportsLock());
    std::vector<AAX_AssertionReport> taken;
    // Swapping with an empty list takes and clears the reports under one lock.
    taken.swap(reports());
    return taken;
}
