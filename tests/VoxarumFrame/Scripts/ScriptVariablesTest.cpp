// Symbols, scopes and variables: look-ups, limits, shadowing, the final dump and clearing the keyword manager.
#include <gtest/gtest.h>

#include <string>

#include "VoxarumFrame/Scripts/QV_ScriptErrors.h"
#include "tests/VoxarumFrame/Scripts/ScriptTestSupport.h"

namespace ScriptVariablesTests {

// 256 floats fill the table, so x is the one too many. The failure must leave the table usable,
// which is checked at both ends with v0 and v255.
TEST(ScriptVariables, TheFloat257thFailsAndEarlierOnesStayUsable) {
    ScriptRun run;
    std::string text;
    for (int k = 0; k < 256; ++k) text += "float v" + std::to_string(k) + ";";
    run.section(text);
    ASSERT_TRUE(run.compiled());
    run.section("float x = 1;", 2);
    EXPECT_TRUE(run.log.contains("OUT OF MEMORY ERROR: can't create float x\n"));
    EXPECT_TRUE(run.failedWith(QV_ScriptError::kCannotCreateVariable));
    // compiled looks for an error anywhere in the log, so the expected failure has to be cleared
    // first.
    run.log.clear();
    run.section("v0 = 3; v255 = 4;", 3);
    EXPECT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("v0"), 3.0f);
    EXPECT_FLOAT_EQ(run.floatValue("v255"), 4.0f);
}

// Leaving a block hides its names but keeps their values for the dump. The inner x hides the outer
// one only within the braces: seen is 2, after is 1.
TEST(ScriptVariables, BlockVariablesRetireButAreDumped) {
    ScriptRun run;
    run.section("float x = 1; float seen; { float x = 2; float inner = 5; seen = x; } float after = x;");
    ASSERT_TRUE(run.compiled()) << run.log.text();
    EXPECT_FLOAT_EQ(run.floatValue("seen"), 2.0f);
    EXPECT_FLOAT_EQ(run.floatValue("after"), 1.0f);
    EXPECT_EQ(run.machine.findVariable("inner"), nullptr);
    run.section("float probe = inner;", 2);
    // A retired name is unknown to a later section, so the initialiser has no operand.
    EXPECT_TRUE(run.failedWith(QV_ScriptError::kMissingOperand)) << run.log.text();
    const std::string dump = run.finish();
    EXPECT_NE(dump.find("inner = 5.00\n"), std::string::npos) << dump;
    // Both variables named x must appear, the retired one with 2 and the outer one with 1.
    EXPECT_NE(dump.find("x = 2.00\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("x = 1.00\n"), std::string::npos) << dump;
}

TEST(ScriptVariables, DumpListsArrayElements) {
    ScriptRun run;
    run.section("int a[3]; a[2] = 9;");
    const std::string dump = run.finish();
    // An element that was never assigned is listed as 0, and the index is padded to three places.
    EXPECT_NE(dump.find("a[  0 ] = 0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("a[  2 ] = 9\n"), std::string::npos) << dump;
}

TEST(ScriptVariables, CreateVariableRules) {
    ScriptRun run;
    QV_MachineCompiler& m = run.machine;
    // The second argument is the type, 0 for float and 1 for int; the third is the number of
    // elements, 0 for a plain variable.
    ScriptVariable* x = m.createVariable("x", 0, 0, 0);
    ASSERT_NE(x, nullptr);
    // Declaring the same name and type again in one scope returns the existing variable; with
    // another type it is an error.
    EXPECT_EQ(m.createVariable("x", 0, 0, 0), x);
    EXPECT_EQ(m.createVariable("x", 1, 0, 0), nullptr);
    EXPECT_TRUE(run.log.contains("ERROR can't redeclare variable x\n"));
    EXPECT_EQ(m.createVariable("s", 18, 0, 0), nullptr);
    EXPECT_TRUE(run.log.contains("ERROR can't create variable s of type 18\n"));
    EXPECT_EQ(m.createVariable("", 0, 0, 0), nullptr);
    // 16 int arrays are the maximum, so the next one, "full", is refused.
    for (int k = 0; k < 16; ++k) EXPECT_NE(m.createVariable(("a" + std::to_string(k)).c_str(), 1, 4, 0), nullptr);
    EXPECT_EQ(m.createVariable("full", 1, 4, 0), nullptr);
    EXPECT_TRUE(run.log.contains("OUT OF MEMORY ERROR: can't create int array full\n"));
    m.enterScope();
    // In a new scope the same name may even have another type. Look-ups find the innermost x, and
    // leaving the scope brings back the very same outer variable.
    ScriptVariable* shadow = m.createVariable("x", 1, 0, 0);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(m.findVariable("x"), shadow);
    m.leaveScope();
    EXPECT_EQ(m.findVariable("x"), x);
}

TEST(ScriptVariables, FindFunctionLogsItsSearch) {
    ScriptRun run;
    KeyWordMan& keywords = run.keywords;
    const QV_ScriptFunctionRecord* sine = keywords.findFunction("sin");
    ASSERT_NE(sine, nullptr);
    // The first letter is the result and the second the argument, both float.
    EXPECT_STREQ(sine->letters, "FF");
    EXPECT_EQ(sine->symbol, nullptr);
    EXPECT_TRUE(run.log.contains("searching function 'sin'\n"));
    EXPECT_EQ(keywords.findFunction("nothing"), nullptr);
    EXPECT_TRUE(run.log.contains("Not found... returning NULL\n"));
    // main can be found although no section has declared it; it has no letters at all, not even
    // one for a result.
    const QV_ScriptFunctionRecord* main = keywords.findFunction("main");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(run.log.contains("found Symbol 'main'\n"));
    EXPECT_EQ(main->letterCount, 0);
    keywords.setValue(42);
    EXPECT_EQ(keywords.getValue(), 42);
}

// As its record holds no letter for a result, using main as a value in an expression fails with
// the type letter code.
TEST(ScriptVariables, MainCannotBeCalled) {
    ScriptRun run;
    run.section("float m = main();");
    EXPECT_TRUE(run.failedWith(QV_ScriptError::kBadTypeLetter)) << run.log.text();
}

TEST(ScriptVariables, TeardownClearsEverySymbolAndAccessor) {
    ScriptRun run;
    run.section("float a(float v) { return v; } ?>");
    run.section("int b(int v) { return v; } ?>", 2);
    run.section("float c() { return 1; } float g = Osc.Gain; ?>", 3);
    ASSERT_TRUE(run.compiled()) << run.log.text();
    // Makes sure that there is something to clear: the script's use of Osc.Gain left an accessor
    // with the keyword manager. Without this, the null checks after the teardown would prove
    // nothing.
    EXPECT_NE(run.keywords.firstOwnedObject(), nullptr);
    run.finish();
    EXPECT_EQ(run.keywords.firstSymbol(), nullptr);
    EXPECT_EQ(run.keywords.firstOwnedObject(), nullptr);
    EXPECT_EQ(run.keywords.getValue(), 0);
}

}  // namespace ScriptVariablesTests
