// The expression code writer: operand order, precedence levels, prefixes, postfixes and typing.
#include <gtest/gtest.h>

#include "tests/VoxarumFrame/Scripts/ScriptTestSupport.h"

namespace ScriptWriterTests {

namespace {
// Instructions of one opcode written by the last section.
int countOpcode(const QV_MachineCompiler& m, int from, uint8_t opcode, int32_t* operand = nullptr) {
    // Counting starts at from, so code of earlier sections is left out. With several matches
    // operand receives the value of the last one; with none it is not written.
    int found = 0;
    for (int k = from; k < m.codeLength(); ++k) {
        if (m.code()[k].opcode != opcode) continue;
        ++found;
        if (operand != nullptr) *operand = m.code()[k].operand.i;
    }
    return found;
}
}  // namespace

// The expression takes the value from before the step, and the step is still stored: j is 1 * 10
// while i ends at 0.
TEST(ScriptWriter, PostfixUsesTheOldValue) {
    ScriptRun run;
    run.section("float y = 4; float x = y++; int i = 1; int j; j = i-- * 10;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("x"), 4.0f);
    EXPECT_FLOAT_EQ(run.floatValue("y"), 5.0f);
    EXPECT_EQ(run.intValue("j"), 10);
    EXPECT_EQ(run.intValue("i"), 0);
}

TEST(ScriptWriter, PrefixesOnConstantsFoldIntoOneLoad) {
    ScriptRun run;
    run.section("float x; ?>");
    // Taken after the declaration has been compiled, so that only the code for "x = -5;" is
    // counted.
    const int from = run.machine.codeLength();
    run.section("x = -5;", 2);
    int32_t operand = 0;
    EXPECT_EQ(countOpcode(run.machine, from, QV_Script::kLoadIImmediate, &operand), 1);
    EXPECT_EQ(operand, -5);
    EXPECT_FLOAT_EQ(run.floatValue("x"), -5.0f);
    const int next = run.machine.codeLength();
    // The blank in "- -3" keeps the two signs from being read as "--".
    run.section("int n = !0; int m = - -3; int k = ++2;", 3);
    // No "not" instruction may be written, since !0 is worked out during compilation.
    EXPECT_EQ(countOpcode(run.machine, next, QV_Script::kNot), 0);
    EXPECT_EQ(run.intValue("n"), 1);
    EXPECT_EQ(run.intValue("m"), 3);
    EXPECT_EQ(run.intValue("k"), 3);
}

TEST(ScriptWriter, PrefixesOnVariablesAreWrittenAndStepsStored) {
    ScriptRun run;
    // y goes from 2 to 3 with ++y, which x and z see as 3 and -3, and back to 2 with --y, so w is
    // 4. The steps have to be stored in y for this to hold. In the last two, the minus applies to
    // a whole bracket and to a call result.
    run.section("float y = 2; float x = ++y; float z = -y; int i; int n = !i; float w = --y * 2;"
                "float r = -(1 + 2); float s = -sin(0.5) * 2;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("x"), 3.0f);
    EXPECT_FLOAT_EQ(run.floatValue("z"), -3.0f);
    EXPECT_EQ(run.intValue("n"), 1);
    EXPECT_FLOAT_EQ(run.floatValue("w"), 4.0f);
    EXPECT_FLOAT_EQ(run.floatValue("y"), 2.0f);
    EXPECT_FLOAT_EQ(run.floatValue("r"), -3.0f);
    EXPECT_NEAR(run.floatValue("s"), -0.958851f, 1e-5);
}

// Differs from C: in "a = b = c" only the leftmost variable is stored. a becomes 3, while b keeps
// its 2.
TEST(ScriptWriter, ChainedAssignmentReducesOnTheLeftmost) {
    ScriptRun run;
    run.section("float a = 1; float b = 2; float c = 3; a = b = c;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("a"), 3.0f);
    EXPECT_FLOAT_EQ(run.floatValue("b"), 2.0f);
}

// The index 2 is loaded before the rest of the chain is worked out and must still be there for the
// store. A lost index could send the 3 to element 0, which is therefore checked too.
TEST(ScriptWriter, ChainedAssignmentToAnElementKeepsItsIndex) {
    ScriptRun run;
    run.section("float arr[4]; int i = 2; float b; float c = 3; arr[i] = b = c;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    int32_t count = 0;
    const float* elements = run.machine.floatArray(0, &count);
    EXPECT_FLOAT_EQ(elements[2], 3.0f);
    EXPECT_FLOAT_EQ(elements[0], 0.0f);
}

// The left operand decides the type: 7 / 2 is an int division giving 3, even though f is a float,
// while 7.0 / 2 gives 3.5.
TEST(ScriptWriter, TypingFollowsTheLeftOperand) {
    ScriptRun run;
    run.section("int i = 2.7; float f = 7 / 2; float g = 7.0 / 2; int h = 1.5 + 1.5; float x = 1 + 2 * 3 - 4;"
                "float a = 1; float b = 2; float c = 1; int k = a < b == c; int l = 9 - 3 - 2;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_EQ(run.intValue("i"), 2);
    EXPECT_FLOAT_EQ(run.floatValue("f"), 3.0f);
    EXPECT_FLOAT_EQ(run.floatValue("g"), 3.5f);
    EXPECT_EQ(run.intValue("h"), 3);
    EXPECT_FLOAT_EQ(run.floatValue("x"), 3.0f);
    // Worked from left to right: 1 < 2 gives 1, and 1 == 1 gives 1. Taking b == c first would give
    // 0, and 1 < 0 is false.
    EXPECT_EQ(run.intValue("k"), 1);
    // 9 - 3 - 2 is 4 from the left; from the right it would be 8.
    EXPECT_EQ(run.intValue("l"), 4);
    EXPECT_TRUE(run.log.contains("type cast!"));
}

TEST(ScriptWriter, CompoundAssignmentsStoreBack) {
    ScriptRun run;
    // x goes through 12, 11 and 33 to 3, so each step depends on the one before having been
    // stored. n stays an int, so 7 / 2 leaves 3.
    run.section("float x = 10; x += 2; x -= 1; x *= 3; x /= 11; int n = 7; n /= 2;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("x"), 3.0f);
    EXPECT_EQ(run.intValue("n"), 3);
}

TEST(ScriptWriter, LogsTheExampleStatement) {
    ScriptRun run;
    run.section("float a; float b = 1; float c = 2; ?>");
    run.log.clear();
    const int from = run.machine.codeLength();
    run.section("a = b + c * 2;", 4);
    EXPECT_FLOAT_EQ(run.floatValue("a"), 5.0f);
    // The order shows the precedence at work: b, c and the constant 2 are loaded first, then the
    // product is formed before the sum, 1 + 2 * 2 = 5. Changes to the order in which the writer
    // emits code will show up here.
    const char* expected[] = {"Load f", "Load f", "Load #i", "f*i", "f+f", "f = f", "Store f", "end of line"};
    ASSERT_EQ(run.machine.codeLength() - from, 9);  // and the "end of line" that closes the section
    for (int k = 0; k < 8; ++k) EXPECT_STREQ(kScriptInstructions[run.machine.code()[from + k].opcode].name, expected[k]);
    EXPECT_TRUE(run.log.contains("Writing Line 4 from 0 to 3 \t\t f_ix=0, i_ix=0\n")) << run.log.text();
}

}  // namespace ScriptWriterTests
