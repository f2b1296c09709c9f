// Bad scripts: every limit of the compiler gives an error code and every run ends; nothing crashes or hangs.
#include <gtest/gtest.h>

#include <string>

#include "VoxarumFrame/DSP/QV_FastRandom.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Scripts/QV_ScriptErrors.h"
#include "tests/VoxarumFrame/Scripts/ScriptTestSupport.h"

namespace ScriptLimitsTests {

namespace Err = QV_ScriptError;

namespace {
// Joins count copies of piece; a count of zero or less gives an empty string.
std::string repeat(const std::string& piece, int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += piece;
    return text;
}
}  // namespace

// Each case pairs a script text with the one error code it must produce. The texts are built to go
// over a single limit: 128 copies of "1+" and a last "1" make 129 operands, and a name of 40
// characters fails as a name while one of 200 already fails as a token.
TEST(ScriptLimits, LimitsOfTheCompilerGiveErrorCodes) {
    struct Case {
        std::string text;
        int code;
    };
    // Builds a function head with sixteen arguments, a0 to a15; the conditional puts a comma
    // before each one except the first.
    std::string sixteen = "float f(";
    for (int k = 0; k < 16; ++k) sixteen += (k ? ", float a" : "float a") + std::to_string(k);
    sixteen += ") { return a0; }";
    const Case cases[] = {
        {"float " + std::string(200, 'n') + " = 1;", Err::kTokenTooLong},
        {"float " + std::string(40, 'n') + " = 1;", Err::kNameTooLong},
        {"float x = " + repeat("1+", 128) + "1;", Err::kTooManyOperands},
        {"}", Err::kUnbalancedBrace},
        {"{ float x; } }", Err::kUnbalancedBrace},
        {"float x; if (1) }", Err::kUnbalancedBrace},
        {sixteen, Err::kTooManyArguments},
        {"float a[2000000];", Err::kArrayTooLarge},
        {"float x; x = 1 + ;", Err::kMissingOperand},
        {"float x; x = ();", Err::kMissingOperand},
        {"float x; for (;; " + std::string(70, ' ') + ") { }", Err::kForStepTooLong},
        {"float x; x = A.b.c.d.e.f.g.h.i[1].j;", Err::kObjectPathTooDeep},
        {"float x = " + repeat("(", 20000) + "1" + repeat(")", 20000) + ";", Err::kNestingTooDeep},
        {"float x = " + repeat("sin(", 5000) + "1" + repeat(")", 5000) + ";", Err::kNestingTooDeep},
        {repeat("if (1) ", 5000) + "float x = 1;", Err::kNestingTooDeep},
    };
    for (const Case& c : cases) {
        // A fresh run for each case, since failedWith searches the whole log and would otherwise
        // find the code of an earlier case.
        ScriptRun run;
        run.section(c.text);
        // The log is cut to 2000 characters because texts with thousands of nested parts can log a
        // great deal.
        EXPECT_TRUE(run.failedWith(c.code)) << c.text << "\n" << run.log.text().substr(0, 2000);
    }
}

// The bracketed ones before the call leave operands waiting in registers while id runs. With 33 of
// them the call is refused, with 32 it still compiles, so the two sections pin the limit from both
// sides.
TEST(ScriptLimits, ScriptFunctionCallWithTooManyRegistersInUseIsRefused) {
    ScriptRun run;
    run.section("float id(float v) { return v; } ?>");
    run.section("float x = " + repeat("(1) + ", 33) + "id(1);", 2);
    EXPECT_TRUE(run.failedWith(Err::kCallRegisters)) << run.log.text().substr(0, 3000);
    run.log.clear();
    run.section("float y = " + repeat("(1) + ", 32) + "id(1);", 3);
    // 32 ones plus the result of id(1) make 33; a variable that was not created would read as
    // -999.
    EXPECT_FLOAT_EQ(run.floatValue("y"), 33.0f);
}

// 10000 assignments do not fit into the code array. The section must fail as a whole: x is still 0
// afterwards, so none of the assignments that did fit has been run.
TEST(ScriptLimits, FullCodeArrayFailsTheSectionAndLaterOnes) {
    QV_STD::resetLogForTesting();  // tens of thousands of lines: start from a fresh message count
    ScriptRun run;
    run.section("float x; ?>");
    run.section(repeat("x = 1;", 10000), 2);
    EXPECT_TRUE(run.failedWith(Err::kCodeFull));
    EXPECT_FLOAT_EQ(run.floatValue("x"), 0.0f);
    EXPECT_LE(run.machine.codeLength(), QV_MachineCompiler::kCodeSize);
    // Without clearing, the code logged by section 2 would satisfy the last check whatever section
    // 3 did.
    run.log.clear();
    run.section("x = 2;", 3);
    EXPECT_TRUE(run.failedWith(Err::kCodeFull));
}

// deep calls itself without an end condition. The call that goes over the depth is skipped with a
// message and its caller carries on, so every level returns. The closing "v;" gives the result:
// the outermost v is 1 again after the inner calls, hence r = 1, and the statement after the call
// still runs.
TEST(ScriptLimits, RecursionStopsAtTheCallDepth) {
    ScriptRun run;
    run.section("float deep(float v) { deep(v + 1); v; } ?>");
    run.section("float r = deep(1); float after = 1;", 2);
    EXPECT_TRUE(run.log.contains("ERROR: script function not called, more than 64 nested calls\n"));
    EXPECT_FLOAT_EQ(run.floatValue("r"), 1.0f);
    EXPECT_FLOAT_EQ(run.floatValue("after"), 1.0f);
}

// Unlike in C, an empty condition does not loop forever. The check on "after" proves it: a loop
// stopped by the chain limit would end the whole run, and "after" would stay 0.
TEST(ScriptLimits, EmptyForConditionEnds) {
    ScriptRun run;
    run.section("int n; for (;;) { n = n + 1; } float after = 1;");
    EXPECT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("after"), 1.0f);
}

TEST(ScriptLimits, TextAfterAnErrorCanStillBeCompiled) {
    ScriptRun run;
    run.section("{ { float x = ");
    // The text breaks off inside two open blocks. The depth must be back at 0, or y in the next
    // section would belong to a leftover block.
    EXPECT_EQ(run.machine.scopeDepth(), 0);
    run.log.clear();
    run.section("float y = 2;", 2);
    EXPECT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("y"), 2.0f);
}

// Random text over the language's characters: every section compiles or fails with a code, and every run ends.
TEST(ScriptLimits, RandomTextNeverCrashes) {
    // Characters are drawn one at a time, so the words in this string do not appear whole by
    // design; they raise the share of letters that can form keywords and paths.
    static const char alphabet[] = "abcxyz fi(){}[];,.=+-*/<>!?%\"'\n\t0123456789intfloatforifelsebreakreturn"
                                   "sin(rand(Osc.Gain Mod[1].Level int a[3] ?> \r";
    QV_STD::resetLogForTesting();
    // Fixed start words give the same texts in every run, so a failure can be repeated.
    QV_FastRandom::Words words{1, 2};
    for (int round = 0; round < 300; ++round) {
        ScriptRun run;
        // Three sections share one run, so the later ones start from whatever state a failed
        // section left behind.
        for (int section = 0; section < 3; ++section) {
            std::string text;
            // Lengths run from 0 to 159, which includes the empty section.
            const int length = int(QV_FastRandom::step(words) % 160);
            // The minus one keeps the closing zero of the literal out of the draw.
            for (int k = 0; k < length; ++k) text += alphabet[QV_FastRandom::step(words) % (sizeof alphabet - 1)];
            const int read = run.section(text, section + 1);
            EXPECT_GE(read, 0);
            // A count above the text length would mean that the compiler had read past the end.
            EXPECT_LE(read, int(text.size()));
        }
        run.log.clear();
    }
}

// Random sequences of valid statements over functions, arrays and object paths: compiled and run under the
// sanitizers, they reach the machine's every path with hostile values (division by zero, bad indexes, recursion).
TEST(ScriptLimits, RandomStatementsRunSafely) {
    // g stops once v is above 3: g(1) calls g(2), g(3) and g(4), which returns 4, and three
    // halvings give 0.5. For a value such as -100 it would need over a hundred levels, so the
    // random statements also reach the limit on nested calls.
    const char* prefix = "float x; int y; float a[4]; int b[3];"
                         "float g(float v) { if (v > 3) return v; return g(v + 1) * 0.5; } ?>";
    const char* prefix2 = "int h(int p, int q) { int r = p; for (r = 0; r < q; r++) { if (r == 5) break; } r; } ?>";
    const char* statements[] = {
        "x = g(x);", "y = h(y, 7);", "if (x < 2) { x = x * 2; } else { y = 1; }", "Osc.Gain = x;",
        "Mod[y].Level = 2;", "a[y] = x;", "{ float x = 1; x++; }", "x = -x + y * 3 - a[1] / 2;",
        "y = y << 3 >> 1;", "b[y] = !y;", "x = sin(x) + clamp(x, 2) + rand(0, 1);", "y = 7 / y;",
        "x = Osc.mix(x, y, y);", "for (y = 0; y < 5; y++) { x += 1; }", "y = -2147483648 / -1;", "x /= 0;",
        "y = x;", "x = y;", "b[-1] = 3;", "x = a[100];", "x = h(g(1), y) + g(y);", "y++; ++y; --y; y--;",
        "if (x) if (y) x = 1; else y = 2;", "float z = x = y = 3;",
    };
    const int n = sizeof statements / sizeof statements[0];
    QV_FastRandom::Words words{3, 4};
    for (int round = 0; round < 200; ++round) {
        // Reset in every round, not once as in the test above, so that no round starts with the
        // message count of the earlier ones.
        QV_STD::resetLogForTesting();
        ScriptRun run;
        run.section(prefix);
        run.section(prefix2);
        // The statements below use the names declared in the prefixes. If these failed to compile,
        // the rounds would go on without testing much, so the test stops here.
        ASSERT_TRUE(run.compiled()) << run.log.text();
        for (int section = 0; section < 4; ++section) {
            std::string text;
            const int length = int(QV_FastRandom::step(words) % 10);
            // Between 0 and 9 statements. Their results are not checked, as the test is about each
            // run coming to an end.
            for (int k = 0; k < length; ++k) text += statements[QV_FastRandom::step(words) % n];
            run.section(text, section + 3);
        }
        run.log.clear();
    }
}

}  // namespace ScriptLimitsTests
