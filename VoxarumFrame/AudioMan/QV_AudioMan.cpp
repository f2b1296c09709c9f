/*
 * Holds the audio side of a plug-in instance together: its identity and channel layout, the link
 * to the host, the latency it reports and the ownership of the module tree. The constructor binds
 * the render hooks and fills in default identity and channel values; selectPluginDefinition then
 * replaces the channel counts with those of the chosen plug-in. Calls to the host pass through one
 * callback, which works only while the instance is engaged and is removed by disengage. Latency
 * and transport changes are left as atomic flags rather than reported on the spot. The destructor
 * disengages first, if that has not happened yet, and then frees what the instance owns.
 */
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"

#include <cstring>

#include "VoxarumFrame/Preferences/QV_AudioPreferenceStoreAdapter.h"
#include "Platform/CoreFoundation/RunLoopTimer.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/PatchState/QV_CustomParams.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Circuits/QV_MainLoopCircuit.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_ProcessUtilities.h"
#include "VoxarumFrame/Circuits/QV_ProcessorLevel.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_StopWatch.h"

namespace {

// The target is always terminated: at most capacity - 1 characters are copied over zeros, so
// "vost" in 4 bytes becomes "vos". Null gives an empty name. The capacity must be at least 1.
void copyName(char* target, size_t capacity, const char* text) {
    std::memset(target, 0, capacity);
    if (text) std::strncpy(target, text, capacity - 1);
}

}  // namespace

QV_AudioMan::QV_AudioMan(QV_ObjectRegistry* givenRegistry, int32_t mainChannels, int32_t aux)
    : QV_Object(nullptr), mainChannelCount(mainChannels), auxCount(aux) {
    // Each hook is bound to this object, so the object must outlive any rendering that calls them.
    QV_RenderHooks render;
    render.processBlock.bind<&QV_AudioMan::getProcessBlock>(this);
    render.preferenceFlag.bind<&QV_AudioMan::getPreferenceFlag>(this);
    render.callHost.bind<&QV_AudioMan::callHost>(this);
    render.applyParameterEvent.bind<&QV_AudioMan::applyParameterEvent>(this);
    render.mainCircuit.bind<&QV_AudioMan::getMainCircuit>(this);
    render.mainOutputCount.bind<&QV_AudioMan::getMainOutputCount>(this);
    render.runStopWatch.bind<&QV_AudioMan::runStopWatch>(this);
    render.stopWatchLoad.bind<&QV_AudioMan::getStopWatchLoad>(this);
    render.parameterCoreBlockEnd.bind<&QV_AudioMan::parameterCoreBlockEnd>(this);
    render.parameterCoreLoadReport.bind<&QV_AudioMan::parameterCoreLoadReport>(this);
    setRenderHooks(render);

    float *buffer1 = nullptr, *buffer2 = nullptr, *buffer2Half = nullptr;
    getBuffers(&buffer1, &buffer2, &buffer2Half);
    std::memset(buffer1, 0, sizeof(float) * QV_FFT::kWorkBufferFloats);
    // The cleared buffer with a single 1 at its start is a unit impulse.
    buffer1[0] = 1.0f;

    if (!givenRegistry) QV_logSystemReport();
    lastTickTime = QV_STD::absoluteTime();
    // The mask is taken when the object registers: set it first, so that the kind "AudioMan" reaches us in a
    // wrapper's registry too.
    flags = QV_MessageMask_AudioManager;
    // A given registry stays the property of the caller. Only one made here is remembered in
    // ownRegistry, and only that one is deleted by the destructor.
    if (givenRegistry) {
        setRegistry(givenRegistry);
    } else {
        ownRegistry = new QV_ObjectRegistry(256);
        ownRegistry->setName("AudioHost");
        setRegistry(ownRegistry);
    }

    copyName(info.name, sizeof info.name, "QV_Plugin");
    copyName(info.manufacturer, sizeof info.manufacturer, "vost");
    copyName(info.main, sizeof info.main, "QV_PluginComponent");
    copyName(info.sub, sizeof info.sub, "QV_Plugin");
    info.mainInputChannels = 1;
    info.secondInputCount = 1;
    info.mainOutputChannels = 2;
    info.secondOutputCount = 2;
    // setLatency compares against this starting value, so a first latency that gives the same
    // figure raises no change flag.
    info.reportedLatency = kBaseLatency;
    copyName(hostName, sizeof hostName, "unknown");
    copyName(pluginApi, sizeof pluginApi, "unknown");
}

QV_AudioMan::~QV_AudioMan() {
    // Has to come first: it stops the idle timer and removes the host callback before the modules
    // they could reach are freed.
    if (!shuttingDown) disengage();
    releaseStateCache();
    delete stopWatch;
    stopWatch = nullptr;
    releaseBypassDelays();
    // The main circuit owns every module of the tree, the parameter core and "iCom" included.
    delete mainCircuit;
    mainCircuit = nullptr;
    parameterCore = nullptr;
    interCom = nullptr;
    standAloneParams = nullptr;
    if (moduleInfos) QV_FREE(moduleInfos);
    if (moduleTable) QV_FREE(moduleTable);
    if (processMemory) QV_FREE(processMemory);
    moduleInfos = nullptr;
    moduleTable = nullptr;
    processMemory = nullptr;
    processBlock = nullptr;
    // Gives back the record claimed in selectPluginDefinition, so the id must still be the one
    // that was claimed.
    QV_InstanceRecs::release(pluginId);
    if (ownRegistry) {
        // The object leaves the registry while the registry still exists; deleting it first would
        // leave a dangling pointer here.
        setRegistry(nullptr);
        delete ownRegistry;
        ownRegistry = nullptr;
    }
}

void QV_AudioMan::disengage() {
    shuttingDown = true;
    // The timer ends before the callback is removed, and from then on callHost finds no function
    // and returns.
    idleTimer.reset();
    setHostCallback(nullptr, nullptr);
}

void QV_AudioMan::createModules() { QV_STD::printMessage("void QV_AudioMan::createModules()"); }

void QV_AudioMan::selectPluginDefinition(uint32_t id) {
    pluginId = id;
    // Claimed before the definition is looked up, so an unknown id still holds an instance record,
    // though its channel counts stay at their previous values.
    instanceRecord = QV_InstanceRecs::claim(id);
    QV_PluginDefinition* definition =
        ownDefinition && ownDefinition->pluginId == id ? ownDefinition : findPluginDefinitionById(id);
    if (!definition) {
        QV_STD::printMessage("ALERT! No plug-in definition for Plug-In ID %X", id);
        return;
    }
    // The four counts are main input, main output, second output and second input, in that order.
    // With channelA 2 and channelD 1 there are two input busses; with channelA 0 only the second
    // input remains.
    info.mainInputChannels = definition->channelA;
    info.mainOutputChannels = definition->channelB;
    info.secondOutputCount = definition->channelC;
    info.secondInputCount = definition->channelD;
    // A maximum of 0 or less in the definition means 2 channels per bus.
    info.channelsPerBusMax = uint32_t(definition->channelsPerBusMax > 0 ? definition->channelsPerBusMax : 2);
    info.outputBusses = 1;
    // The main input, if any, and the second (side-chain) inputs, counted as the AAX algorithm counts them.
    info.inputBusses = (info.mainInputChannels > 0 ? 1 : 0) + info.secondInputCount;
    multiChannelRenderer.setBusLayout(info.mainOutputChannels == 1 ? 4 : 0);
}

void QV_AudioMan::setParameterCoreCounts(int32_t first, int32_t second) {
    parameterCoreCounts[0] = first;
    parameterCoreCounts[1] = second;
}

QV_InstanceRec* QV_AudioMan::getInstanceRecord() { return QV_InstanceRecs::find(pluginId); }

int32_t QV_AudioMan::getInstanceCount() {
    QV_InstanceRec* record = getInstanceRecord();
    return record ? record->count : 0;
}

void QV_AudioMan::setHostName(const char* text) {
    QV_STD::printMessage("Hostname: '%s'", text ? text : "");
    copyName(hostName, sizeof hostName, text);
    // The whole name must match, including case: "Cubase" switches the mode, "Cubase 13" does not.
    // Other hosts leave the report mode as it was.
    if (std::strcmp(hostName, "Cubase") == 0 || std::strcmp(hostName, "Nuendo") == 0) {
        QV_STD::printMessage("Cubase/Nuendo safe reporting activated");
        reportMode.store(kReportAfterControllerReset | kReportAfterTransportChange, std::memory_order_relaxed);
    }
    if (std::strcmp(hostName, "Bitwig Studio") == 0) alwaysActiveSourcesUsed = 0;
}

void QV_AudioMan::setPluginAPI(const char* text) {
    QV_STD::printMessage("Plugin API: '%s'", text ? text : "");
    copyName(pluginApi, sizeof pluginApi, text);
}

void QV_AudioMan::setHostCallback(HostCallback function, void* userData) {
    // The user data is stored before the function, whose release store pairs with the acquire load
    // in callHost. A thread that sees the new function therefore also sees its data.
    hostUserData.store(userData, std::memory_order_relaxed);
    hostCallback.store(function, std::memory_order_release);
}

void QV_AudioMan::setIdleCallback(IdleCallback function, void* argument) {
    idleCallback = function;
    idleArgument = argument;
}

void QV_AudioMan::callHost(uint32_t code, uint32_t value) {
    HostCallback function = hostCallback.load(std::memory_order_acquire);
    // Calls made without a callback or while not engaged are dropped, not kept for later.
    if (!function || engageState.load(std::memory_order_relaxed) != kEngageStateEngaged) return;
    function(code, value, hostUserData.load(std::memory_order_relaxed));
}

void QV_AudioMan::notifyTransportChanged() { transportChangedPending.store(true, std::memory_order_relaxed); }

void QV_AudioMan::setLatency(int32_t samples) {
    latency = samples;
    // The base latency is added only when preference flag 1 is set, so the reported figure can
    // differ from the latency stored above.
    int32_t reported = getPreferenceFlag(1) ? samples + kBaseLatency : samples;
    // The flag is raised only when the figure changes, so repeating the same latency causes no new
    // report.
    if (reported != info.reportedLatency) {
        info.reportedLatency = reported;
        latencyChanged.store(true, std::memory_order_relaxed);
    }
}

// Asked on every idle call, on the idle's thread alone: the tree's shape is kept between calls, the modules'
// latencies are read each time.
int32_t QV_AudioMan::getLatency() { return mainCircuit ? moduleLatency.sum(mainCircuit) : 0; }

void QV_AudioMan::setRenderMode(int32_t mode) {
    if (mode == renderMode) return;
    // Stored before the message is sent, so a receiver that asks for the mode already gets the new
    // one.
    renderMode = mode;
    QV_STD::printMessage("QV_Message_RenderModeChanged! %d", mode);
    sendToRegistry(QV_MessageMask_All, QV_Message_RenderModeChanged, mode, nullptr);
}

void QV_AudioMan::addPluginInterfaceChannelMap(void* map, int32_t busType) {
    if (busType < 0 || busType > 2) {
        QV_STD::printMessage("QV_AudioMan::addPluginInterfaceChannelMap: Bus Type %d unimplemented!", busType & 0xFF);
        return;
    }
    channelMaps[busType] = map;
}

void QV_AudioMan::setChannelLayoutController(QV_Object* object) {
    // Null is ignored: a controller can be replaced here but not removed.
    if (object) channelLayoutController = object;
}

void QV_AudioMan::detectCpuFeatures() {
    if (!processBlock) return;
    processBlock->instructionSet = 5;
    int level = QV_ProcessorLevel::current();
    // Levels 7 to 10 map to 6 to 9, for instance 8 to 7; any level outside that range keeps the 5
    // set above.
    if (level >= 7 && level <= 10) processBlock->instructionSet = level - 1;
    processBlock->processorFeatures = QV_ProcessorLevel::hasFeatureBit32() ? 7 : 3;
}

// Combines two 16-bit multiply-with-carry generators whose state advances on each call. If both
// states were 0 they would stay 0, and every result would be the minimum.
float QV_AudioMan::getRandomInRange(float minimum, float maximum) {
    // The carry is shifted as a signed number, so a set top bit is extended. An unsigned shift
    // would give a different sequence.
    randomZ = 36969u * (randomZ & 65535u) + uint32_t(int32_t(randomZ) >> 16);
    randomW = 18000u * (randomW & 65535u) + uint32_t(int32_t(randomW) >> 16);
    uint32_t r = (randomZ << 16) + randomW;
    // The low 23 bits become the mantissa of a float with the exponent of 1.0, giving a value from
    // 1 up to but not including 2. Bits of 0x400000 make 1.5, which in a range of -1 to 1 gives 0.
    uint32_t bits = (r & 0x7FFFFFu) | 0x3F800000u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return minimum + (f - 1.0f) * (maximum - minimum);
}

float* QV_AudioMan::getParameterValueAddress(int32_t index) {
    // Null until there is a parameter core, so callers must check the address before reading it.
    return parameterCore ? parameterCore->getValueAddress(index) : nullptr;
}

QV_IAudioPreferenceStore* QV_AudioMan::obtainPreferenceStore(bool* created) {
    return QV_AudioPreferenceStoreAdapter::obtain(info, created);
}

std::unique_ptr<CustomParamTable, void (*)(CustomParamTable*)> QV_AudioMan::createPublishedParameterTable() {
    auto* table = new CustomParamTable();
    table->setup(this);
    table->createCrossReference(this);
    // The deleter travels with the pointer, so whoever holds the table can release it without
    // knowing the full type.
    return {table, [](CustomParamTable* doomed) { delete doomed; }};
}
