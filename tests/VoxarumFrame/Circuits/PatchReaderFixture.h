/*
 * Builds the table, modules and name lists that patch text is read against, and offers `load` to
 * run a text through the reader. The constructor adds each module before its parameters, since
 * these refer to it by number. It then gives every module its parameter range and connects the
 * host to the core. Tests inspect the core and host after loading.
 */
#pragma once
// A small engine for the reader: a core module with "Revision", an oscillator, two LFOs and an envelope, each
// with a few parameters of every style the reader treats differently.
#include <gtest/gtest.h>

#include <string>

#include "support/LogCapture.h"
#include "tests/VoxarumFrame/PatchState/PatchReaderSupport.h"
#include "VoxarumFrame/Parameters/QV_ParamKeyWords.h"

class PatchReaderTest : public ::testing::Test {
protected:
    PatchReaderTest() {
        using namespace QV_ParamStyle;
        using namespace QV_ParamFlag;
        module("Core", "Core");
        revision = core.add("Rev", "Revision", k_integer, 0, 20354, 0, 100000);
        module("OSC1", "Oscillator 1");
        cutoff = core.add("Cutoff", "Cutoff", k_float, 1, 10, 0, 150);
        core.table[size_t(cutoff)].defaultValue = 75;
        wave = core.add("Wave", "Waveform", k_integer, 1, 0, 2, 10);
        host.setNames(wave, {"Sine", "Tri", "Saw"});
        source = core.add("Src", "Source", k_integer, 1, 0, 0, 30, k_modSource);
        locked = core.add("Lock", "Locked", k_float, 1, 1, 0, 100, k_locked);
        target = core.add("Tgt", "Target", k_target, 1, 5, -1, 100);
        pitch = core.add("Pitch", "Pitch", k_float, 1, 0, -48, 48);
        core.table[size_t(pitch)].hasAliases = 1;
        // "Pitch" and its terminator fill six bytes, so the alias starts at offset 6 of the same
        // buffer.
        strcpy(core.table[size_t(pitch)].shortName + 6, "Tune2");
        blob = core.add("Blob", "Blob", k_binary, 1, 0, 0, 16);
        vca = core.add("Vca", "VCA", k_integer, 1, 0, 0, 10, k_compactSourceList);
        module("LFO1", "LFO 1");
        lfo1Rate = core.add("Rate", "Rate", k_float, 2, 1, 0, 10);
        module("LFO2", "LFO 2");
        lfo2Rate = core.add("Rate", "Rate", k_float, 3, 1, 0, 10);
        module("Env1", "Envelope 1");
        envAttack = core.add("Atk", "Attack", k_float, 4, 1, 0, 10);
        // Module ids equal positions in `owned` because each module here has an object. A range
        // needs neighbouring ids: Oscillator 1 gets first id 1 and count 8.
        for (size_t m = 0; m < host.owned.size(); ++m) {
            int32_t first = -1;
            int32_t count = 0;
            for (size_t id = 0; id < core.table.size(); ++id) {
                if (core.table[id].moduleID != int32_t(m)) continue;
                if (first < 0) first = int32_t(id);
                ++count;
            }
            host.owned[m]->setRange(first < 0 ? 0 : first, count);
        }
        core.sources = {"none", "ModWhl", "Env1", "LFO 1"};
        core.compact = {"Gate", "Env1"};
        core.keywords = &keywords;
        // Without this link the host's `findParameterId` would answer -1 for everything.
        host.core = &core;
    }

    void module(const char* shortName, const char* longName) { host.addModule(shortName, longName); }
    void load(const std::string& text, int32_t mode = 0) {
        reader.setStateInfo(text.c_str(), int32_t(text.size()), mode);
    }
    std::string meta(QV_PatchStateCore::MetaText which) { return core.meta[which].data(); }

    FakeStateCore core;
    FakeStateHost host;
    QV_PatchState state{&core, &host};
    ParamKeyWords keywords{&core, &host};
    // Declared last because it takes the addresses of the members above.
    QV_PatchTextReader reader{&core, &host, &state};
    int32_t revision, cutoff, wave, source, locked, target, pitch, blob, vca, lfo1Rate, lfo2Rate, envAttack;
};
