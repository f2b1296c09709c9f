// The script machine: instruction semantics, calls, chains and the guards that keep bad code from running away.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "VoxarumFrame/DSP/QV_FastRandom.h"
#include "tests/VoxarumFrame/Scripts/ScriptTestSupport.h"

namespace ScriptMachineTests {

using namespace QV_Script;

// Spot checks of the instruction table. An entry must stand at the index equal to its own opcode,
// because code elsewhere in these tests looks up names by indexing with the opcode.
TEST(ScriptMachine, InstructionTableNamesAndClasses) {
    struct Row {
        int opcode;
        const char* name;
        int kind, typed, precedence;
    };
    const Row rows[] = {
        {0, "end of line", 1, 0, 2},   {6, "branch not equal/false", 0, 0, 2}, {16, "Load Obj I", 1, 0, 3},
        {24, "ix->ix(result(ix))", 1, 0, 13}, {40, "i<-f", 0, 0, 2},       {44, "i*f", 1, 1, 5},
        {52, "i mod f", 1, 1, 5},      {60, "i-f", 1, 1, 6},                    {68, "i >> f", 1, 1, 7},
        {92, "i != f", 1, 1, 8},       {104, "i | f", 1, 1, 9},                 {112, "i || f", 1, 1, 10},
        {120, "i : f", 1, 1, 11},      {124, "i --", 4, 0, 1},                  {128, "i = f", 2, 1, 12},
        {148, "i mod= f", 3, 1, 12},   {156, "i |= f", 3, 1, 12},               {168, "i >>= f", 3, 1, 12},
        {172, "i callObj()", 1, 0, 3}, {173, "done", 0, 0, 0},
    };
    for (const Row& row : rows) {
        const QV_InstructionInfo& info = kScriptInstructions[row.opcode];
        EXPECT_EQ(info.opcode, row.opcode);
        EXPECT_STREQ(info.name, row.name);
        EXPECT_EQ(info.kind, row.kind) << row.name;
        EXPECT_EQ(info.typed, row.typed) << row.name;
        EXPECT_EQ(info.precedence, row.precedence) << row.name;
    }
    // The entry after the last instruction closes the table with -1 in its fields, so the array
    // holds one entry more than kInstructionCount.
    const QV_InstructionInfo& end = kScriptInstructions[kInstructionCount];
    EXPECT_EQ(end.opcode, -1);
    EXPECT_EQ(end.kind, -1);
    EXPECT_EQ(end.typed, -1);
}

// The loop condition is the constant 1, so only the chain limit can end the run. The final count
// is 100001, one more than the limit named in the message.
TEST(ScriptMachine, EndlessLoopStopsAfterTheChainLimit) {
    ScriptRun run;
    run.section("int i; for (i = 0; 1; i++) { }");
    EXPECT_TRUE(run.log.contains("stopped machine after 100000 instruction chains\n")) << run.log.text();
    EXPECT_EQ(run.machine.chainCount(), 100001);
}

// When the limit is hit inside a function, two messages are due: first the function is left, then
// the machine stops.
TEST(ScriptMachine, EndlessLoopInAFunctionReportsTheFunctionFirst) {
    ScriptRun run;
    run.section("float spin(float v) { int j; for (j = 0; 1; j++) { } return v; } ?>");
    run.log.clear();
    run.section("float r = spin(1); float after = 1;");
    const std::string text = run.log.text();
    const size_t function = text.find("returning from function after 100000 instruction chains\n");
    const size_t machine = text.find("stopped machine after 100000 instruction chains\n");
    ASSERT_NE(function, std::string::npos) << text;
    ASSERT_NE(machine, std::string::npos) << text;
    // Both texts were found above, so comparing their positions in the log gives their order.
    EXPECT_LT(function, machine);
    // The variable exists because the section compiled, but its assignment was never run: 0 here,
    // where a missing variable would give -999.
    EXPECT_FLOAT_EQ(run.floatValue("after"), 0.0f);
}

// Covers how values change type and how integer operations round. Division and conversion cut
// towards zero (7 / -2 is -3, -2.7 becomes -2), while the right shift rounds down (-7 >> 1 is -4).
TEST(ScriptMachine, ValuesAndConversions) {
    ScriptRun run;
    run.section("int a = 16777217; int b = a; float z = 0.0; float h = 0.5; int i = 0;"
                "float r1 = !z; float r2 = !h; int r3 = !i; int t = -2.7; int s = 1 << 40; int neg = -7;"
                "int shifted = neg >> 1; int q = 7 / -2; float mixed = 1.5 + 2; int back = 3 + 1.9;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    // 16777217 is 2 to the power 24 plus 1, the first whole number a float cannot hold. Copied by
    // way of a float it would come back as 16777216.
    EXPECT_EQ(run.intValue("b"), 16777217);
    EXPECT_FLOAT_EQ(run.floatValue("r1"), 1.0f);
    // Not on a float tests the value itself: 0.5 counts as true. Cut to an int first it would be 0
    // and the result 1.
    EXPECT_FLOAT_EQ(run.floatValue("r2"), 0.0f);
    EXPECT_EQ(run.intValue("r3"), 1);
    EXPECT_EQ(run.intValue("t"), -2);
    EXPECT_EQ(run.intValue("s"), 256);  // shift counts are taken modulo 32
    EXPECT_EQ(run.intValue("shifted"), -4);
    EXPECT_EQ(run.intValue("q"), -3);
    EXPECT_FLOAT_EQ(run.floatValue("mixed"), 3.5f);
    EXPECT_EQ(run.intValue("back"), 4);
}

// The counters show how often a statement ran. If the first statement of a true branch ran twice,
// n would be 2 and m would be 12.
TEST(ScriptMachine, TrueIfRunsItsFirstStatementOnce) {
    ScriptRun run;
    run.section("int n; if (1) n = n + 1; int m; if (2 > 1) { m = m + 1; m = m + 10; }");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_EQ(run.intValue("n"), 1);
    EXPECT_EQ(run.intValue("m"), 11);
}

// The left operand a waits in a register while keep does its own multiplication, so the call has
// to preserve it. r is 1.5 + 6 + 1.5 = 9 and s is 1.5 * 4.5 * 1.5 = 10.125.
TEST(ScriptMachine, RegistersInUseSurviveACall) {
    ScriptRun run;
    run.section("float keep(float v) { float t = v * 3; return t; } ?>");
    run.section("float a = 1.5; float r = a + keep(2) + a; float s = a * keep(a) * a;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("r"), 9.0f);
    EXPECT_FLOAT_EQ(run.floatValue("s"), 10.125f);
}

// Neither function has a return statement, so leaving the last block must lead to the end of the
// function and back to the caller.
TEST(ScriptMachine, FunctionEndingWithIfOrForReturnsToItsCaller) {
    ScriptRun run;
    run.section("float count; float g(float v) { float w = v; if (v > 0) { w = 5; } } count = count + 1; ?>");
    run.section("float r = g(1); float k(float v) { int i; for (i = 0; i < 3; i++) { v = v + 1; } } ?>", 2);
    run.section("float u = k(1); float after = 7;", 3);
    ASSERT_TRUE(run.compiled()) << run.log.text();
    // The statement that raises count follows g in the code and runs once with its own section. If
    // g(1) ran on past its end, count would be 2.
    EXPECT_FLOAT_EQ(run.floatValue("count"), 1.0f);
    // With no return, the last value assigned, w = 5, is the result.
    EXPECT_FLOAT_EQ(run.floatValue("r"), 5.0f);
    EXPECT_FLOAT_EQ(run.floatValue("after"), 7.0f);
}

// Every level of down uses the same argument variable v. The calls go from 3 to 0, and each must
// put back the caller's v on its way out; otherwise the closing "v;" of the outermost level would
// see 0 instead of 3.
TEST(ScriptMachine, ArgumentVariablesAreRestoredAfterACall) {
    ScriptRun run;
    run.section("float down(float v) { if (v > 0) { down(v - 1); } v; } ?>");
    run.section("float r = down(3);");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("r"), 3.0f);
}

TEST(ScriptMachine, ArrayAccessOutsideTheArrayReadsZeroAndWritesNothing) {
    ScriptRun run;
    // r starts at 9 so that the 0 found later can only come from reading arr[10]. The writes to
    // arr[10] and arr[-1] are dropped without an error, and the run goes on.
    run.section("float arr[10]; int k; float r = 9; arr[9] = 4; arr[10] = 5; arr[-1] = 6; r = arr[10]; k = 9;"
                "float last = arr[k]; int list[3] = {7, 8}; int second = list[1];");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("r"), 0.0f);
    EXPECT_FLOAT_EQ(run.floatValue("last"), 4.0f);
    EXPECT_EQ(run.intValue("second"), 8);
    int32_t count = 0;
    const float* elements = run.machine.floatArray(0, &count);
    // Asserted rather than expected, since the next line reads element 9.
    ASSERT_EQ(count, 10);
    EXPECT_FLOAT_EQ(elements[9], 4.0f);
}

TEST(ScriptMachine, BuiltIns) {
    // Puts the shared generator back to its start state, without which the value of u could not be
    // predicted.
    QV_FastRandom::reset();
    ScriptRun run;
    // The order of the two rand calls matters to the last check: rand(1, 1) takes the first draw
    // and rand(0, 1) the second.
    run.section("float c1 = clamp(5, 2); float c2 = clamp(-5, 2); float q = sqrt(-4); float r = rand(1, 1);"
                "float p = pow2(3); float l = log2(8); float m = max(2, 7) + min(2, 7); float u = rand(0, 1);"
                "float t = paramTest(1.5, 2, 3.25, 4, 5, 6.5);");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("c1"), 2.0f);
    // The second argument of clamp limits both sides, so clamp(-5, 2) gives -2.
    EXPECT_FLOAT_EQ(run.floatValue("c2"), -2.0f);
    // The root of a negative number is 0 here, not NaN.
    EXPECT_FLOAT_EQ(run.floatValue("q"), 0.0f);
    EXPECT_FLOAT_EQ(run.floatValue("r"), 1.0f);
    EXPECT_FLOAT_EQ(run.floatValue("p"), 8.0f);
    EXPECT_NEAR(run.floatValue("l"), 3.0f, 1e-5);
    EXPECT_FLOAT_EQ(run.floatValue("m"), 9.0f);
    // paramTest returns its first argument and logs all six, which shows that mixed float and int
    // arguments arrive in order.
    EXPECT_FLOAT_EQ(run.floatValue("t"), 1.5f);
    EXPECT_TRUE(run.log.contains("paramTest( 1.50, 2, 3.25, 4, 5, 6.50 )\n")) << run.log.text();
    // The second draw of the shared generator from its start state.
    QV_FastRandom::Words words;
    // Skips the draw used up by rand(1, 1), which takes one even though its result is fixed.
    QV_FastRandom::step(words);
    EXPECT_FLOAT_EQ(run.floatValue("u"), QV_FastRandom::toUnit(QV_FastRandom::step(words)));
}

// Starting from zero words, step number n gives n * 859219139 plus the previous result XORed with
// 574767, in unsigned arithmetic. The first step has 0 as its previous result, the second has
// 859219139 + 574767.
TEST(ScriptMachine, FastRandomStepsAsSpecified) {
    QV_FastRandom::Words words;
    EXPECT_EQ(QV_FastRandom::step(words), 859219139u + (0u ^ 574767u));
    const uint32_t a = 2u * 859219139u;
    EXPECT_EQ(QV_FastRandom::step(words), a + ((859219139u + 574767u) ^ 574767u));
    // The largest word is the critical one: converted to float it rounds up to 2 to the power 32,
    // and a plain division by that would give exactly 1.
    const float u = QV_FastRandom::toUnit(0xFFFFFFFFu);
    EXPECT_GE(u, 0.0f);
    EXPECT_LT(u, 1.0f);
}

TEST(ScriptMachine, ObjectPropertiesGoThroughTheirAccessors) {
    ScriptRun run;
    run.keywords.engine.values["Osc.Voices"] = 6;
    // The fake accessors form this key from the path, with "@" in place of the index, and the
    // first index slot after "#". The value must be set before the section runs, as the script
    // reads it.
    run.keywords.engine.values["Mod@.Level#2"] = 0.25f;
    run.section("Osc.Gain = 0.5; int v = Osc.Voices; int i = 2; float level = Mod[i].Level; Mod[i + 1].Level = 4;"
                "Osc.Voices++; float mixed = Osc.mix(1.5, 2, 3); Mod[65538].Level = 9;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.keywords.engine.values["Osc.Gain"], 0.5f);
    // v was read before the "++" that takes Osc.Voices from 6 to 7.
    EXPECT_EQ(run.intValue("v"), 6);
    EXPECT_FLOAT_EQ(run.floatValue("level"), 0.25f);
    EXPECT_FLOAT_EQ(run.keywords.engine.values["Mod@.Level#3"], 4.0f);
    EXPECT_FLOAT_EQ(run.keywords.engine.values["Osc.Voices"], 7.0f);
    // Osc.mix is first + second * third, so 1.5 + 2 * 3.
    EXPECT_FLOAT_EQ(run.floatValue("mixed"), 7.5f);
    // 65538 - 65536 = 2, so the last write lands on the element that level was read from earlier
    // in the section.
    EXPECT_FLOAT_EQ(run.keywords.engine.values["Mod@.Level#2"], 9.0f);  // index slots keep the low 16 bits
    EXPECT_TRUE(run.log.contains("exectuting inst_objectFunc f: "));
}

// In C++ these integer cases are undefined, and some processors trap on them, so the machine has
// to settle each one. Division by zero gives 0; the results that do not fit, such as -2147483648 /
// -1 or 3000000000.0 as an int, give INT32_MIN.
TEST(ScriptMachine, IntegerTrapsHaveDefinedResults) {
    ScriptRun run;
    run.section("int a = 5; int z; int q = a / z; int low = -2147483648; int r = low / -1; float f = 5;"
                "f /= z; int big = 3000000000.0; int w = 2147483647 + 1;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_EQ(run.intValue("q"), 0);
    EXPECT_EQ(run.intValue("r"), INT32_MIN);
    // The left operand is a float, so this is a float division by zero and gives infinity instead
    // of the 0 of the int case.
    EXPECT_TRUE(std::isinf(run.floatValue("f")));
    EXPECT_EQ(run.intValue("big"), INT32_MIN);
    EXPECT_EQ(run.intValue("w"), INT32_MIN);
}

// The families that the text syntax cannot reach, run from hand-written code.
TEST(ScriptMachine, UnreachableFamiliesRunAsListed) {
    ScriptRun run;
    QV_MachineCompiler& m = run.machine;
    int32_t* i = m.intRegisters();
    float* f = m.floatRegisters();
    struct Case {
        uint8_t opcode;
        int32_t left, right, expected;
    };
    // In these families the base opcode works on two floats and the next one on two ints, hence
    // the "+ 1".
    const Case cases[] = {
        {49 + 1, -7, 2, -1},          // mod takes the sign of the dividend
        {49 + 1, 7, 0, 0},            // by zero
        {49 + 1, INT32_MIN, -1, 0},   // the trapping case of the hardware
        {45 + 1, INT32_MIN, -1, INT32_MIN},
        {93 + 1, 12, 10, 8},          // &
        {97 + 1, 12, 10, 6},          // ^
        {101 + 1, 12, 10, 14},        // |
        {105 + 1, 3, 0, 0},           // &&
        {109 + 1, 3, 0, 1},           // ||
        {34, 0, 0, -1},               // ~i
    };
    for (const Case& c : cases) {
        // Code is only ever appended, so each case notes where its own instructions begin and runs
        // from there.
        const int start = m.codeLength();
        i[1] = c.left;
        i[2] = c.right;
        // Registers 1 and 2 are the left and right operands, and the result replaces the left one.
        m.emit(c.opcode, 1, 1, 2, ScriptOperand{.i = 0});
        m.emit(kEndOfLine, 16, 0, 0, ScriptOperand{.i = 0});
        m.run(start);
        EXPECT_EQ(i[1], c.expected) << kScriptInstructions[c.opcode].name;
    }
    // Float forms work on truncated values; a NaN counts as true in "&&" and compares false except in "!=".
    const int start = m.codeLength();
    // Registers 1, 3, 5 and 6 are the left operands and also take the results, so the four
    // instructions can run in one chain without overwriting each other. Register 4 is only read.
    f[1] = 7.9f;
    f[2] = 2.5f;
    f[3] = NAN;
    f[4] = 1.0f;
    f[5] = NAN;
    f[6] = NAN;
    m.emit(49, 1, 1, 2, ScriptOperand{.i = 0});       // 7 mod 2 = 1
    m.emit(105, 1, 3, 4, ScriptOperand{.i = 0});      // NaN && 1 = 1
    m.emit(85, 1, 5, 4, ScriptOperand{.i = 0});       // NaN == 1 = 0
    m.emit(89, 1, 6, 4, ScriptOperand{.i = 0});       // NaN != 1 = 1
    m.emit(kEndOfLine, 16, 0, 0, ScriptOperand{.i = 0});
    m.run(start);
    EXPECT_FLOAT_EQ(f[1], 1.0f);
    EXPECT_FLOAT_EQ(f[3], 1.0f);
    EXPECT_FLOAT_EQ(f[5], 0.0f);
    EXPECT_FLOAT_EQ(f[6], 1.0f);
}

// The distances go past the end, before the start, and to both ends of the int range, where adding
// the distance to the position in 32 bits could overflow. A new run each time keeps the branch at
// index 1, the number the message must name.
TEST(ScriptMachine, JumpsOutsideTheCodeStopTheMachine) {
    for (int distance : {1000, -5, INT32_MAX, INT32_MIN}) {
        ScriptRun run;
        QV_MachineCompiler& m = run.machine;
        m.emit(kNop, 16, 0, 0, ScriptOperand{.i = 0});
        m.emit(kBranch, 16, 0, 0, ScriptOperand{.i = distance});
        m.emit(kEndOfLine, 16, 0, 0, ScriptOperand{.i = 0});
        m.run(0);
        EXPECT_TRUE(run.log.contains("stopped machine after jump outside the code in 1\n")) << distance;
    }
}

// The branch goes backwards before the end of line can be reached, so no chain is ever completed
// and the chain limit cannot help. A second limit, on single instructions (67108864 is 2 to the
// power 26), ends the run.
TEST(ScriptMachine, ChainWithoutEndStopsOnTheInstructionBudget) {
    ScriptRun run;
    QV_MachineCompiler& m = run.machine;
    const int start = m.codeLength();
    m.emit(kNop, 16, 0, 0, ScriptOperand{.i = 0});
    m.emit(kBranch, 16, 0, 0, ScriptOperand{.i = -1});
    m.emit(kEndOfLine, 16, 0, 0, ScriptOperand{.i = 0});
    m.run(start);
    EXPECT_TRUE(run.log.contains("stopped machine after 67108864 instructions\n")) << run.log.text();
    EXPECT_EQ(m.chainCount(), 0);
}

}  // namespace ScriptMachineTests
