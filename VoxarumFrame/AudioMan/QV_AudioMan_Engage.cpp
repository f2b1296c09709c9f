// Engage: the module tree, its numbering, the process memory, preferences, stop watch and idle timer.
#include <cstring>
#include <new>

#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Parameters/QV_DirectModulation.h"
#include "VoxarumFrame/Preferences/QV_IAudioPreferenceStore.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Events/QV_InterComObject.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Parameters/QV_EngineParameterCore.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Product/QV_StandAloneParams.h"
#include "VoxarumFrame/Base/QV_StopWatch.h"

namespace {

// Rounds a size up to the next multiple of 16 by adding 15 and clearing the low four bits: 1
// becomes 16, 16 stays 16 and 17 becomes 32.
size_t align16(size_t bytes) { return (bytes + 15) & ~size_t(15); }

// The display kind of parameters whose value is one of the core's value texts.
constexpr int32_t kListDisplayKind = 11;
// Sample rate of the block until the plug-in interface gives the host's: modules size themselves with it.
constexpr float kInitialSampleRate = 44100.0f;

}  // namespace

// The plug-in definition's counts are the core's XY count, meta slots per XY and matrix slot count.
QV_ParameterCoreAccess* QV_AudioMan::createParameterCore(int32_t first, int32_t second, int32_t aux) {
    return new QV_EngineParameterCore(*this, first, second, aux);
}

// The main circuit is created by the first module that arrives, and it gets the registry before
// anything is added to it. A null module is ignored and does not create the circuit.
void QV_AudioMan::addModule(QV_AudioObject* module) {
    if (!module) return;
    if (!mainCircuit) {
        mainCircuit = new QV_MainLoopCircuit(this, mainChannelCount, 0);
        mainCircuit->setRegistry(registry);
    }
    mainCircuit->add(module);
}

// Builds the instance in dependent stages: first the complete module tree, then the counts taken
// from it, the memory sized by those counts, the module numbers and tables, the parameter table,
// the preferences and last the timer. Each stage reads what an earlier one left behind, so the
// order must be kept.
void QV_AudioMan::engage() {
    // A second engage would build a second tree over the first.
    if (engageState.load(std::memory_order_relaxed) != 0 || shuttingDown) {
        QV_STD::printMessage("QV_AudioMan::engage called again; ignored");
        return;
    }
    // Stored before the first build step, so that a call of engage from within one of the steps
    // below is already turned away. The engaged state follows at the very end.
    engageState.store(1, std::memory_order_relaxed);

    // Without a definition the synth and instrument flags keep the values they had.
    QV_PluginDefinition* definition = findPluginDefinitionByName(info.sub);
    if (definition && definition->isEffect == 0) {
        info.isSynth = true;
        info.isInstrument = true;
    }

    parameterCore = createParameterCore(parameterCoreCounts[0], parameterCoreCounts[1], auxCount);
    // An interface that was set beforehand is kept; the core supplies its own when there is none.
    if (!parameterInterface) parameterInterface = parameterCore->parameterInterface();
    addModule(parameterCore->coreModule());
    interCom = new QV_InterComObject(this, "iCom", kInterComSlots, kInterComSlotSize);
    parameterCore->coreModule()->add(interCom);
    if (standAloneHost) {
        standAloneParams = new QV_StandAloneParams(this, "StdAlne: StandAloneParams");
        standAloneParams->setStandAloneHost(standAloneHost);
        parameterCore->coreModule()->add(standAloneParams);
    }

    // The last modules of the tree must be added here: the counts, the memory sizes and the
    // numbering below are all taken from the tree as it stands after this call.
    createModules();

    bufferSectionCount = 1;
    modSourceCount = 1;
    circuitCount = 0;
    // The modules receive the address of the running count. Sections and sources start at 1, so
    // one of each exists even if no module answers, while circuits start at 0.
    sendToRegistry(QV_MessageMask_All, QV_Message_NumberBufferSections, 0, &bufferSectionCount);
    sendToRegistry(QV_MessageMask_All, QV_Message_NumberModSources, 0, &modSourceCount);
    sendToRegistry(QV_MessageMask_All, QV_Message_NumberCircuits, 0, &circuitCount);

    // Creates processBlock, which everything from here on writes to, and needs the section and
    // circuit counts just collected.
    layOutProcessMemory(bufferSectionCount, circuitCount);
    detectCpuFeatures();

    uint8_t* moduleArea = reinterpret_cast<uint8_t*>(processBlock) + memoryLayout.moduleArea;
    uint8_t* parameterCursor = moduleArea;
    // The module area holds the parameters of the whole tree first and the states behind them.
    // With 4096 bytes of parameters, the first state lies 4096 bytes into the area.
    uint8_t* stateCursor = moduleArea + QV_AudioObject::parameterSizeOfSubtree(mainCircuit);
    // The state cursor is the first argument and the parameter cursor the second. Both go in by
    // address, and the check below reads the state cursor as the tree left it.
    mainCircuit->assignMemory(&stateCursor, &parameterCursor, processBlock);
    QV_ASSERT(stateCursor <= reinterpret_cast<uint8_t*>(processBlock) + memoryLayout.end,
              "module memory exceeds the process memory");

    int32_t numbered = 0;
    sendToRegistry(QV_MessageMask_All, QV_Message_NumberModules, 0, &numbered);
    processBlock->moduleCount = numbered;
    // Room for at least one entry, so a tree without numbered modules still gets a valid table.
    // The numbering has to come first because it yields the size.
    const size_t tableBytes = sizeof(QV_AudioObject*) * size_t(numbered > 0 ? numbered : 1);
    moduleTable = static_cast<QV_AudioObject**>(QV_ALLOCATE(tableBytes));
    std::memset(moduleTable, 0, tableBytes);
    sendToRegistry(QV_MessageMask_All, QV_Message_FillModuleTable, 0, moduleTable);
    processBlock->moduleTable = moduleTable;

    // The audio manager itself is the head of the MIDI chain and of the gate chain.
    mainCircuit->linkMidiChain(this);
    mainCircuit->linkGateChain(this);
    processBlock->midiChainHead = this;
    processBlock->gateChainHead = this;

    // The ping asks every module it reaches to answer with QV_Message_CountModule, and
    // receiveMessage adds one to moduleCount per answer. The count must therefore be zeroed first.
    moduleCount = 0;
    sendToRegistry(QV_MessageMask_AudioModule, QV_Message_Ping, QV_Message_CountModule, nullptr);
    // Reads both moduleCount and moduleTable, so it has to follow the ping and the table fill.
    buildModuleInfo();

    // The table build calls configureParameters once all records are in.
    parameterCore->buildParameterTable(processBlock);

    processBlock->quartersPerBar = 4.0f;
    processBlock->tempo = 120.0;
    processBlock->position = 0.0;
    sendToRegistry(QV_MessageMask_AudioModule, QV_Message_FillCircuitTable, 0, processBlock->circuitIds);

    // A store that the instance record already holds is reused. If there is no record or no store,
    // engage logs it and carries on.
    if (instanceRecord && !instanceRecord->preferences) {
        bool created = false;
        instanceRecord->preferences = obtainPreferenceStore(&created);
    }
    if (!instanceRecord || !instanceRecord->preferences)
        QV_STD::printMessage("AudioMan::engage: No preferences yet?!?");

    parameterCore->setProcessBlock(processBlock);
    mainCircuit->resetAll();
    mainCircuit->setSampleRateAll(processBlock);
    onEngage();
    loadPreferences();
    // Takes the MIDI assignment map from the preferences in the instance record, so it must come
    // after the store has been obtained.
    prepareControllerPath();

    setListDisplayKinds();
    parameterCore->completeSetUp();
    processBlock->unitCounter = 0;
    processBlock->remainingUnits = 0;
    processBlock->blockStarted = 0;
    processBlock->chunkUnits = 0;

    stopWatch = new QV_StopWatch(this, "watch: watch", 0, nullptr);
    startIdleTimer();

    // The first idle tick measures its elapsed time from this stamp.
    lastTickTime = QV_STD::absoluteTime();
    // Stored last, so this state is not visible while any of the steps above is still running.
    engageState.store(kEngageStateEngaged, std::memory_order_relaxed);
}

// Places all regions of the process memory in one allocation, first as offsets and then as
// pointers in the block. A new region needs both its take call and its pointer below.
void QV_AudioMan::layOutProcessMemory(int32_t sections, int32_t circuits) {
    // Negative counts are raised to 0, and sections to at least 1, because a negative number
    // converted to size_t would become a huge size.
    const size_t S = size_t(sections > 0 ? sections : 1), K = size_t(circuits > 0 ? circuits : 0);
    const size_t O = size_t(info.mainOutputChannels > 0 ? info.mainOutputChannels : 0);
    const size_t C = size_t(mainChannelCount > 0 ? mainChannelCount : 0);
    const size_t A = size_t(auxCount > 0 ? auxCount : 0);
    const size_t P = size_t(QV_AudioObject::parameterSizeOfSubtree(mainCircuit));
    const size_t T = size_t(QV_AudioObject::stateSizeOfSubtree(mainCircuit));

    // Regions in their order behind the record, each placed from its own size.
    MemoryLayout& m = memoryLayout;
    size_t offset = align16(sizeof(QV_ProcessBlock));
    // Hands out the present offset and moves on to the next multiple of 16. At offset 1600 a
    // request for 20 bytes returns 1600 and leaves 1632. A request for 0 bytes moves nothing, so
    // that region shares its offset with the next one.
    auto take = [&offset](size_t bytes) {
        size_t at = offset;
        offset = align16(offset + bytes);
        return at;
    };
    m.modulation = take(S * QV_ProcessBlock::kSectionFloats * sizeof(float));
    m.hold = take(O * QV_ProcessBlock::kHoldBufferFloats * sizeof(float));
    m.chunks = take((O + C) * QV_ProcessBlock::kChunkSamples * sizeof(float));
    m.fade = take(O * QV_ProcessBlock::kFadeScratchFloats * sizeof(float));
    m.directModulations = take(A * sizeof(QV_DirectModulation));
    m.circuitIds = take(K * sizeof(int32_t));
    m.applyCounts = take(K * sizeof(int32_t));
    // One row of A entries per circuit, so every circuit has room to list all direct modulations.
    m.applyLists = take(K * A * sizeof(int32_t));
    m.restoreCounts = take(K * sizeof(int32_t));
    m.restoreLists = take(K * A * sizeof(int32_t));
    m.sectionActive = take(S * sizeof(int32_t));
    // The module area comes last because its size is that of the tree and not of a fixed record.
    m.moduleArea = offset;
    m.end = m.moduleArea + P + T;

    const size_t L = 8 * A * K + 256 * C + 68 * S + 2816 * O + 64 * A + 12 * K + 1584;
    m.formulaTotal = T + P + L + 256;
    // The larger of the two sums is allocated, so the regions fit whatever the formula gives: with
    // an end of 10000 and a formula of 9000, the total is 10000.
    m.total = m.formulaTotal > m.end ? m.formulaTotal : m.end;
    QV_ASSERT(m.end <= m.total, "process block regions exceed the process memory");

    // The tracked allocator aligns to 16 bytes, so the record starts at the first byte.
    processMemory = static_cast<uint8_t*>(QV_ALLOCATE(m.total));
    std::memset(processMemory, 0, m.total);
    processBlock = new (processMemory) QV_ProcessBlock();
    // Clears the record again after its construction, so any default the constructor set is wiped
    // and fields not assigned below start as zero bytes.
    std::memset(static_cast<void*>(processBlock), 0, sizeof(QV_ProcessBlock));

    QV_ProcessBlock& pb = *processBlock;
    auto at = [this](size_t offset) { return processMemory + offset; };
    pb.modulationBuffer = reinterpret_cast<float*>(at(m.modulation));
    // This pointer is kept in the audio manager and not in the block, though the buffers lie in
    // the same memory.
    holdBuffers = reinterpret_cast<float*>(at(m.hold));
    pb.chunkBuffers = reinterpret_cast<float*>(at(m.chunks));
    pb.fadeScratch = reinterpret_cast<float*>(at(m.fade));
    // Points into the routing and not into the process memory.
    pb.channelPositions = routing.positions;
    pb.directModulationCount = int32_t(A);
    pb.directModulations = reinterpret_cast<QV_DirectModulation*>(at(m.directModulations));
    for (size_t i = 0; i < A; ++i) new (&pb.directModulations[i]) QV_DirectModulation();  // no target yet
    pb.circuitCount = int32_t(K);
    pb.circuitIds = reinterpret_cast<int32_t*>(at(m.circuitIds));
    pb.applyCounts = reinterpret_cast<int32_t*>(at(m.applyCounts));
    pb.applyLists = reinterpret_cast<int32_t*>(at(m.applyLists));
    pb.restoreCounts = reinterpret_cast<int32_t*>(at(m.restoreCounts));
    pb.restoreLists = reinterpret_cast<int32_t*>(at(m.restoreLists));
    pb.sectionActive = reinterpret_cast<int32_t*>(at(m.sectionActive));
    pb.sectionCount = int32_t(S);
    // Valid here because engage collected the source count before it asked for the layout.
    pb.sourceCount = modSourceCount;
    pb.channelCount = int32_t(C);
    pb.smoothingMode = 2;
    pb.sampleRate = kInitialSampleRate;
    pb.samplePeriod = 1.0f / kInitialSampleRate;
    pb.sampleRateDouble = kInitialSampleRate;
    pb.secondsPerSample = 1.0 / kInitialSampleRate;
    pb.sampleRateInteger = int64_t(kInitialSampleRate);
}

// Fills one record per counted module. Record i and moduleTable[i] describe the same module, which
// the look-ups by name rely on.
void QV_AudioMan::buildModuleInfo() {
    int32_t count = moduleCount > 0 ? moduleCount : 0;
    int32_t tableSize = processBlock ? processBlock->moduleCount : 0;
    if (count > tableSize) count = tableSize;  // a module that answers the ping but took no number
    moduleCount = count;
    moduleInfos = static_cast<QV_ModuleInfo*>(QV_ALLOCATE(sizeof(QV_ModuleInfo) * size_t(count > 0 ? count : 1)));
    std::memset(moduleInfos, 0, sizeof(QV_ModuleInfo) * size_t(count > 0 ? count : 1));
    sendToRegistry(QV_MessageMask_AudioModule, QV_Message_FillModuleInfo, 0, moduleInfos);

    for (int32_t i = 0; i < count; ++i) {
        QV_ModuleInfo& record = moduleInfos[i];
        // Free slots are marked with -1, since the 0 left by the clearing would name module 0 as a
        // child.
        for (int16_t& slot : record.subModules) slot = -1;
        QV_AudioObject* module = moduleTable[i];
        if (!module || !module->firstChildModule()) continue;
        // A container lists its children only when its listSubModules is set; other modules with
        // children list them without it.
        if (module->isContainer() && !module->listSubModules) continue;
        int32_t listed = 0;
        // Children are listed in the order of their module numbers. The search ends at
        // kMaxSubModules, and further children are left out.
        for (int32_t j = 0; j < count && listed < QV_ModuleInfo::kMaxSubModules; ++j)
            if (moduleTable[j] && moduleTable[j]->isSubModuleOf(module)) record.subModules[listed++] = int16_t(j);
    }
}

// Marks integer and target parameters that have value texts, so that they are shown as lists.
// Needs the finished parameter table and the module table.
void QV_AudioMan::setListDisplayKinds() {
    int32_t count = parameterCore->getParameterCount(false);
    for (int32_t i = 0; i < count; ++i) {
        QV_ParameterInfo* record = parameterCore->getParameterInfo(i, false);
        if (!record) continue;
        // The style proper is the low byte; higher bits are ignored, so 0x0105 is compared as 5.
        int32_t style = record->style & 0xFF;
        if (style != QV_ParamStyle::k_integer && style != QV_ParamStyle::k_target) continue;
        if (record->moduleID < 0 || record->moduleID >= moduleCount || !moduleTable[record->moduleID]) continue;
        if (parameterCore->getValueTextCount(i) > 0) record->unitKind = kListDisplayKind;
    }
}

// The timer's function holds a plain pointer to this object, so idleTimer must be gone before the
// members that idle uses.
void QV_AudioMan::startIdleTimer() {
    // The run loop is the host's: nothing thrown by a tick may unwind into it.
    idleTimer = std::make_unique<Platform::CoreFoundation::RunLoopTimer>(0.0, kIdleInterval, [this] {
        try {
            idle();
        } catch (...) {
            // The flag stays set after the first failure, so a fault that returns with every tick
            // does not flood the log.
            if (!idleFailureLogged)
                QV_STD::printMessage("ERROR: QV_AudioMan::idle failed; later failures are not logged");
            idleFailureLogged = true;
        }
    });
}
