#pragma once
// A compiler and evaluator for arithmetic formulas over doubles, bound to the caller's variables and functions.
//
// A text is compiled once into a tree of nodes (constant sub-trees folded away) and then evaluated as often as
// needed while the caller changes the bound variables. Built in: "+ - * / % ^", comparisons (1.0 or 0.0), the
// sequence operator "," and the functions of the built-in table ("abs" ... "tanh", "e", "pi").

#include <cstddef>
#include <cstdint>

namespace QV_Formula {

// Node and table types: the low five bits give the kind, kPure marks a function whose result depends only on its
// arguments (folded at compile time when they are constant). A function or closure carries its arity in the low
// three bits: kFunction + n, kClosure + n for n = 0..7.
enum : int32_t {
    kVariable = 0,
    kConstant = 1,
    kFunction = 8,
    kClosure = 16,
    kPure = 0x20,
};
constexpr int kMaxArity = 7;

// The generic form of every function in a tree; each is called through its real signature,
// double (*)(double...) or, for a closure, double (*)(void*, double...).
using Function = void (*)();
template <typename... Arguments>
Function toFunction(double (*function)(Arguments...)) {
    return reinterpret_cast<Function>(function);
}

struct Node {
    int32_t type;
    int32_t depth;  // height of the sub-tree; bounds the recursion of evaluate, fold and free
    union {
        double constant;
        const double* variable;
        Function function;
    } value;
    // Followed in the same allocation by the argument nodes and, for a closure, its context pointer.
    Node** parameters() { return reinterpret_cast<Node**>(this + 1); }
    Node* const* parameters() const { return reinterpret_cast<Node* const*>(this + 1); }
};

// One entry of the caller's table. The caller keeps the table, its variables and contexts alive while a tree
// compiled against it is in use.
struct Variable {
    const char* name;     // lower-case letters, digits and "_"
    const void* address;  // the bound double, or the function (double (*)(double...) / double (*)(void*, double...))
    int32_t type;         // kVariable, kFunction + n or kClosure + n, plus kPure when pure
    void* context;        // handed to a closure as its first argument
};

// Null on failure: unknown name, unexpected character or token, wrong number of arguments, unbalanced
// parentheses, text left over, nesting too deep or out of memory. errorPosition (may be null) then receives the
// number of characters consumed when parsing stopped (at least 1); on success it is 0.
Node* compile(const char* text, const Variable* variables, int count, int* errorPosition);

// NaN for a null node.
double evaluate(const Node* node);

// Frees the argument nodes (not a closure's context) and then the node. Null is allowed.
void free(Node* node);

// Replaces every pure function node whose arguments are all constant by a constant, depth first.
void fold(Node* node);

// Test seam: the allocator every node goes through (std::malloc by default). Returns the previous one.
using Allocator = void* (*)(size_t);
Allocator exchangeAllocator(Allocator allocator);

}  // namespace QV_Formula
