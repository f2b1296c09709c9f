/*
 * Loads a short patch text through the fixture and checks the stored Cutoff value.
 */
#include <gtest/gtest.h>

#include "PatchReaderFixture.h"

TEST_F(PatchReaderTest, Builds) { load("#cm=OSC1\nCutoff=3\n"); EXPECT_FLOAT_EQ(core.values[cutoff], 3); }
