// The libFuzzer program of one target, chosen when compiled (VOXARUM_FUZZ_TARGET).
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTargets.h"

namespace {
const FuzzTargets::Target& chosen() {
    // The lookup runs on the first call only; later inputs reuse the pointer, which stays valid
    // because the target table is static.
    static const FuzzTargets::Target* target = [] {
        const FuzzTargets::Target* found = FuzzTargets::find(VOXARUM_FUZZ_TARGET);
        if (!found) {
            std::fprintf(stderr, "no fuzz target named %s\n", VOXARUM_FUZZ_TARGET);
            std::abort();
        }
        return found;
    }();
    return *target;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzTargets::quietLog();
    // Looking the target up here makes an unknown name end the program before any input is run.
    chosen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chosen().run(data, size);
    return 0;
}
