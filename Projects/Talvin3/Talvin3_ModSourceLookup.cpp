#include "Projects/Talvin3/Talvin3_ModSourceLookup.h"

#include <cstring>

#include "VoxarumFrame/QV_ModSourceName.h"
#include "VoxarumFrame/QV_ProcessBlock.h"

int32_t Talvin3_findModSourceByName(QV_ProcessBlock* processBlock, const char* name) {
    if (!processBlock || !processBlock->modSourceNames || !name) return 0;
    for (int32_t i = 1; i < processBlock->sourceCount; ++i)
        if (strncmp(processBlock->modSourceNames[i].name, name, QV_ModSourceName::kNameSize) == 0) return i;
    return 0;
}

void Talvin3_usageBitFor(int32_t source, int32_t& word, uint32_t& mask) {
    if (source < 24) {
        word = 0;
        mask = source >= 1 ? 1u << (source - 1) : 0u;
    } else {
        word = 1;
        mask = source - 24 < 32 ? 1u << (source - 24) : 0u;
    }
}
