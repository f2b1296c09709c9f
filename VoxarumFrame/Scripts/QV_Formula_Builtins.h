#pragma once
// The evaluator's own functions: the built-in table and the functions behind the operators.

#include <cstddef>

#include "VoxarumFrame/Scripts/QV_Formula.h"

namespace QV_Formula::Builtins {

struct Entry {
    const char* name;
    Function function;
    int32_t type;
};

// The built-in function or constant with exactly this name, or null.
const Entry* find(const char* name, size_t length);

double negate(double a);
double add(double a, double b);
double subtract(double a, double b);
double multiply(double a, double b);
double divide(double a, double b);
double remainder(double a, double b);
double power(double a, double b);
double equal(double a, double b);
double notEqual(double a, double b);
double less(double a, double b);
double lessOrEqual(double a, double b);
double greater(double a, double b);
double greaterOrEqual(double a, double b);
double sequence(double a, double b);

// Exposed for tests of their edge cases.
double factorial(double x);
double combinations(double n, double r);
double permutations(double n, double r);

}  // namespace QV_Formula::Builtins
