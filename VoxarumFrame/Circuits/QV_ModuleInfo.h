#pragma once
// The record the engine publishes per module (one per module id), read by wrappers, editor and the
// value-text code. The layout is shared with the module's fill message, which writes at these offsets.

#include <cstddef>
#include <cstdint>

struct QV_ModuleInfo {
    static constexpr int kMaxSubModules = 32;

    char shortName[32];            // short name and aliases, each NUL-terminated, zero-padded
    char longName[24];             // text after the colon and blank of the full name, at most 23 characters
    int32_t moduleId;
    int32_t moduleGroup;
    int32_t auxValue;
    int16_t subModules[kMaxSubModules];  // ids of sub-modules; -1 marks an unused entry and ends the list
    uint8_t hasAliases;            // shortName lists aliases after the short name
    uint8_t hasParameters;
};

static_assert(offsetof(QV_ModuleInfo, longName) == 32);
static_assert(offsetof(QV_ModuleInfo, moduleId) == 56);
static_assert(offsetof(QV_ModuleInfo, moduleGroup) == 60);
static_assert(offsetof(QV_ModuleInfo, auxValue) == 64);
static_assert(offsetof(QV_ModuleInfo, subModules) == 68);
static_assert(offsetof(QV_ModuleInfo, hasAliases) == 132);
static_assert(offsetof(QV_ModuleInfo, hasParameters) == 133);
