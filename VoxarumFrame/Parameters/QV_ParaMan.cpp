// Construction, teardown, text buffers and small operations of the parameter core.
#include "VoxarumFrame/Parameters/QV_ParaMan.h"

#include <cstring>

#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/DSP/QV_SharedTables.h"

namespace {

// Buffers of the core are booked under one name, whichever file allocates them.
constexpr const char* kAllocationSite = "VoxarumFrame/QV_ParaMan";
constexpr const char* kInitialPatchFile = "initialize.kfp";
constexpr const char* kBuildBranch = "HEAD";
constexpr const char* kBuildId = "dev";
constexpr const char* kArchitecture = "Linux x64";
// Lower bounds in the order of s1 to s7 of allocateTextBuffers; the last entry belongs to the bank
// text.
constexpr int32_t kMinimumTextSizes[QV_ParaMan::kTextBufferCount] = {128, 512, 512, 512, 512, 512, 128};

void* allocateZeroed(size_t bytes) {
    void* memory = QV_MemoryRecord::allocate(bytes, 16, kAllocationSite, __LINE__);
    if (memory) memset(memory, 0, bytes);
    return memory;
}

// Accepts null, so the destructor also works on a core whose tables were never built.
void release(void* memory) {
    if (memory) QV_MemoryRecord::free(memory, kAllocationSite, __LINE__);
}

}  // namespace

QV_ParaMan::QV_ParaMan(QV_ParameterCoreHost* audioMan, int32_t xyCountArg, int32_t metaSlotsArg,
                       int32_t matrixSlotsArg)
    : QV_AudioObject(audioMan, "PCore: Core"), coreHost(audioMan) {
    QV_ASSERT(xyCountArg >= 0 && xyCountArg <= kMaxXY, "XY count exceeds the eight XY templates");
    QV_ASSERT(metaSlotsArg >= 0 && matrixSlotsArg >= 0, "Negative parameter core counts");
    resetPatchName();
    QV_STD::printMessage("Starting REVISION %d", kRevision);

    xyCount = xyCountArg;
    metaSlotsPerXY = metaSlotsArg;
    matrixSlotCount = matrixSlotsArg;
    // The sum must match the index helpers in the header: XY, meta, two usage words, matrix,
    // fixed. With 2 XY, 4 meta slots each and 16 matrix slots it is 80 + 2 + 24 + 2 + 59 = 167;
    // the matrix then starts at 28 and the fixed parameters at 108.
    setLayout(8, matrixSlotCount * 5 + xyCount + xyCount * metaSlotsPerXY * 3 + 2 + kFixedParameters, 0, 0, 0);

    allocateTextBuffers(128, 512, 512, 512, 512, 512, 128);
    QV_STD::strcpy32(archText, kArchitecture);
    strcpy(branchName, kBuildBranch);
    strcpy(commitHash, kBuildId);

    // Hosts that are AudioUnits see the interface as just "AU"; a trailing '*' keeps the name as it is.
    const char* api = coreHost ? coreHost->getPluginAPI() : nullptr;
    // A missing host or a null answer becomes an empty text, because strlen and strstr below need
    // a valid string.
    if (!api) api = "";
    size_t apiLength = strlen(api);
    bool auHost = strstr(api, "AU") != nullptr && (apiLength == 0 || api[apiLength - 1] != '*');
    QV_STD::strcpy32(apiText, auHost ? "AU" : api);

    controllerNames = kQV_MidiControllerOptions();
}

QV_ParaMan::~QV_ParaMan() {
    for (char*& buffer : textBuffers) {
        release(buffer);
        buffer = nullptr;
    }
    release(table);
    release(sourceNames);
    release(compactSources);
    release(watchedIds);
    release(watchedLast);
}

// Buffers only grow: a request below the minimum is raised to it, so 100 for the first buffer
// gives 128, while 1000 for the second gives 1000.
void QV_ParaMan::allocateTextBuffers(int32_t s1, int32_t s2, int32_t s3, int32_t s4, int32_t s5, int32_t s6,
                                     int32_t s7) {
    const int32_t requested[kTextBufferCount] = {s1, s2, s3, s4, s5, s6, s7};
    for (int32_t i = 0; i < kTextBufferCount; ++i) {
        int32_t size = requested[i] > kMinimumTextSizes[i] ? requested[i] : kMinimumTextSizes[i];
        // The bank text is given its buffer once; the editor may hold on to it.
        bool keep = textBuffers[i] && (textBufferSizes[i] >= size || i == kTextBufferCount - 1);
        if (keep) continue;
        // The old text is not carried over, and pointers to the old buffer end here; whoever kept
        // one has to fetch it again.
        release(textBuffers[i]);
        textBuffers[i] = static_cast<char*>(allocateZeroed(size_t(size)));
        textBufferSizes[i] = size;
    }
}

// Name and revision are reset together, so the core never pairs the default file name with the
// revision of a patch loaded earlier.
void QV_ParaMan::resetPatchName() {
    strcpy(patchFile, kInitialPatchFile);
    loadedRevision = kInitialLoadedRevision;
}

// The cast yields null when the root of the tree is not an audio object; getParameterSize and
// countSources both cope with that.
QV_AudioObject* QV_ParaMan::mainCircuit() {
    return dynamic_cast<QV_AudioObject*>(QV_Tree::findRoot(this));
}

int32_t QV_ParaMan::countSources() {
    // Source numbers start at 1 in tree order; entry 0 of the table is "none".
    int32_t total = 1;
    // Walks the tree with an explicit stack: the inner loop follows one chain of siblings and
    // stacks the first child of each for later. The order of visits does not matter for a sum.
    // Modules with 2, 0 and 3 sources give 1 + 2 + 0 + 3 = 6, that is numbers 1 to 5 plus entry 0.
    std::vector<QV_AudioObject*> pending{mainCircuit()};
    while (!pending.empty()) {
        QV_AudioObject* module = pending.back();
        pending.pop_back();
        for (; module; module = module->nextModule()) {
            total += module->numModSources > 0 ? module->numModSources : 0;
            if (QV_AudioObject* child = module->firstChildModule()) pending.push_back(child);
        }
    }
    return total;
}

int32_t QV_ParaMan::getParameterSize() {
    // The tree is counted once and a nonzero count is kept, so all modules must be in place before
    // the first call; one added later would not be included in the size.
    if (parameterCount == 0) {
        QV_AudioObject* root = mainCircuit();
        parameterCount = root ? root->countParameters(true) : numParameters;
        smoothedCount = 0;
        metaTargetCount = 0;
        QV_ParameterInfo record;
        for (int32_t j = 0; root && j < parameterCount; ++j) {
            // Cleared for each index, so flags from the previous parameter cannot be counted again
            // if a copy leaves fields untouched.
            record = QV_ParameterInfo();
            root->copyParameterInfo(j, &record);
            if (record.flags & QV_ParamFlag::k_smoothed) ++smoothedCount;
            if (record.flags & QV_ParamFlag::k_assignable) ++metaTargetCount;
        }
        sourceCount = countSources();
    }
    return static_cast<int32_t>(QV_ParameterBlock::sizeFor(blockCounts()));
}

QV_ParameterBlockCounts QV_ParaMan::blockCounts() const {
    QV_ParameterBlockCounts counts;
    counts.parameters = parameterCount;
    counts.smoothed = smoothedCount;
    counts.xyCount = xyCount;
    counts.metaPerXY = metaSlotsPerXY;
    counts.metaTargets = metaTargetCount;
    counts.sources = sourceCount;
    counts.matrixSlots = matrixSlotCount;
    return counts;
}

// Both the parameter id and the module number in its record are range-checked; null also means
// that the tables are not built yet.
QV_AudioObject* QV_ParaMan::moduleOf(int32_t id) const {
    if (!table || id < 0 || id >= parameterCount || !moduleTable) return nullptr;
    int32_t module = table[id].moduleID;
    return module >= 0 && module < moduleCount ? moduleTable[module] : nullptr;
}

float* QV_ParaMan::getValueAddress(int32_t id) {
    return block && id >= 0 && id < parameterCount ? &block->values[id] : nullptr;
}

// Read with a shared load that pairs with the shared store in setValuePointer, as the two may run
// on different threads.
void* QV_ParaMan::getValuePointer(int32_t id) {
    return block && id >= 0 && id < parameterCount ? QV_loadShared(block->valuePointers[id]) : nullptr;
}

void QV_ParaMan::setValuePointer(int32_t id, void* pointer) {
    if (block && id >= 0 && id < parameterCount) QV_storeShared(block->valuePointers[id], pointer);
}

const int32_t* QV_ParaMan::getPublishedMap() { return block ? block->publishedMap : nullptr; }

QV_MetaSlot* QV_ParaMan::getMetaSlot(int32_t axis, int32_t slot) {
    if (!block || axis < 0 || axis >= xyCount || slot < 0 || slot >= metaSlotsPerXY) return nullptr;
    // Slots lie axis by axis: with 4 slots per XY, axis 2 and slot 1 give entry 9.
    return &block->metaSlots[axis * metaSlotsPerXY + slot];
}

const QV_ModSourceName* QV_ParaMan::getModulationSourceName(int32_t index) const {
    return sourceNames && index >= 0 && index < sourceCount ? &sourceNames[index] : nullptr;
}

// An id already waiting is not entered twice. Zero marks a free entry, and when all 32 entries are
// taken the call returns without queuing.
void QV_ParaMan::queueComplexUpdate(int32_t id) {
    for (auto& entry : updateQueue)
        if (entry.load(std::memory_order_relaxed) == id) return;
    for (auto& entry : updateQueue) {
        int32_t empty = 0;
        // The exchange claims the entry only if it is still free; a thread that loses the race
        // moves on to the next one, so no waiting id is overwritten and no lock is needed.
        if (entry.compare_exchange_strong(empty, id, std::memory_order_relaxed)) return;
    }
}

void QV_ParaMan::receiveInterComMessage(const char* subject, const char* payload) {
    textCommand(subject, payload);
}

void QV_ParaMan::textCommand(const char* command, const char* argument) {
    if (!command || !argument || !table) return;
    bool lock = strcmp(command, "lock Parameter") == 0;
    if (!lock && strcmp(command, "unlock Parameter") != 0) return;
    int32_t id = -1;
    // An argument without a leading number or with an id outside the table changes nothing.
    if (QV_STD::SScanf(argument, "%d", &id) < 1 || id < 0 || id >= parameterCount) return;
    if (lock) {
        // Sets the one bit atomically, since a plain read and write could lose a change another
        // thread makes to the other flags of this record.
        std::atomic_ref<uint32_t>(table[id].flags).fetch_or(QV_ParamFlag::k_locked, std::memory_order_relaxed);
        QV_STD::printMessage("locked %s", table[id].longName);
    } else {
        std::atomic_ref<uint32_t>(table[id].flags).fetch_and(~QV_ParamFlag::k_locked, std::memory_order_relaxed);
        QV_STD::printMessage("unlocked %s", table[id].longName);
    }
}

// The flags go first: what the modules set while they take up the waiting changes is immediate too.
void QV_ParaMan::setApplyingState(bool on) {
    applyingState.store(on ? 1 : 0, std::memory_order_relaxed);
    if (on) applyDeferredChanges();
}

void QV_ParaMan::setReadingState(bool on) {
    // A counter rather than a switch, so reads may nest: after two starts and one end it is 1 and
    // reading still holds. Each call with true therefore needs one with false.
    stateReads.fetch_add(on ? 1 : -1, std::memory_order_relaxed);
    if (on) applyDeferredChanges();
}

void QV_ParaMan::suspendGlides() {
    // Does nothing before the block exists, when no glide list is there to suspend.
    if (block) block->activeSmoothingCount.store(-1, std::memory_order_relaxed);
}
