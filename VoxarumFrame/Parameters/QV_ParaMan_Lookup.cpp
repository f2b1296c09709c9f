// Look-ups of modules and parameters by long name, as the state reader and scripts use them: neighbouring
// names come in sequence, so each search starts where the last one succeeded.
#include <cstring>

#include "VoxarumFrame/Parameters/QV_ParaMan.h"

namespace {

bool isGap(char c) { return c == ' ' || c == '_'; }

// Blanks and underscores are skipped, one at a time, in either text; a long name that runs out first matches,
// so "Cutoff 2" finds "Cutoff".
bool looseMatch(const char* name, const char* longName) {
    size_t i = 0, j = 0;
    while (true) {
        if (longName[j] == 0) return true;
        if (name[i] == 0) return false;
        if (name[i] == longName[j]) {
            ++i;
            ++j;
        } else if (isGap(name[i])) {
            ++i;
        } else if (isGap(longName[j])) {
            ++j;
        } else {
            return false;
        }
    }
}

}  // namespace

int32_t QV_ParaMan::findModuleId(const char* name) {
    if (!name) return -1;
    if (strcmp(name, "Current") == 0) return currentModule;
    if (strcmp(name, "Selected") == 0) return selectedModule > 0 ? selectedModule : currentModule;
    if (!moduleTable || moduleCount <= 0) return -1;
    int32_t start = lastModuleFound >= 0 && lastModuleFound < moduleCount ? lastModuleFound : 0;
    for (int32_t k = 0; k < moduleCount; ++k) {
        int32_t m = (start + k) % moduleCount;
        if (moduleTable[m] && strcmp(moduleTable[m]->getLongName(), name) == 0) return lastModuleFound = m;
    }
    for (int32_t m = 0; m < moduleCount; ++m)
        if (moduleTable[m] && looseMatch(name, moduleTable[m]->getLongName())) return lastModuleFound = m;
    return -1;
}

int32_t QV_ParaMan::findParameterInModule(int32_t moduleIdArg, const char* name) {
    if (!name || !table || !moduleTable || moduleIdArg < 0 || moduleIdArg >= moduleCount) return -1;
    QV_AudioObject* module = moduleTable[moduleIdArg];
    if (!module || module->numParameters <= 0) return -1;
    int32_t first = module->getParameterOffset();
    int32_t count = module->numParameters;
    if (first < 0 || first + count > parameterCount) return -1;
    if (nameSearchCursor < first || nameSearchCursor >= first + count) nameSearchCursor = first;
    for (int32_t k = 0; k < count; ++k) {
        int32_t id = first + (nameSearchCursor - first + k) % count;
        if (strcmp(table[id].longName, name) == 0) return nameSearchCursor = id;
    }
    for (int32_t id = first; id < first + count; ++id)
        if (looseMatch(name, table[id].longName)) return nameSearchCursor = id;
    return -1;
}
