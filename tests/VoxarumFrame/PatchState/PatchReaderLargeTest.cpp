// The product-sized synthetic patch written and read back.
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/PatchState/PatchReaderSupport.h"
#include "VoxarumFrame/Parameters/QV_ParamKeyWords.h"
#include "bench/VoxarumFrame/PatchState/SyntheticPatch.h"

namespace PatchReaderLargeTests {

TEST(PatchReaderLargeTest, ProductSizedPatchRoundTrips) {
    SyntheticPatch patch;
    ParamKeyWords keywords{&patch.core, &patch.host};
    patch.core.keywords = &keywords;
    patch.host.core = &patch.core;
    QV_PatchTextReader reader{&patch.core, &patch.host, &patch.state};
    // The copy is taken before the loop below sets each value to -1, so a parameter that the
    // reader leaves out shows up as a mismatch.
    std::vector<float> saved = patch.core.values;
    int32_t length = 0;
    const char* written = patch.state.getStateInfo(&length, 1, nullptr);
    std::string text(written, size_t(length));
    for (float& value : patch.core.values) value = -1;
    reader.setStateInfo(text.c_str(), length, 0);
    for (size_t id = 0; id < saved.size(); ++id) {
        // A binary parameter's line carries a chunk number and not its value, so the bytes applied
        // to the core are compared with the host's.
        if (patch.core.table[id].isBinary()) {
            EXPECT_EQ(patch.core.complexApplied[int32_t(id)], patch.host.complex[int32_t(id)]) << id;
            continue;
        }
        // Two decimals are written, so rounding can move a value by 0.005; the rest of the
        // tolerance covers float error.
        EXPECT_NEAR(patch.core.values[id], saved[id], 0.0051f) << id;
    }
}

}  // namespace PatchReaderLargeTests
