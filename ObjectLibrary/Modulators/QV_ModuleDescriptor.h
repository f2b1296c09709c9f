#pragma once
// What the spline editor needs to know about a module that owns a curve set: where its curves, positions,
// pre-listen switch and guides live, and how to grid them. Read by the editor as 188 raw bytes.

#include <cstddef>
#include <cstdint>

struct QV_ModuleDescriptor {
    static constexpr uint32_t kMagic = 0x553A4D64;  // "dM:U" in memory

    uint32_t magic = kMagic;
    int32_t version = 1;
    int32_t numCurves = 0;
    char ownerName[8] = {};
    char preListenSwitch[8] = {};
    char curveSetName[8] = {};
    char curveNamePattern[32] = {};  // printf pattern, 1-based
    char positionsName[8] = {};
    char preListenCurve[64] = {};
    char guideModuleName[8] = {};
    char guideNames[3][8] = {};  // an empty name: no such guide
    int32_t smallestGrid = 0;
    int32_t largestGrid = 0;
    int32_t defaultGrid = 0;
    int32_t curveKind = 0;  // 0 waveform, 1 envelope
};

static_assert(sizeof(QV_ModuleDescriptor) == 188);
static_assert(offsetof(QV_ModuleDescriptor, ownerName) == 12);
static_assert(offsetof(QV_ModuleDescriptor, preListenSwitch) == 20);
static_assert(offsetof(QV_ModuleDescriptor, curveSetName) == 28);
static_assert(offsetof(QV_ModuleDescriptor, curveNamePattern) == 36);
static_assert(offsetof(QV_ModuleDescriptor, positionsName) == 68);
static_assert(offsetof(QV_ModuleDescriptor, preListenCurve) == 76);
static_assert(offsetof(QV_ModuleDescriptor, guideModuleName) == 140);
static_assert(offsetof(QV_ModuleDescriptor, guideNames) == 148);
static_assert(offsetof(QV_ModuleDescriptor, smallestGrid) == 172);
static_assert(offsetof(QV_ModuleDescriptor, curveKind) == 184);
