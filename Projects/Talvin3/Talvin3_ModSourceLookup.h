#pragma once
// How a modulation module finds the buffer section of a source it reads by name ("Gate", "Velocity", ...).
// The audio manager's own look-up replaces the default once it exists; tests install their own.

#include <cstdint>

struct QV_ProcessBlock;

using Talvin3_ModSourceFinder = int32_t (*)(QV_ProcessBlock* processBlock, const char* name);

// The section of the source with that name in the process block's source-name table; 0 when none has it.
int32_t Talvin3_findModSourceByName(QV_ProcessBlock* processBlock, const char* name);

// The usage word and bit of source number n: bit n - 1 of the first word below 24, else bit n - 24 of the
// second.
void Talvin3_usageBitFor(int32_t source, int32_t& word, uint32_t& mask);
