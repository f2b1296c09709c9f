#pragma once
// The static records of every control type the editor knows by name, in one table: a new type is one line there.
// The view manager chains copies of them into the registrar when an editor starts, in the table's order and with
// each record's edit-menu group; a control keeps a pointer to its own record for its type name.

#include <span>

#include "QV_View/Objects/QV_ControlTypeInfo.h"

namespace QV_ControlTypeRecords {

std::span<QV_ControlTypeInfo> all();
// The static record of exactly that name; null when there is none.
QV_ControlTypeInfo* find(const char* name);
// Fills a record's create-function slot and answers the function it held, so that stand-ins can be put back.
// Copies chained before the call keep the function they were made with.
QV_CreateControlFunction setCreateFunction(const char* name, QV_CreateControlFunction create);

}  // namespace QV_ControlTypeRecords
