#pragma once
// The built-in functions of the patch script language: a constant table of look-up records in look-up order.

#include "VoxarumFrame/Scripts/QV_KeyWordMan.h"

namespace QV_ScriptBuiltins {
// The built-in of that exact name, or none.
const QV_ScriptFunctionRecord* find(const char* name);
// All built-ins in look-up order; count() entries.
const QV_ScriptFunctionRecord* table();
int count();
}  // namespace QV_ScriptBuiltins
