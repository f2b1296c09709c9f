// Tokenizer and recursive-descent parser of formula texts.
//
// Formula texts come from files that users download, so the parser bounds its own recursion (parentheses and
// function arguments nest at most kMaxNesting deep) and the height of the tree it builds (kMaxTreeDepth), which
// in turn bounds the recursion of evaluate, fold and free. Every allocation is checked.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "VoxarumFrame/Scripts/QV_Formula.h"
#include "VoxarumFrame/Scripts/QV_Formula_Builtins.h"
#include "VoxarumFrame/Scripts/QV_Formula_Tree.h"

namespace QV_Formula {
namespace {

constexpr int kMaxNesting = 64;
constexpr int kMaxTreeDepth = 1024;

enum class Token { End, Error, Number, Variable, Function, Open, Close, Comma, Operator };

struct Parser {
    const char* start;
    const char* next;  // just after the last token read; blanks count only once a token follows them
    const Variable* variables;
    int variableCount;

    Token token = Token::End;
    double number = 0.0;
    const double* variable = nullptr;
    Function function = nullptr;
    int32_t functionType = 0;
    void* context = nullptr;
    Function operation = nullptr;  // of an operator token
    char operatorText[3] = {};

    int nesting = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isNameCharacter(char c) { return isLower(c) || isDigit(c) || c == '_'; }

// A run of decimal digits. Leading zeros are counted apart; of the rest, the first 19 are exact in 64 bits and
// any further ones only scale (integer part) or fall below float precision (fraction part).
struct Digits {
    double significand = 0.0;
    int leadingZeros = 0;
    int kept = 0;     // significant digits in significand
    int dropped = 0;  // significant digits after the first 19
};

constexpr int kExponentLimit = 100000;  // far beyond double range; keeps the exponent sums in int

Digits readDigits(const char*& p) {
    constexpr int kExactDigits = 19;
    uint64_t whole = 0;
    Digits digits;
    for (; *p == '0'; ++p)
        if (digits.leadingZeros < kExponentLimit) ++digits.leadingZeros;
    for (; isDigit(*p); ++p) {
        if (digits.kept < kExactDigits) {
            whole = whole * 10 + static_cast<uint64_t>(*p - '0');
            ++digits.kept;
        } else if (digits.dropped < kExponentLimit) {
            ++digits.dropped;
        }
    }
    digits.significand = static_cast<double>(whole);
    return digits;
}

// significand * 10^exponent; zero stays zero even where 10^exponent overflows.
double scaleByPowerOfTen(double significand, int exponent) {
    static constexpr double kExactNegative[] = {1e0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                                1e-8, 1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                                1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22, 1e-23};
    constexpr int kExactCount = sizeof kExactNegative / sizeof kExactNegative[0];
    if (significand == 0.0 || exponent == 0) return significand;
    if (exponent < 0 && -exponent < kExactCount) return significand * kExactNegative[-exponent];
    return significand * std::pow(10.0, exponent);
}

// Integer digits, then "." and fraction digits, then "e" or "E", an optional "-" and exponent digits. Every
// literal is rounded to float precision. Literals longer than 64-bit arithmetic can hold keep their leading
// digits and their magnitude.
double readNumber(const char*& p) {
    const Digits whole = readDigits(p);
    Digits fraction;
    if (*p == '.') {
        ++p;
        fraction = readDigits(p);
    }
    int exponent = 0;
    if (*p == 'e' || *p == 'E') {
        // "e" or "e-" without digits is read with exponent 0; after "e+" the "+" starts the next token.
        ++p;
        const bool negative = *p == '-';
        if (negative) ++p;
        for (; isDigit(*p); ++p)
            if (exponent < kExponentLimit) exponent = exponent * 10 + (*p - '0');
        if (negative) exponent = -exponent;
    }
    const double value = scaleByPowerOfTen(whole.significand, whole.dropped + exponent) +
                         scaleByPowerOfTen(fraction.significand,
                                           exponent - fraction.leadingZeros - fraction.kept);
    if (value > FLT_MAX) return HUGE_VAL;
    return static_cast<double>(static_cast<float>(value));
}

bool lookUpName(Parser& parser, const char* name, size_t length) {
    for (int i = 0; i < parser.variableCount; ++i) {
        const Variable& entry = parser.variables[i];
        if (!entry.name || std::strncmp(entry.name, name, length) != 0 || entry.name[length] != '\0') continue;
        if (!entry.address) return false;  // an entry bound to nothing cannot be evaluated
        if ((entry.type & 0x1f) == kVariable) {
            parser.token = Token::Variable;
            parser.variable = static_cast<const double*>(entry.address);
        } else if (isCall(entry.type) && (entry.type & (kFunction | kClosure)) != (kFunction | kClosure)) {
            parser.token = Token::Function;
            // The table keeps code and data addresses alike as const void*; code is never written through it.
            parser.function = reinterpret_cast<Function>(const_cast<void*>(entry.address));
            parser.functionType = entry.type;
            parser.context = entry.context;
        } else {
            return false;
        }
        return true;
    }
    if (const Builtins::Entry* builtin = Builtins::find(name, length)) {
        parser.token = Token::Function;
        parser.function = builtin->function;
        parser.functionType = builtin->type;
        parser.context = nullptr;
        return true;
    }
    return false;
}

void readOperator(Parser& parser, const char*& p) {
    parser.token = Token::Operator;
    parser.operatorText[0] = *p;
    parser.operatorText[1] = '\0';
    const char c = *p++;
    switch (c) {
        case '+': parser.operation = toFunction(Builtins::add); return;
        case '-': parser.operation = toFunction(Builtins::subtract); return;
        case '*': parser.operation = toFunction(Builtins::multiply); return;
        case '/': parser.operation = toFunction(Builtins::divide); return;
        case '%': parser.operation = toFunction(Builtins::remainder); return;
        case '^': parser.operation = toFunction(Builtins::power); return;
        case '<':
        case '>': {
            const bool orEqual = *p == '=';
            if (orEqual) {
                parser.operatorText[1] = '=';
                parser.operatorText[2] = '\0';
                ++p;
            }
            if (c == '<')
                parser.operation = toFunction(orEqual ? Builtins::lessOrEqual : Builtins::less);
            else
                parser.operation = toFunction(orEqual ? Builtins::greaterOrEqual : Builtins::greater);
            return;
        }
        case '=':
        case '!':
            if (*p != '=') break;
            ++p;
            parser.operatorText[1] = '=';
            parser.operatorText[2] = '\0';
            parser.operation = toFunction(c == '=' ? Builtins::equal : Builtins::notEqual);
            return;
        default: break;
    }
    parser.token = Token::Error;
}

void nextToken(Parser& parser) {
    const char* p = parser.next;
    while (isBlank(*p)) ++p;
    if (*p == '\0') {
        parser.token = Token::End;
        return;
    }
    if (isDigit(*p) || *p == '.') {
        parser.token = Token::Number;
        parser.number = readNumber(p);
    } else if (isLower(*p)) {
        const char* name = p;
        while (isNameCharacter(*p)) ++p;
        if (!lookUpName(parser, name, static_cast<size_t>(p - name))) parser.token = Token::Error;
    } else if (*p == '(') {
        parser.token = Token::Open;
        ++p;
    } else if (*p == ')') {
        parser.token = Token::Close;
        ++p;
    } else if (*p == ',') {
        parser.token = Token::Comma;
        ++p;
    } else {
        readOperator(parser, p);
    }
    parser.next = p;
}

bool isOperator(const Parser& parser, const char* text) {
    return parser.token == Token::Operator && std::strcmp(parser.operatorText, text) == 0;
}

// A call node over the given arguments, which it owns from here on: on failure (out of memory, tree too deep)
// they are freed and null is returned.
Node* makeCall(Function function, int32_t type, void* context, Node* const* arguments, int count) {
    int depth = 0;
    for (int i = 0; i < count; ++i)
        if (arguments[i]->depth > depth) depth = arguments[i]->depth;
    Node* node = depth < kMaxTreeDepth ? allocateNode(type) : nullptr;
    if (!node) {
        for (int i = 0; i < count; ++i) free(arguments[i]);
        return nullptr;
    }
    node->value.function = function;
    node->depth = depth + 1;
    for (int i = 0; i < count; ++i) node->parameters()[i] = arguments[i];
    if (isClosure(type)) node->parameters()[count] = static_cast<Node*>(context);
    return node;
}

Node* makeOperation(Function function, Node* a, Node* b) {
    Node* arguments[] = {a, b};
    return makeCall(function, kFunction + 2 + kPure, nullptr, arguments, 2);
}

Node* makeNegation(Node* a) {
    return makeCall(toFunction(Builtins::negate), kFunction + 1 + kPure, nullptr, &a, 1);
}

Node* parseList(Parser& parser);
Node* parseSum(Parser& parser);
Node* parseSignedOperand(Parser& parser);

// Function or closure arguments after its name: one signed operand, or "(" and exactly arity sums.
Node* parseCall(Parser& parser) {
    const Function function = parser.function;
    const int32_t type = parser.functionType;
    void* context = parser.context;
    const int arity = arityOf(type);
    nextToken(parser);

    Node* arguments[kMaxArity] = {};
    int count = 0;
    bool ok = true;
    if (arity == 0) {
        if (parser.token == Token::Open) {
            nextToken(parser);
            ok = parser.token == Token::Close;
            if (ok) nextToken(parser);
        }
    } else if (arity == 1) {
        arguments[0] = parseSignedOperand(parser);
        ok = arguments[0] != nullptr;
        count = ok ? 1 : 0;
    } else {
        ok = parser.token == Token::Open;
        while (ok && count < arity) {
            nextToken(parser);
            arguments[count] = parseSum(parser);
            if (!arguments[count]) {
                ok = false;
                break;
            }
            ++count;
            ok = parser.token == (count < arity ? Token::Comma : Token::Close);
        }
        if (ok) nextToken(parser);
    }
    if (!ok) {
        for (int i = 0; i < count; ++i) free(arguments[i]);
        return nullptr;
    }
    return makeCall(function, type, context, arguments, count);
}

Node* parsePrimary(Parser& parser) {
    Node* node = nullptr;
    if (++parser.nesting > kMaxNesting) {
        --parser.nesting;
        return nullptr;
    }
    switch (parser.token) {
        case Token::Number:
            if ((node = allocateNode(kConstant))) node->value.constant = parser.number;
            if (node) nextToken(parser);
            break;
        case Token::Variable:
            if ((node = allocateNode(kVariable))) node->value.variable = parser.variable;
            if (node) nextToken(parser);
            break;
        case Token::Function: node = parseCall(parser); break;
        case Token::Open:
            nextToken(parser);
            node = parseList(parser);
            if (node && parser.token != Token::Close) {
                free(node);
                node = nullptr;
            }
            if (node) nextToken(parser);
            break;
        default: break;
    }
    --parser.nesting;
    return node;
}

// Signs before a primary: an odd number of "-" makes the operand negative.
Node* parseSignedPrimary(Parser& parser, bool& negative) {
    negative = false;
    while (isOperator(parser, "+") || isOperator(parser, "-")) {
        if (isOperator(parser, "-")) negative = !negative;
        nextToken(parser);
    }
    return parsePrimary(parser);
}

Node* parseSignedOperand(Parser& parser) {
    bool negative;
    Node* node = parseSignedPrimary(parser, negative);
    return node && negative ? makeNegation(node) : node;
}

// base ^ (the rest of the chain) when a "^" follows, else base; right-associative: b ^ (c ^ ...). Each "^"
// counts as one level of nesting, which bounds this recursion. Takes ownership of base.
Node* raiseByRestOfChain(Parser& parser, Node* base) {
    if (!base || !isOperator(parser, "^")) return base;
    if (++parser.nesting > kMaxNesting) {
        --parser.nesting;
        free(base);
        return nullptr;
    }
    nextToken(parser);
    Node* exponent = raiseByRestOfChain(parser, parseSignedOperand(parser));
    --parser.nesting;
    if (!exponent) {
        free(base);
        return nullptr;
    }
    return makeOperation(toFunction(Builtins::power), base, exponent);
}

// A minus before the first operand negates the whole chain (-2^2 is -4, 2^-2 is 0.25).
Node* parsePowerChain(Parser& parser) {
    bool negative;
    Node* chain = raiseByRestOfChain(parser, parseSignedPrimary(parser, negative));
    return chain && negative ? makeNegation(chain) : chain;
}

// One left-associative level: operands from parseOperand joined by the operators in `operators`.
template <Node* (*parseOperand)(Parser&)>
Node* parseLeftAssociative(Parser& parser, const char* const* operators) {
    Node* left = parseOperand(parser);
    while (left) {
        const char* const* match = operators;
        while (*match && !isOperator(parser, *match)) ++match;
        if (!*match) break;
        const Function operation = parser.operation;
        nextToken(parser);
        Node* right = parseOperand(parser);
        if (!right) {
            free(left);
            return nullptr;
        }
        left = makeOperation(operation, left, right);
    }
    return left;
}

constexpr const char* kProductOperators[] = {"*", "/", "%", nullptr};
constexpr const char* kSumOperators[] = {"+", "-", nullptr};
constexpr const char* kComparisonOperators[] = {"==", "!=", "<", "<=", ">", ">=", nullptr};

Node* parseProduct(Parser& parser) { return parseLeftAssociative<parsePowerChain>(parser, kProductOperators); }
Node* parseSum(Parser& parser) { return parseLeftAssociative<parseProduct>(parser, kSumOperators); }
Node* parseComparison(Parser& parser) { return parseLeftAssociative<parseSum>(parser, kComparisonOperators); }

Node* parseList(Parser& parser) {
    Node* list = parseComparison(parser);
    while (list && parser.token == Token::Comma) {
        nextToken(parser);
        Node* item = parseComparison(parser);
        if (!item) {
            free(list);
            return nullptr;
        }
        list = makeOperation(toFunction(Builtins::sequence), list, item);
    }
    return list;
}

}  // namespace

Node* compile(const char* text, const Variable* variables, int count, int* errorPosition) {
    if (!text) text = "";
    Parser parser{text, text, variables, variables ? count : 0};
    nextToken(parser);
    Node* root = parseList(parser);
    if (root && parser.token != Token::End) {
        free(root);
        root = nullptr;
    }
    if (!root) {
        if (errorPosition) {
            const auto consumed = static_cast<int>(parser.next - parser.start);
            *errorPosition = consumed > 0 ? consumed : 1;
        }
        return nullptr;
    }
    fold(root);
    if (errorPosition) *errorPosition = 0;
    return root;
}

}  // namespace QV_Formula
