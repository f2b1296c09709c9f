#pragma once
// AAX tests run the product's own definition through the wrapper, with the "AAX-lite" fakes as the host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/aax/AAX_EffectParameters.h"
#include "Platform/aax/AAX_HostServices.h"
#include "Projects/Talvin3/Product/Pindra3_Statics.h"
#include "QV_AAX/QV_AAX_Describe.h"
#include "QV_AAX/QV_AAX_Parameters.h"
#include "tests/VoxarumFrame/AudioMan/AudioManFixture.h"

class AAXFixture : public AudioManFixture {
protected:
    void SetUp() override {
        AudioManFixture::SetUp();
        QV_PluginDefinitions::add(Pindra3_Statics::definition());
        AAX_HostServices::TakeAssertions();
    }

    // The host's sequence: the factory of record 0, then initialisation with a controller.
    std::unique_ptr<QV_AAX_Parameters> makeEffect(AAX_IController* host) {
        std::unique_ptr<QV_AAX_Parameters> effect(static_cast<QV_AAX_Parameters*>(CreateEffectParameters[0]()));
        EXPECT_EQ(effect->Initialize(host), AAX_SUCCESS);
        return effect;
    }

    // The host's private-data reset: the block whose slots receive the engine's address.
    QV_AudioMan* resetPrivateData(QV_AAX_Parameters& effect) {
        QV_AudioMan* slot = nullptr;
        EXPECT_EQ(effect.ResetFieldData(QV_AAX_Parameters::kPrivateDataField, &slot, sizeof slot), AAX_SUCCESS);
        return slot;
    }

    // The host's chunk save: size query, room for header and data, then the chunk.
    static std::vector<uint8_t> saveChunk(QV_AAX_Parameters& effect) {
        uint32_t size = 0;
        EXPECT_EQ(effect.GetChunkSize(QV_AAX_Parameters::kChunkId, &size), AAX_SUCCESS);
        std::vector<uint8_t> bytes(sizeof(AAX_SPlugInChunkHeader) + size, 0xEE);
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
        chunk->fSize = int32_t(size);
        EXPECT_EQ(effect.GetChunk(QV_AAX_Parameters::kChunkId, chunk), AAX_SUCCESS);
        return bytes;
    }
    static const AAX_SPlugInChunk* asChunk(const std::vector<uint8_t>& bytes) {
        return reinterpret_cast<const AAX_SPlugInChunk*>(bytes.data());
    }
};
