#pragma once
// The typed-property lines of an editor object as a saved GUI script holds them, caught in a string.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "QV_View/Objects/QV_GuiObject.h"

// What the writer puts into a script file, as a string.
inline std::string writtenScriptText(const std::function<void(FILE*)>& write) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    write(file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

inline std::string writePropertyLines(QV_GuiObject& object) {
    return writtenScriptText([&object](FILE* file) {
        QV_GuiObject::outputPropertyLines(file, &object, "PROPERTY", "control", object.getName(), 0);
    });
}
