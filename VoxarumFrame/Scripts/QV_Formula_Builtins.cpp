/*
 * Supplies the numeric functions that formulas call by name and the ones behind their operators. A
 * lookup matches a counted name against a sorted constant table; the parser puts the entry's
 * function and type into a call node, which the evaluator later invokes. Each table entry is
 * marked pure, so compilation can already run it when its arguments are constant. There is no
 * error channel: the counting functions report bad arguments as NaN and overflow as infinity.
 */
#include "VoxarumFrame/Scripts/QV_Formula_Builtins.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace QV_Formula::Builtins {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Largest uint32_t value. Inputs are compared with it before the cast, because converting an
// out-of-range double to an integer is undefined.
constexpr double kLargestWhole = 4294967295.0;

// The standard math functions are overloaded, so toFunction could not deduce a signature from
// them; these wrappers give each a single one over doubles.
double fabs_(double x) { return std::fabs(x); }
double acos_(double x) { return std::acos(x); }
double asin_(double x) { return std::asin(x); }
double atan_(double x) { return std::atan(x); }
double atan2_(double y, double x) { return std::atan2(y, x); }
double ceil_(double x) { return std::ceil(x); }
double cos_(double x) { return std::cos(x); }
double cosh_(double x) { return std::cosh(x); }
// Undoes linearToDb above its cut-off: 20 gives exp(2.302585), about 10, and linearToDb(10) gives
// 20 again.
double dbToLinear(double x) { return std::exp(x * 0.11512925464970228); }
double e_() { return 2.718281828459045; }
double exp_(double x) { return std::exp(x); }
double floor_(double x) { return std::floor(x); }
// Lies above the next lower whole number, so negative input gives a positive part: -1.25 - (-2) =
// 0.75.
double frac_(double x) { return x - std::floor(x); }
// The cut-off keeps zero and negative input away from the logarithm, so both give -150. NaN fails
// the comparison and passes through the logarithm as NaN.
double linearToDb(double x) { return x <= 3.162277660168381e-8 ? -150.0 : std::log(x) * 8.685889638065037; }
double log_(double x) { return std::log(x); }
double log10_(double x) { return std::log10(x); }
double pi_() { return 3.141592653589793; }
double pow_(double x, double y) { return std::pow(x, y); }
// Halves go up, not away from zero: 2.5 gives 3, -2.5 gives -2.
double round_(double x) { return std::floor(x + 0.5); }
// Both a and b are already evaluated when this runs, so a closure in the branch not chosen is
// still called.
double select_(double c, double a, double b) { return c != 0.0 ? a : b; }  // NaN != 0
// Zero and NaN both give 1, since neither is below zero.
double sign_(double x) { return x < 0.0 ? -1.0 : 1.0; }
double sin_(double x) { return std::sin(x); }
double sinh_(double x) { return std::sinh(x); }
double sqrt_(double x) { return std::sqrt(x); }
double tan_(double x) { return std::tan(x); }
double tanh_(double x) { return std::tanh(x); }

// The parts occupy separate bits, so adding them is enough: pure(2) is 8 + 2 + 32 = 42.
constexpr int32_t pure(int arity) { return kFunction + arity + kPure; }

// Sorted by name (strcmp order) for the binary search.
const Entry kTable[] = {
    {"abs", toFunction(fabs_), pure(1)},        {"acos", toFunction(acos_), pure(1)},
    {"asin", toFunction(asin_), pure(1)},       {"atan", toFunction(atan_), pure(1)},
    {"atan2", toFunction(atan2_), pure(2)},     {"ceil", toFunction(ceil_), pure(1)},
    {"cos", toFunction(cos_), pure(1)},         {"cosh", toFunction(cosh_), pure(1)},
    {"db_lin", toFunction(dbToLinear), pure(1)}, {"e", toFunction(e_), pure(0)},
    {"exp", toFunction(exp_), pure(1)},         {"fac", toFunction(factorial), pure(1)},
    {"floor", toFunction(floor_), pure(1)},     {"frac", toFunction(frac_), pure(1)},
    {"lin_db", toFunction(linearToDb), pure(1)}, {"ln", toFunction(log_), pure(1)},
    {"log", toFunction(log_), pure(1)},         {"log10", toFunction(log10_), pure(1)},
    {"ncr", toFunction(combinations), pure(2)}, {"npr", toFunction(permutations), pure(2)},
    {"pi", toFunction(pi_), pure(0)},           {"pow", toFunction(pow_), pure(2)},
    {"round", toFunction(round_), pure(1)},     {"select", toFunction(select_), pure(3)},
    {"sign", toFunction(sign_), pure(1)},       {"sin", toFunction(sin_), pure(1)},
    {"sinh", toFunction(sinh_), pure(1)},       {"sqrt", toFunction(sqrt_), pure(1)},
    {"tan", toFunction(tan_), pure(1)},         {"tanh", toFunction(tanh_), pure(1)},
};

// strcmp order between a counted name and a table name.
int compareName(const char* name, size_t length, const char* tableName) {
    // The name is not terminated at length, so the comparison must be bounded.
    const int c = std::strncmp(name, tableName, length);
    if (c != 0) return c;
    // The name matched in full but may be only a prefix: "ata" against "atan" finds 'n' here and
    // sorts before it.
    return tableName[length] == '\0' ? 0 : -1;
}

}  // namespace

const Entry* find(const char* name, size_t length) {
    // The candidates are the half-open range [low, high); it shrinks on each pass, and an empty
    // range means the name is unknown.
    size_t low = 0;
    size_t high = sizeof kTable / sizeof kTable[0];
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const int c = compareName(name, length, kTable[middle].name);
        if (c == 0) return &kTable[middle];
        if (c < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}

double negate(double a) { return -a; }
double add(double a, double b) { return a + b; }
double subtract(double a, double b) { return a - b; }
double multiply(double a, double b) { return a * b; }
double divide(double a, double b) { return a / b; }
// The result takes the sign of the dividend: -7 % 3 is -1. A zero divisor gives NaN.
double remainder(double a, double b) { return std::fmod(a, b); }
double power(double a, double b) { return std::pow(a, b); }
double equal(double a, double b) { return a == b ? 1.0 : 0.0; }
double notEqual(double a, double b) { return a != b ? 1.0 : 0.0; }
double less(double a, double b) { return a < b ? 1.0 : 0.0; }
double lessOrEqual(double a, double b) { return a <= b ? 1.0 : 0.0; }
double greater(double a, double b) { return a > b ? 1.0 : 0.0; }
double greaterOrEqual(double a, double b) { return a >= b ? 1.0 : 0.0; }
// The left operand has been evaluated by now, so its closures have run; only its value is dropped.
double sequence(double, double b) { return b; }

double factorial(double x) {
    if (std::isnan(x) || x < 0.0) return kNaN;
    if (x > kLargestWhole) return kInfinity;
    // Fractions are cut off: 3.9 counts as 3 and gives 6.
    const auto last = static_cast<uint32_t>(x);
    uint64_t product = 1;
    for (uint64_t i = 2; i <= last; ++i) {
        // Tested before multiplying, because the product would wrap silently. 20! still fits in 64
        // bits; 21! returns infinity, which also ends the loop early for huge input.
        if (product > std::numeric_limits<uint64_t>::max() / i) return kInfinity;
        product *= i;
    }
    return static_cast<double>(product);
}

double combinations(double n, double r) {
    if (std::isnan(n) || std::isnan(r) || n < 0.0 || r < 0.0 || n < r) return kNaN;
    if (n > kLargestWhole || r > kLargestWhole) return kInfinity;
    const auto wholeN = static_cast<uint64_t>(static_cast<uint32_t>(n));
    uint64_t wholeR = static_cast<uint32_t>(r);
    // Choosing r items equals leaving out n - r, so the shorter loop serves: 10 over 8 runs as 10
    // over 2. The subtraction cannot wrap, as n >= r still holds after truncation.
    if (wholeR > wholeN / 2) wholeR = wholeN - wholeR;
    uint64_t result = 1;
    for (uint64_t i = 1; i <= wholeR; ++i) {
        const uint64_t factor = wholeN - wholeR + i;
        if (result > std::numeric_limits<uint64_t>::max() / factor) return kInfinity;
        // Multiplying first keeps the division exact, since each pass ends on a whole binomial
        // coefficient. For 10 over 2: 1 * 9 / 1 = 9, then 9 * 10 / 2 = 45.
        result = result * factor / i;
    }
    return static_cast<double>(result);
}

// Choices times orderings: for 5 and 2, 10 * 2 = 20. NaN from invalid arguments carries through
// the product.
double permutations(double n, double r) { return combinations(n, r) * factorial(r); }

}  // namespace QV_Formula::Builtins
