/*
 * Exercises the formula compiler from text to result: compile turns a text and an optional table
 * of the caller's variables into a tree of nodes, evaluate computes it as often as needed, and
 * free releases it. Most tests go through two helpers, run for texts that must compile and errorOf
 * for the position of a failure. Variables are bound by address, so a compiled tree sees later
 * changes to them. The later tests cover folding of constants, limits on nesting and a compile
 * that runs out of memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "VoxarumFrame/Scripts/QV_Formula.h"
#include "VoxarumFrame/Scripts/QV_Formula_Builtins.h"

namespace FormulaTests {

namespace {

using QV_Formula::Node;
using QV_Formula::Variable;

// Compiles, evaluates and frees; NaN marks a failed compile (checked separately where it matters).
double run(const char* text, const Variable* variables = nullptr, int count = 0) {
    // The preset -1 makes sure that a successful compile writes 0 itself.
    int error = -1;
    Node* node = QV_Formula::compile(text, variables, count, &error);
    EXPECT_NE(nullptr, node) << "\"" << text << "\" fails at " << error;
    // After a failed compile this compares the error with itself, so only the check above reports.
    EXPECT_EQ(node ? 0 : error, error);
    // No early return is needed for a null node: evaluate gives NaN for it and free accepts it.
    const double value = QV_Formula::evaluate(node);
    QV_Formula::free(node);
    return value;
}

// Returns 0 when the text compiles. The error starts at 0, so a check for a non-zero result also
// proves that the failing compile set a position.
int errorOf(const std::string& text, const Variable* variables = nullptr, int count = 0) {
    int error = 0;
    Node* node = QV_Formula::compile(text.c_str(), variables, count, &error);
    QV_Formula::free(node);
    return node ? 0 : error;
}

TEST(Formula, EvaluatesOperatorsFunctionsAndLiterals) {
    struct Case {
        const char* text;
        double expected;
    };
    // Powers group from the right, 2 ^ (3 ^ 2) = 512, and bind tighter than a sign, so -2 ^ 2 is
    // -4. Comparisons group from the left and yield 0 or 1: 3 > 2 > 1 becomes 1 > 1, which is 0.
    // Literals are rounded to float, hence the long digits for 0.1. An exponent takes a minus sign
    // but no plus, so 1e+3 reads as 1 + 3. Halves round upwards, so -0.5 goes to 0, and frac
    // measures from the next lower integer: -1.25 + 2 = 0.75.
    const Case cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"2 ^ 3 ^ 2", 512},
        {"-2 ^ 2", -4},
        {"2 ^ -2", 0.25},
        {"--2 ^ 2", 4},
        {"7 % 3", 1},
        {"8 / 4 / 2", 1},
        {"1 < 2", 1},
        {"3 == 3", 1},
        {"3 != 3", 0},
        {"2 >= 3", 0},
        {"1 < 2 < 3", 1},
        {"3 > 2 > 1", 0},
        {"1, 2", 2},
        {"1e3", 1000},
        {"1e-3", 0.0010000000474974513},
        {"1e+3", 4},
        {"2e-", 2},
        {"0.1", 0.10000000149011612},
        {".5", 0.5},
        {"5.", 5},
        {"\t1 +\r\n 1 ", 2},
        {"frac(-1.25)", 0.75},
        {"round(-0.5)", 0},
        {"round(2.5)", 3},
        {"sign(0)", 1},
        {"sign(-3)", -1},
        {"select(0, 1, 2)", 2},
        {"select(3, 1, 2)", 1},
        {"fac(5)", 120},
        {"fac(0)", 1},
        {"ncr(5, 2)", 10},
        {"npr(5, 2)", 20},
        {"lin_db(0)", -150},
        {"abs -3", 3},
        {"sqrt 16 ^ 2", 16},
        {"atan2(1, 1) * 4", 3.141592653589793},
        {"log10(1000)", 3},
        {"ln e", 1},
        {"pi", 3.141592653589793},
        {"e()", 2.718281828459045},
        {"ceil(1.5) + floor(1.5)", 3},
        {"pow(2, 10)", 1024},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.expected, run(c.text)) << c.text;

    // Decibels are for amplitudes: 10 ^ (-6 / 20) is about 0.501187, and 20 x log10(0.5) is about
    // -6.0206.
    EXPECT_NEAR(0.501187, run("db_lin(-6)"), 1e-6);
    EXPECT_NEAR(-6.0206, run("lin_db(0.5)"), 1e-4);
    EXPECT_TRUE(std::isinf(run("1 / 0")));
    EXPECT_EQ(1.0, run("select(0 / 0, 1, 2)")) << "a NaN condition counts as true";
}

TEST(Formula, LiteralsBeyondSixtyFourBitsKeepTheirMagnitude) {
    EXPECT_EQ(static_cast<double>(1.2345678901234568e29f), run("123456789012345678901234567890"));
    EXPECT_EQ(static_cast<double>(0.123456789f), run("0.12345678901234567890123456789"));
    EXPECT_EQ(static_cast<double>(1e-25f), run("0.0000000000000000000000001"));
    // The 400 zeros alone would overflow a double, so the digits and the exponent have to be
    // combined before the number is scaled.
    EXPECT_EQ(1.0, run(("1" + std::string(400, '0') + "e-400").c_str()));
    EXPECT_EQ(0.0, run(("0." + std::string(400, '0') + "e400").c_str()));
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so the literal
    // becomes infinite.
    EXPECT_TRUE(std::isinf(run("1e39")));
    EXPECT_EQ(0.0, run("1e-99999999999"));
}

TEST(Formula, IntegerFunctionsFollowTheirDomains) {
    using namespace QV_Formula::Builtins;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(factorial(-1)));
    EXPECT_TRUE(std::isnan(factorial(nan)));
    // The argument is cut to an integer, so 5.9 counts as 5.
    EXPECT_EQ(120, factorial(5.9));
    EXPECT_EQ(2432902008176640000.0, factorial(20));
    // 20! is the last factorial that fits 64 bits; from 21 on the result is infinity and not a
    // wrapped number.
    EXPECT_TRUE(std::isinf(factorial(21)));
    EXPECT_TRUE(std::isinf(factorial(5e9)));

    // Choosing more items than there are, a negative number or NaN lies outside the domain and
    // gives NaN, while a result that is merely too large gives infinity.
    EXPECT_TRUE(std::isnan(combinations(2, 3)));
    EXPECT_TRUE(std::isnan(combinations(-1, 0)));
    EXPECT_TRUE(std::isnan(combinations(nan, 1)));
    EXPECT_EQ(1, combinations(7, 0));
    EXPECT_EQ(1, combinations(7, 7));
    EXPECT_EQ(126410606437752.0, combinations(50, 25));
    EXPECT_TRUE(std::isinf(combinations(5e9, 1)));
    // This argument is the largest 32-bit number, so it is the growing product that overflows here
    // and not the argument.
    EXPECT_TRUE(std::isinf(combinations(4294967295.0, 100000)));
    EXPECT_EQ(6, permutations(3, 3));
}

double gX = 0;

TEST(Formula, CallerVariablesBindAndTakePrecedenceOverBuiltIns) {
    double e = 10, pi = 20, sin = 30;
    const Variable table[] = {{"x", &gX, QV_Formula::kVariable, nullptr},
                              {"e", &e, QV_Formula::kVariable, nullptr},
                              {"pi", &pi, QV_Formula::kVariable, nullptr},
                              {"sin", &sin, QV_Formula::kVariable, nullptr}};
    // A count of 1 shows the compiler only x, so sin is still the built-in function.
    Node* node = QV_Formula::compile("sin x", table, 1, nullptr);
    ASSERT_NE(nullptr, node);
    gX = 0;
    EXPECT_EQ(0.0, QV_Formula::evaluate(node));
    // The node holds the address of gX, so the same tree gives a new result without another
    // compile.
    gX = M_PI / 2;
    EXPECT_DOUBLE_EQ(1.0, QV_Formula::evaluate(node));
    QV_Formula::free(node);

    gX = 2;
    // With all four entries visible, the caller's names hide the built-in ones: 10 + 20 + 30.
    EXPECT_EQ(60, run("e + pi + sin", table, 4));
    EXPECT_DOUBLE_EQ(std::pow(std::sin(2.0), 2), run("sin x ^ 2", table, 1)) << "sin x^2 reads (sin x)^2";
    EXPECT_NE(0, errorOf("xx", table, 1)) << "names must match whole";
    EXPECT_NE(0, errorOf("pix", table, 4));
    // Neither entry can be used, one for its missing address and one for its type, and both must
    // fail at compile time and not when evaluated.
    const Variable unbound[] = {{"nothing", nullptr, QV_Formula::kVariable, nullptr},
                                {"what", &e, QV_Formula::kFunction + QV_Formula::kClosure, nullptr}};
    EXPECT_NE(0, errorOf("nothing", unbound, 2));
    EXPECT_NE(0, errorOf("what", unbound, 2));
}

struct Counter {
    int calls = 0;
};
// The context comes first, followed by the arguments from the formula; the counter shows how often
// the call really happened.
double scaled(void* context, double a, double b) {
    ++static_cast<Counter*>(context)->calls;
    return a * b;
}
double twice(double a) { return 2 * a; }

TEST(Formula, ClosuresGetTheirContextAndOnlyPureCallsFold) {
    Counter pureCounter, plainCounter;
    // The type is a sum of the kind, the number of arguments and, if the result depends on the
    // arguments alone, kPure.
    const Variable table[] = {
        {"pscale", reinterpret_cast<const void*>(&scaled), QV_Formula::kClosure + 2 + QV_Formula::kPure, &pureCounter},
        {"scale", reinterpret_cast<const void*>(&scaled), QV_Formula::kClosure + 2, &plainCounter},
        {"twice", reinterpret_cast<const void*>(&twice), QV_Formula::kFunction + 1, nullptr},
    };
    Node* folded = QV_Formula::compile("pscale(2, 3)", table, 3, nullptr);
    ASSERT_NE(nullptr, folded);
    EXPECT_EQ(QV_Formula::kConstant, folded->type);
    EXPECT_EQ(1, pureCounter.calls) << "called once while folding";
    EXPECT_EQ(6, QV_Formula::evaluate(folded));
    // The count stays at 1 because the folded tree holds the result and no longer the call.
    EXPECT_EQ(1, pureCounter.calls);
    QV_Formula::free(folded);

    Node* kept = QV_Formula::compile("scale(2, 1 + 2) + twice 1", table, 3, nullptr);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(0, plainCounter.calls);
    EXPECT_EQ(8, QV_Formula::evaluate(kept));
    // The second evaluation has to call again, since a function not marked pure may answer
    // differently each time: 2 x 3 + 2 x 1 = 8 both times.
    EXPECT_EQ(8, QV_Formula::evaluate(kept));
    EXPECT_EQ(2, plainCounter.calls);
    // The argument 1 + 2 is pure and folded even though the call itself is not.
    EXPECT_EQ(QV_Formula::kConstant, kept->parameters()[0]->parameters()[1]->type);
    QV_Formula::free(kept);
}

TEST(Formula, PureConstantsFoldAtCompileTime) {
    Node* node = QV_Formula::compile("pi", nullptr, 0, nullptr);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(QV_Formula::kConstant, node->type);
    EXPECT_EQ(3.141592653589793, node->value.constant);
    QV_Formula::free(node);
    EXPECT_TRUE(std::isnan(QV_Formula::evaluate(nullptr)));
    QV_Formula::free(nullptr);
}

TEST(Formula, BadTextsFailWithTheirPosition) {
    struct Case {
        const char* text;
        int position;  // 0: any failure
    };
    // Positions count from 1. An unfinished "1 + " is reported at its operator and an unknown name
    // such as foo at its last letter. Names are case-sensitive, so Sin is unknown. A comparison
    // used as an argument needs its own parentheses, as the two checks after the loop show.
    const Case cases[] = {
        {"1 + ", 3},       {"", 1},          {"   ", 1},          {"Sin(0)", 1},         {"foo(1)", 3},
        {"1 2", 3},        {"(1 + 2", 0},    {"1 + 2)", 0},        {"select(x > 0, 1, 2)", 0},
        {"atan2(1)", 0},   {"pow(1, 2, 3)", 0}, {"pow 1, 2", 0},   {"1 = 2", 0},          {"!1", 0},
        {"pi(", 0},        {"sin", 0},       {"2 $ 3", 0},         {"1 < < 2", 0},
    };
    double x = 1;
    const Variable table[] = {{"x", &x, QV_Formula::kVariable, nullptr}};
    for (const Case& c : cases) {
        const int error = errorOf(c.text, table, 1);
        EXPECT_NE(0, error) << c.text;
        if (c.position) {
            EXPECT_EQ(c.position, error) << c.text;
        }
    }
    EXPECT_EQ(0, errorOf("select((x > 0), 1, 2)", table, 1));
    EXPECT_EQ(1, run("select((x > 0), 1, 2)", table, 1));
}

// Very deep input must end in an ordinary error and not exhaust the call stack.
TEST(Formula, HostileNestingFailsCleanly) {
    const int deep = 100000;
    EXPECT_NE(0, errorOf(std::string(deep, '(') + "1" + std::string(deep, ')')));
    std::string sines;
    for (int i = 0; i < 20000; ++i) sines += "sin ";
    EXPECT_NE(0, errorOf(sines + "1"));
    // These texts contain no brackets, yet each operator adds a level to the tree, so the depth
    // limit has to cover chains of operators as well.
    std::string sum = "1", power = "2";
    for (int i = 0; i < 20000; ++i) {
        sum += "+1";
        power += "^1";
    }
    EXPECT_NE(0, errorOf(sum));
    EXPECT_NE(0, errorOf(power));
    // Sign chains need no nesting at all.
    EXPECT_EQ(1, run((std::string(100000, '-') + "1").c_str()));
    // Ordinary depths are fine.
    EXPECT_EQ(3, run((std::string(40, '(') + "3" + std::string(40, ')')).c_str()));
}

int gAllocationsLeft = 0;
// Grants the set number of requests and then refuses every further one, because the counter keeps
// falling below zero.
void* failingAllocator(size_t size) { return gAllocationsLeft-- > 0 ? std::malloc(size) : nullptr; }

TEST(Formula, OutOfMemoryFailsTheCompileWithoutLeaks) {
    double x = 0.5;
    const Variable table[] = {{"x", &x, QV_Formula::kVariable, nullptr}};
    const auto previous = QV_Formula::exchangeAllocator(failingAllocator);
    int allowed = 0;
    Node* node = nullptr;
    // Each round allows one request more than the last, so every allocation of the compile gets
    // its turn to fail. The loop ends with the first compile that succeeds; the limit of 100 keeps
    // it finite.
    for (; allowed < 100 && !node; ++allowed) {
        gAllocationsLeft = allowed;
        int error = 0;
        node = QV_Formula::compile("select((x > 0), sin(x) * 0.5 + x ^ 2, -(x, 1))", table, 1, &error);
        if (!node) {
            EXPECT_GT(error, 0);
        }
    }
    // The allocator goes back before the assertion, which leaves the test on failure and would
    // otherwise pass the failing allocator on to later tests.
    QV_Formula::exchangeAllocator(previous);
    ASSERT_NE(nullptr, node);
    // The loop steps once more after the success, so this value is one above the number of
    // requests that was enough.
    EXPECT_GT(allowed, 5);
    // x is 0.5, so the condition holds and the second argument counts: sin(0.5) x 0.5 + 0.5 ^ 2.
    EXPECT_DOUBLE_EQ(std::sin(0.5) * 0.5 + 0.25, QV_Formula::evaluate(node));
    QV_Formula::free(node);
}

}  // namespace

}  // namespace FormulaTests
