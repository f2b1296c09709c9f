// Process memory, event-chain linking, latency and shared memory of modules.
//
// Engage sizes one block for the parameter blocks and working state of all modules, voice copies included,
// and hands the regions out with assignMemory; nothing is allocated while rendering.
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_Trace.h"
#include "VoxarumFrame/Circuits/QV_SharedMemoryRecord.h"

namespace {
// Zero and negative sizes take no space; others go up to the next multiple of 16, so 1 gives 16,
// 16 stays 16 and 17 gives 32.
int64_t roundUp16(int64_t bytes) { return bytes <= 0 ? 0 : (bytes + 15) & ~int64_t(15); }
}  // namespace

// Walks the sibling list in a loop and recurses only into children. It must run before
// assignMemory, which advances its cursor by the parameterWords stored here.
int64_t QV_AudioObject::parameterSizeOfSubtree(QV_AudioObject* node) {
    int64_t total = 0;
    for (QV_AudioObject* module = node; module; module = module->nextModule()) {
        int64_t own = roundUp16(module->getParameterSize());
        module->parameterWords = static_cast<int32_t>(own / 4);
        total += own;
        if (QV_AudioObject* child = module->firstChildModule()) total += parameterSizeOfSubtree(child);
    }
    return total;
}

int64_t QV_AudioObject::stateSizeOfSubtree(QV_AudioObject* node) {
    int64_t total = 0;
    for (QV_AudioObject* module = node; module; module = module->nextModule()) {
        // stateWords covers all stateCopies together: a state of 20 bytes with 3 copies takes 32 *
        // 3 = 96 bytes, so 24 words.
        int64_t own = roundUp16(module->getStateSize()) * module->stateCopies;
        module->stateWords = static_cast<int32_t>(own / 4);
        total += own;
        // The children's whole layout is repeated childCopies times in the total, while each
        // child's own stateWords still describes a single repetition.
        if (QV_AudioObject* child = module->firstChildModule())
            total += module->childCopies * stateSizeOfSubtree(child);
    }
    return total;
}

// Hands out regions in pre-order: this module, its children, then the following siblings. Both
// cursors move by the word counts the two size functions stored, so those must have run first.
void QV_AudioObject::assignMemory(uint8_t** stateCursor, uint8_t** parameterCursor, QV_ProcessBlock* processBlock) {
    stateRegion = *stateCursor;
    parameterRegion = *parameterCursor;
    *stateCursor += 4 * int64_t(stateWords);
    *parameterCursor += 4 * int64_t(parameterWords);
    if (QV_AudioObject* child = firstChildModule()) {
        child->assignMemory(stateCursor, parameterCursor, processBlock);
        // The children's own pass already moved the cursor over copy 0, so only childCopies - 1
        // strides are added. With a stride of 96 and 4 copies that is 96 + 288 = 384 bytes, as
        // counted by stateSizeOfSubtree.
        if (childCopies > 1) {
            // The children's state was laid out once; the other copies follow it, one subtree size apart.
            int64_t stride = stateSizeOfSubtree(child);
            child->replicateState(childCopies, static_cast<int32_t>(stride));
            *stateCursor += ((childCopies - 1) * stride) & ~int64_t(3);
        }
    }
    // Siblings follow only once the cursor is past the replicas; otherwise their state would
    // overlap them.
    if (QV_AudioObject* sibling = nextModule()) sibling->assignMemory(stateCursor, parameterCursor, processBlock);
    memoryAssigned(processBlock);
}

// Uses one stride for the whole subtree and the following siblings, because each module's copy k
// lies the same distance behind its copy 0.
void QV_AudioObject::replicateState(int32_t copies, int32_t stride) {
    replicaCount = copies;
    replicaStride = stride;
    int32_t step = stride & ~3;
    if (stateRegion && copies >= 2)
        for (int32_t k = 1; k < copies; ++k)
            memcpy(stateRegion + int64_t(k) * step, stateRegion, 4 * size_t(stateWords));
    if (QV_AudioObject* child = firstChildModule()) child->replicateState(copies, stride);
    if (QV_AudioObject* sibling = nextModule()) sibling->replicateState(copies, stride);
    stateReplicated();
}

// The sibling call comes before the module's own reset, so in a list A, B, C the order is C, B, A.
void QV_AudioObject::resetAll() {
    if (QV_AudioObject* child = firstChildModule()) child->resetAll();
    if (QV_AudioObject* sibling = nextModule()) sibling->resetAll();
    reset();
}

// Divides the module's words evenly among its copies: with 24 words and 3 copies, copy 2 starts at
// 48 / 3 = 16 words, or 64 bytes. A copy count below 1 is treated as 1, which avoids dividing by
// zero; the caller keeps `copy` in range.
void* QV_AudioObject::getStateForCopy(int32_t copy, int32_t* remainder) {
    int32_t copies = stateCopies > 0 ? stateCopies : 1;
    int64_t words = int64_t(copy) * stateWords;
    if (remainder) *remainder = static_cast<int32_t>(words % copies);
    return stateRegion ? stateRegion + 4 * (words / copies) : nullptr;
}

void QV_AudioObject::setSampleRateAll(QV_ProcessBlock* processBlock) {
    if (QV_AudioObject* child = firstChildModule())
        if (isModuleActive(0)) child->setSampleRateAll(processBlock);
    // Siblings are reached whatever the activity check above says, since that only guards the
    // children.
    if (QV_AudioObject* sibling = nextModule()) sibling->setSampleRateAll(processBlock);
    setSampleRate(processBlock);
}

namespace {

// Links the module behind `last` when it carries the chain's flag, then its subtree and its following siblings.
template <typename Chain>
Chain* linkChain(QV_AudioObject* module, Chain* last, uint32_t flag, Chain* Chain::*nextLink,
                 Chain* (QV_AudioObject::*linkRest)(Chain*)) {
    // The new link's successor is cleared, so the chain ends here until a later module is appended
    // and no link from an earlier pass survives.
    if (module->flags & flag) {
        Chain* link = module;
        if (last) last->*nextLink = link;
        link->*nextLink = nullptr;
        last = link;
    }
    // `last` is threaded through children and then siblings, giving one chain in tree order. The
    // member pointer names a virtual method, so overrides are still called.
    if (QV_AudioObject* child = module->firstChildModule()) last = (child->*linkRest)(last);
    if (QV_AudioObject* sibling = module->nextModule()) last = (sibling->*linkRest)(last);
    return last;
}

}  // namespace

QV_MidiEventChain* QV_AudioObject::linkMidiChain(QV_MidiEventChain* last) {
    return linkChain<QV_MidiEventChain>(this, last, QV_ModuleFlag::k_midiChain, &QV_MidiEventChain::nextEventLink,
                                        &QV_AudioObject::linkMidiChain);
}

QV_GateEventChain* QV_AudioObject::linkGateChain(QV_GateEventChain* last) {
    return linkChain<QV_GateEventChain>(this, last, QV_ModuleFlag::k_gateChain, &QV_GateEventChain::nextGateLink,
                                        &QV_AudioObject::linkGateChain);
}

int32_t QV_AudioObject::getLatency() {
    // Most modules add no latency: their activity, which takes a walk up the circuits, is not asked.
    const int32_t own = getModuleLatency();
    int32_t total = own != 0 && isActive() ? own : 0;
    if (QV_AudioObject* sibling = nextModule()) total += sibling->getLatency();
    // Children of a module that is not a container add nothing to the sum.
    if (isContainer())
        if (QV_AudioObject* child = firstChildModule()) total += child->getLatency();
    return total;
}

void* QV_AudioObject::getSharedMemory(int32_t size) {
    if (!sharedMemory) {
        sharedMemory = static_cast<QV_SharedMemoryRecord*>(QV_ALLOCATE(sizeof(QV_SharedMemoryRecord)));
        *sharedMemory = QV_SharedMemoryRecord{nullptr, 0, this, 1};
    }
    // A size of zero or less still leaves a record behind, which other modules can attach to
    // before any memory exists.
    if (size <= 0) return nullptr;
    // The block never shrinks: after a request for 4000 bytes, one for 2000 returns the same block
    // with its contents kept.
    if (sharedMemory->size >= size) return sharedMemory->data;
    // Growing discards the old contents and invalidates pointers handed out earlier, so users must
    // fetch the address again.
    if (sharedMemory->data) QV_FREE(sharedMemory->data);
    // Zeroed without being touched: the lines an effect keeps here cost memory once it writes them.
    sharedMemory->data = QV_ALLOCATE_ZEROED(size_t(size));
    sharedMemory->size = size;
    return sharedMemory->data;
}

// Attaching takes a reference and null gives it back. Passing the record already held changes
// nothing, while a different one is logged and the first is kept.
void QV_AudioObject::setSharedMemory(QV_SharedMemoryRecord* record) {
    if (!sharedMemory) {
        if (!record) return;
        sharedMemory = record;
        ++record->referenceCount;
        return;
    }
    if (!record) {
        releaseSharedMemory();
        return;
    }
    if (record != sharedMemory) QV_STD::printMessage("Duplicate Shared Memory Pointer ERROR in %s", name);
}

void QV_AudioObject::releaseSharedMemory() {
    QV_SharedMemoryRecord* record = sharedMemory;
    if (!record) return;
    sharedMemory = nullptr;
    // Only the last user frees the data and the record: with two users, the first release lowers
    // the count to 1 and stops here.
    if (--record->referenceCount > 0) return;
    QV_STD::printTrace("%s deletes sharedMemoryRec of size %d", name, record->size);
    if (record->data) QV_FREE(record->data);
    QV_FREE(record);
}
