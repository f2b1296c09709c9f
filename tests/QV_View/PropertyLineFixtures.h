#pragma once
// The typed-property lines of an editor object as a saved GUI script holds them, caught in a string.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "QV_View/QV_GuiObject.h"

inline std::string writePropertyLines(QV_GuiObject& object) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    QV_GuiObject::outputPropertyLines(file, &object, "PROPERTY", "control", object.getName(), 0);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}
