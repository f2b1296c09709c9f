// Built-in functions of the patch script language. Arguments lie in consecutive float registers from the call's
// first register (int arguments in int registers from its second); the result replaces the first argument.
// All mathematics is in single precision.

#include "VoxarumFrame/Scripts/QV_ScriptBuiltins.h"

#include <cmath>
#include <cstring>

#include "VoxarumFrame/DSP/QV_FastRandom.h"
#include "VoxarumFrame/Scripts/QV_MachineCompiler.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
using M = QV_MachineCompiler;

// The function is a template argument, so each one gets its own handler with the signature the
// table needs. The result overwrites the argument, and index + 1 continues with the next
// instruction.
template <float (*Function)(float)>
int32_t unary(M& m, const ByteCode& c, int32_t index) {
    float* f = m.floatRegisters() + c.first;
    f[0] = Function(f[0]);
    return index + 1;
}
template <float (*Function)(float, float)>
int32_t binary(M& m, const ByteCode& c, int32_t index) {
    float* f = m.floatRegisters() + c.first;
    f[0] = Function(f[0], f[1]);
    return index + 1;
}

float absolute(float x) { return std::fabs(x); }
float arcTangent(float x) { return std::atan(x); }
float cosine(float x) { return std::cos(x); }
// The limit is symmetric: clamp(3, 2) gives 2 and clamp(-3, 2) gives -2. With a negative limit the
// result is always -limit.
float clamp(float x, float limit) { return std::fmax(-limit, std::fmin(limit, x)); }
float naturalLog(float x) { return std::log(x); }
// The factor is 1 / ln 2, so log2(8) is about 2.0794 * 1.442695 = 3.
float log2(float x) { return std::log(x) * 1.442695f; }
float log10(float x) { return std::log(x) * 0.43429446f; }
// A comparison with NaN is false, so b is returned whenever either argument is NaN; minimum
// behaves the same way.
float maximum(float a, float b) { return a > b ? a : b; }
float minimum(float a, float b) { return a < b ? a : b; }
float power(float x, float y) { return std::pow(x, y); }
float power2(float x) { return std::exp2(x); }
// Scales the draw to the range from a to b: with 2 and 6 a draw of 0.25 gives 3. Arguments in
// reverse order work too.
float random(float a, float b) { return a + (b - a) * QV_FastRandom::nextUnit(); }
float sine(float x) { return std::sin(x); }
// Negative input and NaN both fail the comparison and give 0 instead of NaN.
float squareRoot(float x) { return std::sqrt(x > 0.0f ? x : 0.0f); }
float tangent(float x) { return std::tan(x); }
float hyperbolicTangent(float x) { return std::tanh(x); }

// Float and int arguments are counted separately, each in its own register file. No register is
// written, so the call's result is its first argument.
int32_t paramTest(M& m, const ByteCode& c, int32_t index) {
    const float* f = m.floatRegisters() + c.first;
    const int32_t* i = m.intRegisters() + c.second;
    QV_STD::printMessage("paramTest( %.2f, %d, %.2f, %d, %d, %.2f )", double(f[0]), i[0], double(f[1]), i[1], i[2],
                         double(f[2]));
    return index + 1;
}

// The letters give the result and then each argument, and the number must equal their count: "FFF"
// has 3 and belongs to a binary handler.
const QV_ScriptFunctionRecord kBuiltins[] = {
    {"abs", "FF", 2, &unary<absolute>, nullptr},
    {"atan", "FF", 2, &unary<arcTangent>, nullptr},
    {"cos", "FF", 2, &unary<cosine>, nullptr},
    {"clamp", "FFF", 3, &binary<clamp>, nullptr},
    {"ln", "FF", 2, &unary<naturalLog>, nullptr},
    {"log2", "FF", 2, &unary<log2>, nullptr},
    {"log10", "FF", 2, &unary<log10>, nullptr},
    {"max", "FFF", 3, &binary<maximum>, nullptr},
    {"min", "FFF", 3, &binary<minimum>, nullptr},
    {"pow", "FFF", 3, &binary<power>, nullptr},
    {"pow2", "FF", 2, &unary<power2>, nullptr},
    {"rand", "FFF", 3, &binary<random>, nullptr},
    {"sin", "FF", 2, &unary<sine>, nullptr},
    {"sqrt", "FF", 2, &unary<squareRoot>, nullptr},
    {"tan", "FF", 2, &unary<tangent>, nullptr},
    {"tanh", "FF", 2, &unary<hyperbolicTangent>, nullptr},
    {"paramTest", "FFIFIIF", 7, &paramTest, nullptr},
};
constexpr int kBuiltinCount = int(sizeof kBuiltins / sizeof kBuiltins[0]);
}  // namespace

namespace QV_ScriptBuiltins {
// Compares whole names with case and returns nullptr if none matches. The record belongs to the
// static table and must not be freed.
const QV_ScriptFunctionRecord* find(const char* name) {
    for (const QV_ScriptFunctionRecord& record : kBuiltins)
        if (strcmp(record.name, name) == 0) return &record;
    return nullptr;
}
const QV_ScriptFunctionRecord* table() { return kBuiltins; }
int count() { return kBuiltinCount; }
}  // namespace QV_ScriptBuiltins
