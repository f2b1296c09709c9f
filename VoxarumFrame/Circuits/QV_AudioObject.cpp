/*
 * Implements the base of the module tree: names, layout counts, numbering and activity. Broadcast
 * messages carry shared counters from which each object takes its number or range, and later
 * messages use those numbers as table indices, so numbering has to come before the matching fill.
 * Modulation source numbers also become bits, which are compared with the process block's usage
 * words to decide whether a module has to run. Group changes and usage questions follow the child
 * and sibling links, and activity is asked up through the parents.
 */
#include "VoxarumFrame/Circuits/QV_AudioObject.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/AudioMan/QV_AudioManServices.h"
#include "VoxarumFrame/Events/QV_InterComSource.h"
#include "VoxarumFrame/Parameters/QV_ModSourceName.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Adapts the process-function signature to the module's process method, so a module that supplies
// no function of its own still renders.
void runProcess(int32_t* start, int32_t* length, CircuitModule* record, QV_ProcessBlock* processBlock) {
    record->module->process(*start, *length, record, processBlock);
}

// Holds nothing but a null entry, so the default lists can be walked up to the null without
// testing for a missing list.
const char* const kNoNames[] = {nullptr};

}  // namespace

QV_AudioObject::QV_AudioObject(QV_AudioManServices* audioMan, const char* text) : audioMan(audioMan) {
    flags = QV_ModuleFlag::k_module;
    parseName(text);
}

QV_AudioObject::~QV_AudioObject() {
    releaseSharedMemory();
    usageChanged();
}

void QV_AudioObject::parseName(const char* text) {
    if (!text) text = "untitled";
    size_t length = strlen(text);
    if (length > kNameSize - 1) {
        QV_STD::printMessage("QV_AudioObject: name \"%s\" is longer than 31 characters and is cut", text);
        length = kNameSize - 1;
    }
    memcpy(name, text, length);
    name[length] = 0;

    // A leading colon marks an unnamed helper: it takes part in the tree but is never looked up by name.
    if (name[0] == ':') return;

    // The short name is the part before the colon: "LFO 1: Slow" gives "LFO 1". Without a colon
    // the whole name is used, so "Envelope" silently becomes "Envelop".
    const char* colon = strchr(name, ':');
    size_t shortLength = colon ? static_cast<size_t>(colon - name) : length;
    if (shortLength > kShortNameMax) {
        // Only a name that says where its short part ends can be wrong about its length.
        if (colon)
            QV_STD::printMessage("QV_AudioObject: short name of \"%s\" is longer than 7 characters and is cut", name);
        shortLength = kShortNameMax;
    }
    while (shortLength > 0 && name[shortLength - 1] == ' ') --shortLength;
    memcpy(shortName, name, shortLength);
}

void QV_AudioObject::setLayout(uint32_t flagBits, int32_t parameters, int32_t channels, int32_t modSources,
                               int32_t bufferSections) {
    // Flags are added to those already set, while the counts replace earlier ones, so a second
    // call cannot clear a flag.
    flags |= flagBits;
    numParameters = parameters;
    numChannels = channels;
    numModSources = modSources;
    numBufferSections = bufferSections;
    usageChanged();
}

void QV_AudioObject::add(QV_Tree* child) {
    auto* module = dynamic_cast<QV_AudioObject*>(child);
    if (module && module->shortName[0]) {
        // The search runs before the child is linked in, because afterwards it could find the
        // child itself. A clash is only logged and the child is added all the same.
        QV_Tree* root = QV_Tree::findRoot(this);
        if (auto* first = dynamic_cast<QV_AudioObject*>(root)) {
            if (QV_AudioObject* existing = first->findModuleByShortName(module->shortName))
                QV_STD::printMessage("QV_AudioObject::add: new item \"%s\" is conflicting with module \"%s",
                                     module->name, existing->name);
        }
    }
    QV_Tree::add(child);
    if (module) module->setModuleGroup(moduleGroup, true, false);
    usageChanged();
}

void QV_AudioObject::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    switch (type) {
        case QV_Message_InterCom:
            if (auto* source = dynamic_cast<QV_InterComSource*>(sender))
                receiveInterComMessage(source->getInterComSubject(), source->getInterComPayload());
            break;
        case QV_Message_FillModuleInfo:
            if (data) fillModuleInfo(data);
            break;
        case QV_Message_NumberModSources:
            if (data) numberModSources(static_cast<int32_t*>(data));
            break;
        case QV_Message_NumberBufferSections:
            if (data && numBufferSections > 0) {
                auto* counter = static_cast<int32_t*>(data);
                // Reserves a run of consecutive numbers: with the counter at 5 and three sections,
                // this object gets 5 to 7 and the next starts at 8.
                firstBufferSection = *counter;
                *counter += numBufferSections;
            }
            break;
        case QV_Message_FillModSourceNames:
            if (data) {
                auto* slots = static_cast<QV_ModSourceName*>(data);
                // The slots are indexed by source number, so the sources must have been numbered
                // first.
                for (int32_t i = 0; i < numModSources; ++i) getModSourceName(i, &slots[firstModSource + i]);
            }
            break;
        case QV_Message_NumberModules:
            // The tree may have changed since the modules were numbered last.
            usageChanged();
            if (data) moduleId = (*static_cast<int32_t*>(data))++;
            break;
        case QV_Message_FillModuleTable:
            // Relies on the id given by the module numbering message; with a stale id the pointer
            // would land in another module's slot.
            if (data) static_cast<QV_AudioObject**>(data)[moduleId] = this;
            break;
        case QV_Message_NumberCircuits:
            if (data && isContainer()) circuitIndex = (*static_cast<int32_t*>(data))++;
            break;
        case QV_Message_FillCircuitTable:
            if (data && circuitIndex >= 0) static_cast<int32_t*>(data)[circuitIndex] = moduleId;
            break;
        case QV_Message_DataDiagnostics:
            printDataDiagnostics();
            break;
        default:
            break;
    }
    // Runs after the switch, so this object has taken its own number before the base class handles
    // the message.
    QV_Tree::receiveMessage(sender, type, argument, data);
}

void QV_AudioObject::numberModSources(int32_t* counter) {
    if (numModSources <= 0) return;
    firstModSource = *counter;
    *counter += numModSources;
    for (int32_t i = 0; i < numModSources; ++i) {
        int32_t source = firstModSource + i;
        QV_ASSERT(source <= kMaxModSources, "Modulators exceed 46, need to increse ModUsageBits");
        // Source 1 is bit 0 of the first word and source 23 its bit 22; source 24 starts the
        // second word at bit 0, and source 46 ends at bit 22. The counter must start at 1, as
        // source 0 would give a negative shift.
        if (source < 24) modUsageBits[0] |= 1u << (source - 1);
        else modUsageBits[1] |= 1u << (source - 24);
    }
}

void QV_AudioObject::fillModuleInfo(void* records) {
    QV_ModuleInfo& info = static_cast<QV_ModuleInfo*>(records)[moduleId];
    info.moduleId = moduleId;
    memcpy(info.shortName, shortName, sizeof info.shortName);
    // Clearing the whole field keeps the name terminated, because the copy below leaves at least
    // the last byte alone.
    memset(info.longName, 0, sizeof info.longName);
    // The long name starts after the first colon found within the first length - 2 characters.
    size_t length = strnlen(name, kNameSize);
    const char* longName = nullptr;
    // A colon in one of the last two positions starts no long name. Adding 2 to i, rather than
    // subtracting it from the unsigned length, keeps very short names from wrapping around.
    for (size_t i = 0; i + 2 < length; ++i) {
        if (name[i] == ':') {
            longName = name + i + 1;
            if (*longName == ' ') ++longName;
            break;
        }
    }
    if (longName) strncpy(info.longName, longName, sizeof info.longName - 1);
    info.hasAliases = hasAliases;
    info.moduleGroup = moduleGroup;
    info.hasParameters = numParameters > 0 ? 1 : 0;
    info.auxValue = auxValue;
}

void QV_AudioObject::setTag(int32_t value) {
    tag = value;
    if (QV_AudioObject* child = firstChildModule()) child->setTag(value);
}

QV_ValueString QV_AudioObject::getValueString(int32_t index, float value, int flags) {
    return QV_ValueString("", "", kQV_ValueTemplate);
}

QV_ValueString QV_AudioObject::getAlternativeValueString(int32_t index, float value, int flags) {
    return QV_ValueString("", "", kQV_ValueTemplate);
}

const char* const* QV_AudioObject::getParameterGroupList() { return kNoNames; }

const char* const* QV_AudioObject::getParamStr8Overrides() { return kNoNames; }

QV_ProcessFunction QV_AudioObject::getProcessFunction(QV_ProcessBlock* processBlock) { return runProcess; }

// Siblings are visited in one loop and called without the sibling flag; with it, later ones would
// be visited again from every earlier one. The first child gets both flags, which covers all
// levels below.
void QV_AudioObject::setModuleGroup(int32_t value, bool withChildren, bool withSiblings) {
    moduleGroup = value;
    if (withChildren)
        if (QV_AudioObject* child = firstChildModule()) child->setModuleGroup(value, true, true);
    if (withSiblings)
        for (QV_AudioObject* sibling = nextModule(); sibling; sibling = sibling->nextModule())
            sibling->setModuleGroup(value, withChildren, false);
}

// A container counts only its own users, whatever its children do, while a plain module is also in
// use when one of its children is.
bool QV_AudioObject::decideInUse() {
    if (userCount != 0) return true;
    if (isContainer()) return false;
    for (QV_AudioObject* child = firstChildModule(); child; child = child->nextModule())
        if (child->isInUse()) return true;
    return false;
}

// Returns the link added just before this one in the same pass, or null when this link opens a new
// pass. If the key changes from 5 to 7, the first link with 7 becomes the head and returns null,
// and the second returns the first. Modules flagged to leave links to their parent forward the
// call upwards while they have a parent module.
ModulationLink* QV_AudioObject::addModulationLink(ModulationLink* link, int64_t passKey) {
    if ((flags & QV_ModuleFlag::k_linksKeptByParent) && parentModule())
        return parentModule()->addModulationLink(link, passKey);
    ModulationLink* previous = restoreList;
    restoreList = link;
    if (passKey == linkPassKey) return previous;
    // A new block: the list starts over with this link.
    linkPassKey = passKey;
    firstModulationLink = link;
    return nullptr;
}

void QV_AudioObject::printDataDiagnostics() {
    static const char kDashes[] = "--------------------------------------------------------------------";
    std::printf("\n%s\nDataDiagnostics Object %s:\n%s\n\n", kDashes, name, kDashes);
}

// A missing pointer is reported, but a value of zero prints nothing, which keeps idle signals out
// of the output.
void QV_AudioObject::printTestValue(const char* label) {
    if (!testValue) {
        std::printf("#TEST# NULL @ %s - (%s)\n", label, name);
        return;
    }
    float value = *testValue;
    if (value != 0.0f) std::printf("#TEST# %f @ %s - (%s)\n", value, label, name);
}

// An always-active module answers before its parent is asked, so an inactive parent does not
// switch it off. Any other module needs an active parent and then passes its own source check. The
// parent receives this module's id, not the one passed in.
bool QV_AudioObject::isModuleActive(int32_t id) {
    if (flags & QV_ModuleFlag::k_alwaysActive) return true;
    if (QV_AudioObject* parent = parentModule())
        if (!parent->isModuleActive(moduleId)) return false;
    return isSourceInUse(audioMan ? audioMan->getProcessBlock() : nullptr);
}

void QV_AudioObject::setAlwaysActive(bool on) {
    if (on) flags |= QV_ModuleFlag::k_alwaysActive;
    else flags &= ~QV_ModuleFlag::k_alwaysActive;
}

bool QV_AudioObject::isSourceInUse(const QV_ProcessBlock* processBlock) {
    // Modules that do not depend on modulation sources count as in use; those that do are unused
    // while there is no process block to consult.
    if (!(flags & QV_ModuleFlag::k_activeWhileSourceUsed) || (flags & QV_ModuleFlag::k_alwaysActive)) return true;
    if (!processBlock) return false;
    uint64_t own = (uint64_t(modUsageBits[1]) << 32) | modUsageBits[0];
    // The parameter core keeps the usage words up to date from whatever thread changes an assignment.
    auto* words = const_cast<uint32_t*>(processBlock->usageWords);
    uint64_t used = (uint64_t(std::atomic_ref<uint32_t>(words[1]).load(std::memory_order_relaxed)) << 32) |
                    std::atomic_ref<uint32_t>(words[0]).load(std::memory_order_relaxed);
    // One shared bit is enough: a module with sources 3 and 4 runs when either is marked as used.
    return (own & used) != 0;
}

void QV_AudioObject::setChannelOffsets(int32_t in, int32_t out) {
    inChannelOffset = in;
    outChannelOffset = out;
}

void QV_AudioObject::setSideChainBuffer(int32_t sideChain, float** buffers) {
    QV_STD::printMessage(
        "ALERT! QV_AudioObject::setSideChainBuffer called on side chain agnostic module %s SideChain: %d\n", name,
        sideChain);
}

bool QV_AudioObject::isSubModuleOf(QV_AudioObject* module) {
    return (flags & QV_ModuleFlag::k_linksKeptByParent) && module && module == parentModule() && listedAsSubModule;
}

// The cast gives null for a missing parent and also for a tree node that is not a module, so
// upward walks end there.
QV_AudioObject* QV_AudioObject::parentModule() const { return dynamic_cast<QV_AudioObject*>(parent); }

QV_AudioObject* QV_AudioObject::firstChildModule() const { return dynamic_cast<QV_AudioObject*>(firstChild); }

// Null also when the next node is not a module, which ends the sibling loops at that point.
QV_AudioObject* QV_AudioObject::nextModule() const { return dynamic_cast<QV_AudioObject*>(next); }
