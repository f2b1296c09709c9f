// The statement compiler: declarations, numbers, control statements, functions, comments and its error codes.
#include <gtest/gtest.h>

#include "VoxarumFrame/Scripts/QV_ScriptErrors.h"
#include "tests/VoxarumFrame/Scripts/ScriptTestSupport.h"

namespace ScriptCompilerTests {

namespace Err = QV_ScriptError;

TEST(ScriptCompiler, DeclarationsComputeAndAreDumped) {
    ScriptRun run;
    // Two integers divide as integers, so 7 / 2 is 3, while one operand with a point makes it 3.5.
    // A number may also start with the point and end in f.
    run.section("float x = 2 * 3; int n = 7 / 2; float f = 7.0 / 2; float g = .5f; ?>");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_EQ(run.intValue("n"), 3);
    EXPECT_FLOAT_EQ(run.floatValue("f"), 3.5f);
    EXPECT_FLOAT_EQ(run.floatValue("g"), 0.5f);
    const std::string dump = run.finish();
    // The dump prints floats with two decimals and integers with none.
    EXPECT_NE(dump.find("x = 6.00\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("n = 3\n"), std::string::npos) << dump;
}

TEST(ScriptCompiler, ReturnsCharactersReadIncludingTheEndMarkerAndLogsTheListing) {
    ScriptRun run;
    // The text up to and including the end marker has 13 characters; what follows it is not read.
    EXPECT_EQ(run.section("int a = 1; ?> trailing text"), 13);
    EXPECT_TRUE(run.log.contains(":\t eol\n")) << run.log.text();
    EXPECT_TRUE(run.log.contains("finished compile in Line 1"));
    // A section without "?>" compiles to its end.
    EXPECT_EQ(run.section("a = 2;"), 6);
    // The variable comes from the section before, so declarations outlive the section that made
    // them.
    EXPECT_EQ(run.intValue("a"), 2);
    // An end position cuts the text for the compile.
    EXPECT_EQ(run.machine.compileAndRun("a = 3; a = 4;", 1, 6), 6);
    // The end position 6 falls right after the first semicolon, so the second assignment never
    // runs.
    EXPECT_EQ(run.intValue("a"), 3);
}

TEST(ScriptCompiler, ErrorCodesRunNothing) {
    struct Case {
        const char* text;
        int code;
    };
    // Several cases differ only in context. A break has one code at the top level and another
    // inside an if without a loop. Two functions in one section are an error, which is why the
    // tests below spread their functions over several sections.
    const Case cases[] = {
        {"int k = 2f;", Err::kSuffixOnInteger},
        {"float x = 1.2.3;", Err::kSecondPoint},
        {"break;", Err::kBreakAtTopLevel},
        {"int a; if (1) break;", Err::kBreakOutsideLoop},
        {"return 1;", Err::kReturnOutsideFunction},
        {"float a; float b = sin((a));", Err::kTextBeforeParenthesis},
        {"float a; if((a)) a = 1;", Err::kMissingParenthesis},
        {"float b = sin(1, 2);", Err::kWrongArgumentCount},
        {"float b = nothing(1);", Err::kUnknownFunction},
        {"float f(float v) { return v; } float g(float v) { return v; }", Err::kSecondFunctionDefinition},
        {"int x; int x;", Err::kAlreadyDeclared},
        {"float x; x = float y;", Err::kTypeNotAtStatementStart},
        {"float;", Err::kTypeWithoutBlank},
        {"const x;", Err::kDeclarationWithoutType},
        {"float a[0];", Err::kArraySizeBelowOne},
        {"float a[3;", Err::kArraySizeNotClosed},
        {"float a[2] = {1, 2, 3};", Err::kTooManyInitialisers},
        {"float a[2]; float b = a;", Err::kWholeArrayOutsideCall},
        {"float x; x = * 2;", Err::kTimesWithoutOperand},
        {"= 2;", Err::kAssignWithoutOperand},
        {"float x; x = 1 !;", Err::kNotAfterOperand},
        {"float x; (x) = 1;", Err::kCannotAssign},
        {"float x; x = (1;", Err::kSemicolonInBracket},
        {"float x = 1; x ]", Err::kCloseBracketOutsideIndex},
        {"float x; x = 1, 2;", Err::kCommaOutsideList},
        {"float x; else x = 1;", Err::kElseWithoutIf},
        {"float x; x = 1 if", Err::kKeywordInExpression},
        {"Unknown.path = 1;", Err::kObjectNotFound},
        {"float x; x = (1 + 2", Err::kEndInsideBracket},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh run, since many of them declare the same names and would
        // otherwise fail as already declared.
        ScriptRun run;
        // The valid statement in front shows that an error anywhere stops the whole section: ran
        // must stay at 0 although its own text is correct.
        run.section(std::string("float ran = 1; ") + c.text);
        EXPECT_TRUE(run.failedWith(c.code)) << c.text << "\n" << run.log.text();
        EXPECT_FLOAT_EQ(run.floatValue("ran"), 0.0f) << c.text;
    }
}

TEST(ScriptCompiler, ForLoopCountsAndBreakLeavesIt) {
    ScriptRun run;
    run.section("int i; int n; for (i = 0; i < 10; i++) { n = n + 1; }"
                "int j; int m; for (j = 0; j < 10; j++) { m = m + 1; if (j == 5) { break; } }");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    // The step still runs after the tenth body, so i ends at 10.
    EXPECT_EQ(run.intValue("i"), 10);
    EXPECT_EQ(run.intValue("n"), 10);
    // The break skips the step and leaves j at 5, while m has counted the six passes from 0 to 5.
    EXPECT_EQ(run.intValue("j"), 5);
    EXPECT_EQ(run.intValue("m"), 6);
}

TEST(ScriptCompiler, BreakLeavesOnlyTheInnerLoop) {
    ScriptRun run;
    run.section("int i; int j; int n; for (i = 0; i < 3; i++) { for (j = 0; j < 10; j++) { if (j == 2) break; "
                "n = n + 1; } }");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_EQ(run.intValue("i"), 3);
    // Each of the three outer passes counts for j = 0 and j = 1 before the break, which makes 6.
    // Had the break left both loops, n would be 2 and i would be 0.
    EXPECT_EQ(run.intValue("n"), 6);
}

TEST(ScriptCompiler, ParenthesesNeedTextBetweenThem) {
    ScriptRun run;
    // The blank between the two opening parentheses is enough to make the call valid; sin((a))
    // without it is one of the error cases above.
    run.section("float a = 0.5; float b = sin( (a) ); int c; if ((a + 1)) c = 1;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_NEAR(run.floatValue("b"), 0.4794255f, 1e-6);
    EXPECT_EQ(run.intValue("c"), 1);
}

TEST(ScriptCompiler, IfWithHalfConditionSkipsAndElseRuns) {
    ScriptRun run;
    // A condition of 0.5 counts as false and one of 1.5 as true, as if the fraction were cut off
    // first.
    run.section("float x = 0.5; int a; int b; if (x) a = 1; else b = 1;"
                "int c; int d; if (x + 1) { c = 1; } else { d = 1; }");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_EQ(run.intValue("a"), 0);
    EXPECT_EQ(run.intValue("b"), 1);
    EXPECT_EQ(run.intValue("c"), 1);
    EXPECT_EQ(run.intValue("d"), 0);
}

TEST(ScriptCompiler, NestedIfInsideAnIfBodyKeepsTheFollowingStatementOutside) {
    ScriptRun run;
    // The else belongs to the inner if, so the outer condition of 0 skips both branches, and only
    // the last statement runs.
    run.section("int a; int b; int after; if (0) if (1) a = 1; else b = 1; after = 1;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_EQ(run.intValue("a"), 0);
    EXPECT_EQ(run.intValue("b"), 0);
    EXPECT_EQ(run.intValue("after"), 1);
}

TEST(ScriptCompiler, FunctionOfOneSectionIsCallableFromTheNext) {
    ScriptRun run;
    run.section("float twice(float v) { return v * 2; } float mid = twice(3); ?>");
    // The function has no return, so its last statement supplies the result: 1 + 1.5 + 2 = 4.5,
    // which becomes 4 in the integer k.
    run.section("float y = twice(4); int k; int three(int a, float b, int c) { a + b + c; } k = three(1, 1.5, 2);",
                2);
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("mid"), 6.0f);
    EXPECT_FLOAT_EQ(run.floatValue("y"), 8.0f);
    EXPECT_EQ(run.intValue("k"), 4);
    // The signature starts with the return type, so three parameters are logged as four letters.
    EXPECT_TRUE(run.log.contains("Okay, Symbol 'three' has 4 Arguments: IIFI"));
}

TEST(ScriptCompiler, UnknownCharactersAreLoggedAndSkipped) {
    ScriptRun run;
    run.section("float a = 7; float b = 2; float x; x = a % b; float y = 1; ? y = 3;");
    // Unknown characters are only logged and the section still compiles and runs, unlike the error
    // codes above.
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_TRUE(run.log.contains("ERROR: Unknown instruction in Line 1: '%'\n"));
    EXPECT_TRUE(run.log.contains("Conditional Operator not yet implemented. Line 1\n"));
    // A question mark without a following > does not end the section, so the assignment after it
    // still runs.
    EXPECT_FLOAT_EQ(run.floatValue("y"), 3.0f);
}

TEST(ScriptCompiler, CommentsAndLineEndsCountLines) {
    ScriptRun run;
    run.section("// one\r\n/* two\nthree\nfour */\nbreak;", 10);
    EXPECT_TRUE(run.log.contains("Error in Line 14: Code -62\n")) << run.log.text();
    EXPECT_TRUE(run.log.contains("Commented out 6 chars in line 10!"));
    EXPECT_TRUE(run.log.contains("Commented out 20 chars in line 11!"));
}

// A statement that holds a call result in register 0 still returns its own value, and an if body starts with no
// register in use.
TEST(ScriptCompiler, FunctionsReturnTheValueOfTheirStatement) {
    ScriptRun run;
    // n has to survive the nested call for the product to come out right: 5 x 4 x 3 x 2 x 1 = 120.
    run.section("int fact(int n) { if (n <= 1) return 1; return n * fact(n - 1); } ?>");
    run.section("int f5 = fact(5); float twice(float v) { return v * 2; } ?>", 2);
    run.section("int lastIf(int v) { if (v > 0) { v * 2; } } int a = lastIf(4); ?>", 4);
    run.section("int lastFor(int v) { int k; for (k = 0; k < 3; k++) { v + k; } } int b = lastFor(4); ?>", 5);
    run.section("float q = 1 + twice(twice(1.5)) * 2; int fib[10] = {1, 1}; int i;"
                "for (i = 2; i < 10; i++) { fib[i] = fib[i - 1] + fib[i - 2]; } int last = fib[9];", 3);
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_EQ(run.intValue("f5"), 120);
    // The inner call gives 3 and the outer one 6, so the sum is 1 + 6 x 2 = 13.
    EXPECT_FLOAT_EQ(run.floatValue("q"), 13.0f);
    // The list sets only the first two elements; the loop fills the others up to the tenth
    // Fibonacci number, 55.
    EXPECT_EQ(run.intValue("last"), 55);
    EXPECT_EQ(run.intValue("a"), 8);
    // The result is that of the last body statement, 4 + 2 with k = 2, and not of the step or the
    // final comparison that run after it.
    EXPECT_EQ(run.intValue("b"), 6);
}

}  // namespace ScriptCompilerTests
