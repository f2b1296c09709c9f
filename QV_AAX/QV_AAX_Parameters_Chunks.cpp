// The engine state as the host's one plug-in chunk 'vost': a 56-byte header, then the patch text and its
// terminating zero (counted in the data size, so the host keeps room for it).
#include <algorithm>
#include <cstring>

#include "QV_AAX/QV_AAX_Parameters.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

unsigned lowBits(const void* object) { return unsigned(reinterpret_cast<uintptr_t>(object) & 0xFFFFFFFFu); }

}  // namespace

AAX_Result QV_AAX_Parameters::GetNumberOfChunks(int32_t* count) const {
    if (count) *count = 1;
    return AAX_SUCCESS;
}

AAX_Result QV_AAX_Parameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id) const {
    if (index != 0) return AAX_ERROR_INVALID_CHUNK_INDEX;
    if (id) *id = kChunkId;
    return AAX_SUCCESS;
}

AAX_Result QV_AAX_Parameters::GetChunkSize(AAX_CTypeID id, uint32_t* size) const {
    if (id != kChunkId || !size) return AAX_SUCCESS;
    const int32_t length = mAudioMan ? mAudioMan->prepareStateInfo(nullptr) : 0;
    mChunkRoom = uint32_t(std::max(length, 0)) + 1;
    *size = mChunkRoom;
    return AAX_SUCCESS;
}

AAX_Result QV_AAX_Parameters::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) const {
    if (id != kChunkId || !chunk) return AAX_SUCCESS;
    QV_STD::printMessage("GetChunk");
    int32_t length = 0;
    const char* text = mAudioMan ? mAudioMan->fetchStateInfo(&length) : nullptr;
    if (!text) length = 0;
    // Never more than the room the host made at its size query: text plus terminating zero.
    uint32_t written = 0;
    if (mChunkRoom > 0) {
        written = std::min(uint32_t(std::max(length, 0)), mChunkRoom - 1);
        if (written > 0) std::memcpy(chunk->fData, text, written);
        chunk->fData[written] = 0;
        written += 1;
    }
    mChunkRoom = 0;
    const QV_PluginDefinition* first = QV_PluginDefinitions::table();
    chunk->fSize = int32_t(text ? written : 0);
    chunk->fVersion = kChunkVersion;
    chunk->fManufacturerID = AAX_fourCC("KRfX");
    chunk->fProductID = first ? first->pluginId : 0;
    chunk->fPlugInID = mAudioMan ? mAudioMan->getPluginId() : 0;
    chunk->fChunkID = kChunkId;
    QV_STD::printMessage("/ GetChunk");
    return AAX_SUCCESS;
}

AAX_Result QV_AAX_Parameters::SetChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) {
    if (id != kChunkId || !chunk) return AAX_SUCCESS;
    QV_STD::printMessage("[%x]QV_AAX_Parameters::SetChunk (%d)", lowBits(this), mRestoreContext);
    // The engine copies exactly the stored size and terminates the copy itself. A chunk without data (a
    // broken session file) would load an empty patch: the sound the user has is kept instead.
    if (chunk->fSize <= 0) {
        QV_STD::printMessage("ALERT! AAX chunk without data (size %d) ignored", chunk->fSize);
        return AAX_SUCCESS;
    }
    if (mAudioMan) mAudioMan->setStateInfo(chunk->fData, chunk->fSize, mRestoreContext == 2);
    UpdateParametersInHost();
    mChangesSinceChunk.store(0, std::memory_order_relaxed);
    return AAX_SUCCESS;
}

AAX_Result QV_AAX_Parameters::CompareActiveChunk(const AAX_SPlugInChunk* chunk, bool* equal) const {
    if (chunk && equal && chunk->fChunkID == kChunkId) *equal = mChangesSinceChunk.load(std::memory_order_relaxed) == 0;
    return AAX_SUCCESS;
}
