/*
 * Base lookup of cursor and help, made with kAnyVariant as variant.
 */
#include "QV_View/SplineEditor/QV_SplineEdit_Tool.h"

const char* Abstract_UNO_Edit::getCursorAndHelp(int regionCode, const char*& cursorName) const {
    return cursorFromTable(UNO_ToolTable::kAnyVariant, regionCode, cursorName);
}
