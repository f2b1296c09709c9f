#pragma once
// Node helpers shared by the compiler and the tree operations.

#include "VoxarumFrame/Scripts/QV_Formula.h"

namespace QV_Formula {

inline bool isCall(int32_t type) { return (type & (kFunction | kClosure)) != 0; }
inline bool isClosure(int32_t type) { return (type & kClosure) != 0; }
inline int arityOf(int32_t type) { return isCall(type) ? (type & kMaxArity) : 0; }

// A node of this type with room for its arguments (and a closure's context), all null; null when out of memory.
Node* allocateNode(int32_t type);

}  // namespace QV_Formula
