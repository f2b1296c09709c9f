#pragma once
// A whole product instance behind the offline host, at 48 kHz in blocks of 256 samples, for tests that listen
// to the product or load patches into it.
#include <cmath>
#include <memory>
#include <vector>

#include "OfflineHost.h"
#include "Projects/Talvin3/Product/Pindra3_AudioMan.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"

class ProductFixture : public AudioManFixture {
protected:
    static constexpr double kRate = 48000.0;
    static constexpr int32_t kBlock = 256;

    void SetUp() override {
        AudioManFixture::SetUp();
        QV_PluginDefinitions::add(Pindra3_Statics::definition());
        host = std::make_unique<OfflineHost>(kRate, kBlock);
    }
    void TearDown() override {
        host.reset();
        AudioManFixture::TearDown();
    }

    // Renders `blocks` host blocks and appends them to the two channels.
    void render(int32_t blocks) {
        float l[kBlock], r[kBlock];
        for (int32_t b = 0; b < blocks; ++b) {
            host->render(l, r);
            left.insert(left.end(), l, l + kBlock);
            right.insert(right.end(), r, r + kBlock);
        }
    }

    std::unique_ptr<OfflineHost> host;
    std::vector<float> left, right;
};
