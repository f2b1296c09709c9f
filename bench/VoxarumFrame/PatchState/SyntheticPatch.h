#pragma once
// A synthetic patch the size of the product's: 3,000 parameters in 60 modules and 16 curve blobs of 9,328 bytes
// (about 150 KB of binary data), over the state code's stand-ins. Each module's parameter range is set, so the
// patch text reader finds its parameters too.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "tests/VoxarumFrame/Circuits/PatchStateSupport.h"

constexpr int kModules = 60;
constexpr int kParameters = 3000;
constexpr int kBlobs = 16;
constexpr int kBlobBytes = 9328;

struct SyntheticPatch {
    SyntheticPatch() {
        char shortName[32];
        char longName[60];
        for (int m = 0; m < kModules; ++m) {
            snprintf(shortName, sizeof shortName, "Mod%d", m + 1);
            snprintf(longName, sizeof longName, "Module %d", m + 1);
            host.addModule(shortName, longName);
        }
        int blobs = 0;
        for (int id = 0; id < kParameters; ++id) {
            int module = id * kModules / kParameters;
            snprintf(shortName, sizeof shortName, "Prm%d", id);
            snprintf(longName, sizeof longName, "Parameter number %d", id);
            if (id % (kParameters / kBlobs) == 7 && blobs < kBlobs) {
                int32_t blob = core.add(shortName, longName, QV_ParamStyle::k_binary, module, 0, 0, kBlobBytes);
                host.complex[blob] = curveBytes(blobs++);
            } else if (id % 5 == 0) {
                core.add(shortName, longName, QV_ParamStyle::k_integer, module, float(id % 17), 0, 32);
            } else {
                core.add(shortName, longName, QV_ParamStyle::k_float, module, float(id % 1000) * 0.37f, 0, 1000);
            }
        }
        for (int m = 0; m < kModules; ++m) {
            int first = (m * kParameters + kModules - 1) / kModules;
            int next = ((m + 1) * kParameters + kModules - 1) / kModules;
            host.owned[size_t(m)]->setRange(first, next - first);
        }
    }

    // Curve points as the oscillator stores them: floats of smooth shapes with flat stretches.
    static std::vector<uint8_t> curveBytes(int seed) {
        std::vector<float> points(kBlobBytes / 4);
        for (size_t i = 0; i < points.size(); ++i) {
            double x = double(i) / double(points.size());
            points[i] = i % 64 < 40 ? float(std::sin(6.2831853 * x * (seed + 1))) : 0.0f;
        }
        std::vector<uint8_t> bytes(kBlobBytes);
        memcpy(bytes.data(), points.data(), kBlobBytes);
        return bytes;
    }

    FakeStateCore core;
    FakeStateHost host;
    QV_PatchState state{&core, &host};
};
