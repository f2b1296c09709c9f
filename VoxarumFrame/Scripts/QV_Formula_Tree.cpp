// Evaluation, folding and freeing of compiled formula trees.
#include <cstdlib>
#include <limits>

#include "VoxarumFrame/Scripts/QV_Formula.h"
#include "VoxarumFrame/Scripts/QV_Formula_Tree.h"

namespace QV_Formula {
namespace {

// Shared by every tree. A replacement must return memory that std::free accepts, because nodes are
// released through that and not through a matching hook.
Allocator gAllocator = std::malloc;

// Nodes store functions as void (*)(), and calling through the wrong type is undefined, so the
// pointer is cast back to its real signature first.
template <typename... Args>
using Plain = double (*)(Args...);
template <typename... Args>
using WithContext = double (*)(void*, Args...);

// The array must hold at least arity values; entries beyond that are never read. The default case
// serves kMaxArity, 7.
double call(Function f, int arity, const double* a) {
    switch (arity) {
        case 0: return reinterpret_cast<Plain<>>(f)();
        case 1: return reinterpret_cast<Plain<double>>(f)(a[0]);
        case 2: return reinterpret_cast<Plain<double, double>>(f)(a[0], a[1]);
        case 3: return reinterpret_cast<Plain<double, double, double>>(f)(a[0], a[1], a[2]);
        case 4: return reinterpret_cast<Plain<double, double, double, double>>(f)(a[0], a[1], a[2], a[3]);
        case 5:
            return reinterpret_cast<Plain<double, double, double, double, double>>(f)(a[0], a[1], a[2], a[3], a[4]);
        case 6:
            return reinterpret_cast<Plain<double, double, double, double, double, double>>(f)(a[0], a[1], a[2], a[3],
                                                                                             a[4], a[5]);
        default:
            return reinterpret_cast<Plain<double, double, double, double, double, double, double>>(f)(
                a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    }
}

double callWithContext(Function f, void* c, int arity, const double* a) {
    switch (arity) {
        case 0: return reinterpret_cast<WithContext<>>(f)(c);
        case 1: return reinterpret_cast<WithContext<double>>(f)(c, a[0]);
        case 2: return reinterpret_cast<WithContext<double, double>>(f)(c, a[0], a[1]);
        case 3: return reinterpret_cast<WithContext<double, double, double>>(f)(c, a[0], a[1], a[2]);
        case 4: return reinterpret_cast<WithContext<double, double, double, double>>(f)(c, a[0], a[1], a[2], a[3]);
        case 5:
            return reinterpret_cast<WithContext<double, double, double, double, double>>(f)(c, a[0], a[1], a[2], a[3],
                                                                                            a[4]);
        case 6:
            return reinterpret_cast<WithContext<double, double, double, double, double, double>>(f)(
                c, a[0], a[1], a[2], a[3], a[4], a[5]);
        default:
            return reinterpret_cast<WithContext<double, double, double, double, double, double, double>>(f)(
                c, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    }
}

}  // namespace

Allocator exchangeAllocator(Allocator allocator) {
    const Allocator previous = gAllocator;
    // Null selects std::malloc again, so allocation always has a target.
    gAllocator = allocator ? allocator : std::malloc;
    return previous;
}

Node* allocateNode(int32_t type) {
    // A closure needs one extra slot for its context: kClosure + 2 takes three, two arguments and
    // then the context.
    const size_t slots = static_cast<size_t>(arityOf(type) + (isClosure(type) ? 1 : 0));
    // Node and slots share one block, so a single std::free releases both. No constructor runs,
    // hence every field is set below.
    auto* node = static_cast<Node*>(gAllocator(sizeof(Node) + slots * sizeof(Node*)));
    if (!node) return nullptr;
    node->type = type;
    // Right for a leaf; makeCall overwrites it with the deepest argument's depth plus one.
    node->depth = 1;
    node->value.constant = 0.0;
    // Empty slots are null, which both free and evaluate accept.
    for (size_t i = 0; i < slots; ++i) node->parameters()[i] = nullptr;
    return node;
}

double evaluate(const Node* node) {
    if (!node) return std::numeric_limits<double>::quiet_NaN();
    const int32_t type = node->type;
    // A variable is read through its pointer on every evaluation, so the caller's changes show
    // without compiling again.
    if (!isCall(type)) return (type & 0x1f) == kConstant ? node->value.constant : *node->value.variable;

    const int arity = arityOf(type);
    Node* const* parameters = node->parameters();
    // Left to right, as the formula reads.
    double arguments[kMaxArity];
    for (int i = 0; i < arity; ++i) arguments[i] = evaluate(parameters[i]);
    // The slot after the last argument holds the caller's context, not a node, and must never be
    // followed as one.
    if (isClosure(type)) return callWithContext(node->value.function, parameters[arity], arity, arguments);
    return call(node->value.function, arity, arguments);
}

void free(Node* node) {
    if (!node) return;
    if (isCall(node->type)) {
        const int arity = arityOf(node->type);
        // Stops before a closure's context slot, which belongs to the caller.
        for (int i = 0; i < arity; ++i) free(node->parameters()[i]);
    }
    // The qualifier matters: an unqualified call would pick this function and recurse.
    std::free(node);
}

// Rewrites nodes in place, so the parent's pointers stay valid. Grouping decides what folds: 2 * 3
// + x becomes 6 + x, but x + 2 + 3 is (x + 2) + 3 and stays whole.
void fold(Node* node) {
    if (!node || !isCall(node->type)) return;
    const int arity = arityOf(node->type);
    bool constantArguments = true;
    for (int i = 0; i < arity; ++i) {
        Node* parameter = node->parameters()[i];
        // Arguments go first, so one that has just become a constant counts as such in the test
        // below.
        fold(parameter);
        if ((parameter->type & 0x1f) != kConstant) constantArguments = false;
    }
    // Without arguments the flag stays true, so pi and e become constants too.
    if (!(node->type & kPure) || !constantArguments) return;

    // Must come before the arguments are freed and before the constant overwrites the function
    // pointer, as both share a union.
    const double value = evaluate(node);
    for (int i = 0; i < arity; ++i) free(node->parameters()[i]);
    node->type = kConstant;
    // Ancestors keep their old depth, which is still a valid upper bound for recursion.
    node->depth = 1;
    node->value.constant = value;
}

}  // namespace QV_Formula
