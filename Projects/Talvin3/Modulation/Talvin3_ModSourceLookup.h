#pragma once
// How a modulation module finds the buffer section of a source it reads by name ("Gate", "Velocity", ...):
// through the audio manager's look-up by default; tests install their own.

#include <cstdint>

class QV_AudioManServices;
class QV_AudioObject;
struct QV_ProcessBlock;

using Talvin3_ModSourceFinder = int32_t (*)(QV_AudioManServices* audioMan, const char* name);

// The audio manager's section for the source with that name; 0 when none has it or no manager is there.
int32_t Talvin3_findModSource(QV_AudioManServices* audioMan, const char* name);

// The usage word and bit of source number n: bit n - 1 of the first word below 24, else bit n - 24 of the
// second.
void Talvin3_usageBitFor(int32_t source, int32_t& word, uint32_t& mask);

// Points word and mask at the usage bit of a module's first source in the process block.
void Talvin3_bindUsageBit(QV_ProcessBlock* processBlock, int32_t source, const uint32_t*& word, uint32_t& mask);

// The state copy of one voice of a per-voice module; null outside its copies.
void* Talvin3_voiceCopy(QV_AudioObject& module, int32_t voice);
