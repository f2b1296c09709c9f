#pragma once
// The state of one patch text load, shared by the reader's source files. It lives on the stack of
// setStateInfo, so a load started inside another has its own.

#include <cstdint>
#include <memory>
#include <vector>

#include "VoxarumFrame/Scripts/QV_MachineCompiler.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReader.h"

struct QV_PatchTextReader::Load {
    const char* text = nullptr;  // the whole text
    int32_t length = 0;          // nothing at or after text[length] is read
    int32_t lineStart = 0;       // where the lines begin; read positions count from here
    int32_t mode = 0;
    uint32_t skipMask = 0;
    int32_t selectedModule = 0;
    int32_t slot = 0;
    int32_t lineNumber = 1;
    int32_t defaultsMode = 0;  // 0 undecided, 1 defaults for what the text leaves out, 2 never
    bool stop = false;

    std::vector<int32_t> sourceMap;
    int32_t sourceFill = 0;
    std::vector<int32_t> compactMap;
    int32_t compactFill = 0;

    QV_PresetAdapter* adapter = nullptr;
    bool renameParameters = false;

    uint8_t* binaryBlock = nullptr;
    int32_t binarySize = 0;
    std::vector<uint8_t> fallbackBlock;
    int32_t guardSize = -1;  // the size of a prepared binary buffer, -1 when none

    int32_t patchVersion = 0;
    int32_t revision = 1;
    bool revisionRead = false;
    std::unique_ptr<QV_MachineCompiler> compiler;
    bool metaGiven[QV_PatchStateCore::kMetaCount] = {};
    int32_t lastFound = -1;

    // The character at offset i from the line start, 0 at and after the end.
    char at(int32_t i) const {
        int32_t absolute = lineStart + i;
        return i >= 0 && absolute < length ? text[absolute] : '\0';
    }
};

// Sources and list values are compared by these.
bool QV_looseNameMatch(const char* a, const char* b);
// Cuts `value` at its colons among the first eight characters: the part before the first and the part after
// the last; false when there is no colon there.
bool QV_splitModuleParameter(const char* value, char* module, char* parameter, int32_t capacity);
