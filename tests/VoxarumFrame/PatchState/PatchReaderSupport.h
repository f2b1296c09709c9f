#pragma once
// An import adapter for the reader's tests, over the state code's stand-ins (which also answer what the reader
// asks: meta buffers, adapters and recorded host calls).
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/Circuits/PatchStateSupport.h"
#include "VoxarumFrame/Scripts/QV_KeyWordMan.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReader.h"
#include "VoxarumFrame/PresetFiles/QV_PresetAdapter.h"

class FakeAdapter : public QV_PresetAdapter {
public:
    const char* getProductName() const override { return "Ferrant"; }
    bool renameModuleSection(char* name, size_t capacity) override {
        if (strcmp(name, "Osc") == 0) snprintf(name, capacity, "OSC1");
        return renames;
    }
    const char* renameParameter(const char* name, const char*) override {
        return strcmp(name, "Tune") == 0 ? "Pitch" : name;
    }
    void finish() override { ++finished; }
    bool hasDefaults() override { return defaults; }
    void prepare() override { ++prepared; }
    void setPatchVersion(int version) override { versions.push_back(version); }

    bool renames = true;
    bool defaults = true;
    int finished = 0;
    int prepared = 0;
    std::vector<int> versions;
};
