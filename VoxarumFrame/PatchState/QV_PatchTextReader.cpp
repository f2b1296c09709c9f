/*
 * Loads a patch text or a module preset into the parameters. setStateInfo keeps the progress of
 * one call in a Load and passes it through the steps: meta texts, product and adapter, binary
 * block, then line by line. finishLoad then gives defaults to parameters still pending, where the
 * load asks for that, and announces the end. Loads can be nested, so each level expands its binary
 * block into its own slot buffer, and the module and read position are restored afterwards. The
 * slot buffers outlive the call and go with releaseBuffers or the destructor.
 */
#include "VoxarumFrame/Product/QV_HostCodes.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/PatchState/QV_BinaryText.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/PatchState/QV_PatchTextLayout.h"
#include "VoxarumFrame/PatchState/QV_PatchTextReaderLoad.h"
#include "VoxarumFrame/PresetFiles/QV_PresetAdapter.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/PatchState/QV_StatePendingMark.h"

namespace {

using Meta = QV_PatchStateCore::MetaText;

// Keys in the order the values are looked for, and the byte limits of the texts converted from old code pages.
struct MetaKey {
    // The limit is also the least buffer size asked for, since a converted text can be longer than
    // the one in the file.
    const char* key;
    Meta which;
    int32_t legacyLimit;  // 0: not converted
};
constexpr MetaKey kMetaKeys[] = {
    {"Bank:", QV_PatchStateCore::kBank, 128},         {"Author:", QV_PatchStateCore::kAuthor, 128},
    {"Description:", QV_PatchStateCore::kDescription, 512}, {"Usage:", QV_PatchStateCore::kUsage, 512},
    {"Categories:", QV_PatchStateCore::kCategories, 0}, {"Features:", QV_PatchStateCore::kFeatures, 0},
    {"Character:", QV_PatchStateCore::kCharacter, 0},
};
constexpr int32_t kMacRoman = 1;

}  // namespace

QV_PatchTextReader::QV_PatchTextReader(QV_PatchStateCore* core, QV_ParameterCoreHost* host, QV_PatchState* state)
    : core(core), host(host), state(state) {}

QV_PatchTextReader::~QV_PatchTextReader() {
    for (uint8_t* buffer : slotBuffer)
        if (buffer) QV_FREE(buffer);
}

// A level of 0 or more means that a load is running and may still read its block from a slot, so
// nothing is freed then.
void QV_PatchTextReader::releaseBuffers() {
    if (stateInfoLevel >= 0) return;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slotBuffer[slot]) QV_FREE(slotBuffer[slot]);
        slotBuffer[slot] = nullptr;
        slotCapacity[slot] = 0;
    }
}

// A null text or a negative length is treated as an empty text. Mode kModulePreset leaves alone
// what belongs to the whole patch: the meta texts, the author and file name fields and the glides.
void QV_PatchTextReader::setStateInfo(const char* text, int32_t length, int32_t mode) {
    if (!text || length < 0) length = 0;
    struct ReadingScope {
        QV_PatchStateCore* core;
        explicit ReadingScope(QV_PatchStateCore* c) : core(c) { core->setReadingState(true); }
        ~ReadingScope() { core->setReadingState(false); }
    } reading(core);
    Load load;
    load.text = text ? text : "";
    load.length = length;
    load.mode = mode;
    load.selectedModule = core->selectedModule();

    // Counted instead of set, so that the end of an inner load does not lift the suppression of
    // the outer one.
    ++suppressFileNotify;
    // A module preset does not mask hidden parameters; every other load does.
    load.skipMask = mode == kModulePreset ? QV_ParamFlag::k_displayOnly
                                          : QV_ParamFlag::k_hidden | QV_ParamFlag::k_displayOnly;
    if (mode != kModulePreset) outDtd = 0;
    int32_t savedModule = core->currentModuleId();
    int32_t savedPosition = core->getReadPosition();
    // With no load running the level is -1, so the outermost load gets slot 0 and one started
    // within it slot 1. A level out of range is reported and uses the last or the first slot,
    // which keeps the index inside the array.
    int32_t oldLevel = stateInfoLevel++;
    if (oldLevel > 6) {
        QV_STD::printMessage("stateInfoLevel exceeds limit");
        load.slot = kSlots - 1;
    } else if (oldLevel < -1) {
        QV_STD::printMessage("stateInfoLevel negative");
        load.slot = 0;
    } else {
        load.slot = oldLevel + 1;
    }

    if (mode != kModulePreset) {
        core->firstAuthor()[0] = '\0';
        core->earlierFileName()[0] = '\0';
        core->stopGlides();
    }
    core->broadcast(QV_PatchState::kMessageStateApplied, 0);

    if (mode != kModulePreset) {
        // This order is required: detectProduct searches from the line start that readMetaBlock
        // returns.
        load.lineStart = readMetaBlock(load, load.text, length);
        detectProduct(load, load.text, length);
    }

    core->currentModuleId() = -1;
    patchName = 1;
    core->setReadPosition(0);
    // finishLoad fills in defaults only in mode 1. Setting 2 makes a load for a single module keep
    // the values its text does not mention.
    if (load.selectedModule > 0 || mode == kModulePreset) load.defaultsMode = 2;

    // Comes before the lines because they refer to binary data by chunk number, and the block must
    // be in place by then.
    readBinarySection(load);

    Line line;
    while (!load.stop) {
        LineEnd end = readLine(load, line);
        // The line is applied before the end is tested, so a last line without a line break is not
        // lost.
        if (!applyLine(load, line)) break;
        if (end == LineEnd::kText) break;
    }

    finishLoad(load);
    core->currentModuleId() = savedModule;
    core->setReadPosition(savedPosition);
    checkGuard(load);
    // Lowered last: until here releaseBuffers does nothing, so the broadcast in finishLoad and the
    // guard check still find the slot buffer.
    --stateInfoLevel;
    --suppressFileNotify;
}

// Stores the meta texts and returns where the lines begin. With a module selected the texts stay
// untouched and only the position is worked out.
int32_t QV_PatchTextReader::readMetaBlock(Load& load, const char* text, int32_t length) {
    std::string_view whole(text, size_t(length));
    bool macRoman = whole.substr(0, 7) == "/*@meta";
    bool utf8 = whole.substr(0, 7) == "/*@Meta";

    QV_PatchTextLayout::MetaValue values[QV_PatchStateCore::kMetaCount];
    for (const MetaKey& key : kMetaKeys) values[key.which] = QV_PatchTextLayout::findMetaValue(whole, key.key);

    if (load.selectedModule <= 0) {
        for (const MetaKey& key : kMetaKeys) {
            const QV_PatchTextLayout::MetaValue& value = values[key.which];
            int32_t valueLength = value.begin < 0 ? 0 : value.end - value.begin;
            int32_t capacity = 0;
            // A bank name of 4 bytes asks for max(5, 128) = 128 bytes. The capacity that comes
            // back is what counts, and a longer value is cut to it.
            char* buffer = core->metaBuffer(key.which, std::max(valueLength + 1, key.legacyLimit), &capacity);
            if (!buffer || capacity <= 0) continue;
            // Emptied before the value is looked at, so a key the text leaves out does not keep
            // the previous patch's words.
            buffer[0] = '\0';
            if (valueLength <= 0) continue;
            load.metaGiven[key.which] = true;
            int32_t copied = std::min(valueLength, capacity - 1);
            memcpy(buffer, text + value.begin, size_t(copied));
            buffer[copied] = '\0';
            // Escapes are resolved on the copy, before the conversion, since the range found still
            // holds its backslashes.
            QV_STD::unescapeString(buffer);
            if (key.legacyLimit > 0 && !utf8)
                QV_PatchState::convertLegacyText(buffer, std::min(key.legacyLimit, capacity),
                                                 macRoman ? kMacRoman : 0);
        }
    }

    return QV_PatchTextLayout::linesBegin(whole);
}

// Reads the product from the first "#QV=" behind the meta block, up to 32 characters or the next
// control character. A text of this product needs no adapter, and one for which none is found is
// read without it.
void QV_PatchTextReader::detectProduct(Load& load, const char* text, int32_t length) {
    std::string_view rest(text + load.lineStart, size_t(length - load.lineStart));
    size_t at = rest.find("#QV=");
    if (at == std::string_view::npos) return;
    char product[33] = {};
    size_t i = at + 4;
    for (int32_t n = 0; n < 32 && i < rest.size() && uint8_t(rest[i]) >= 32; ++n, ++i) product[n] = rest[i];
    if (strcmp(product, host->getPluginInfo()->sub) == 0) return;
    QV_STD::printMessage("seeking for a PresetAdapter for '%s'", product);
    QV_PresetAdapter* adapter = host->findPresetAdapter(product);
    if (!adapter) return;
    QV_STD::printMessage("FOUND IT");
    load.adapter = adapter;
    if (load.selectedModule <= 0) {
        adapter->prepare();
        if (!adapter->hasDefaults()) {
            QV_STD::printMessage("no defaults");
            // An adapter without defaults switches the filling off, so parameters the foreign text
            // does not name keep their values.
            load.defaultsMode = 2;
        }
    } else {
        QV_STD::printMessage("using PresetAdapter for Module Preset");
    }
}

// Expands the packed section into this level's slot buffer, or takes the bytes behind the text's
// zero. A section with an unusable size, without memory or with broken data is passed over, and
// the load goes on.
void QV_PatchTextReader::readBinarySection(Load& load) {
    int32_t available = load.length - load.lineStart;
    int32_t textLength = 0;  // up to the terminating zero, within the length given
    while (textLength < available && load.at(textLength) != '\0') ++textLength;

    bool expanded = false;
    QV_PatchTextLayout::forEachPackedSection(load.text + load.lineStart, available, [&](int32_t position,
                                                                                        int64_t size) {
        if (size == 0) {
            QV_STD::printMessage("couldn't determine max size of compressed binary chunk.../n");
            return;
        }
        if (size > kMaxBinarySize) {
            QV_STD::printMessage("Horribly big number for binary chunk: %d/n",
                                 int32_t(std::min<int64_t>(size, INT32_MAX)));
            return;
        }
        if (size < 0) return;
        int32_t bytes = int32_t(size);
        // The block is followed by 4 spare bytes and a 14-byte guard text. For 100 bytes that
        // makes 118, with the guard at 104 to 117, where checkGuard looks for it.
        int32_t needed = bytes + 4 + 14;
        uint8_t*& buffer = slotBuffer[load.slot];
        // The buffer only grows; its old contents are not needed, so it is freed and allocated
        // anew instead of being copied.
        if (slotCapacity[load.slot] < needed) {
            if (buffer) QV_FREE(buffer);
            buffer = static_cast<uint8_t*>(QV_ALLOCATE(size_t(needed)));
            slotCapacity[load.slot] = buffer ? needed : 0;
            if (!buffer) return;
        }
        memcpy(buffer + bytes + 4, kGuardText, 14);
        load.guardSize = bytes;
        // The packed text must end within the length given: expand a bounded copy when it has no zero there.
        std::string copy;
        const char* packed = QV_PatchTextLayout::boundedPackedText(load.text + load.lineStart + position,
                                                                   load.length - load.lineStart - position, copy);
        // The block is handed to the load only after it expands, so a failed section is not taken
        // for data. If several expand, the last one counts.
        if (expandBinaryText(buffer, packed, bytes)) {
            load.binaryBlock = buffer;
            load.binarySize = bytes;
            expanded = true;
        }
    });
    if (expanded) return;
    // Without a packed section the block follows the text's zero, aligned to four bytes from the line start.
    int32_t begin = load.lineStart + ((textLength + 1 + 3) & ~3);
    // Nothing lies behind the zero, so the load has no binary block. A text of 9 bytes would have
    // it at 12 from the line start.
    if (begin >= load.length) return;
    // Chunks in the other byte order are turned round in place, so the caller's text is copied first.
    load.fallbackBlock.assign(load.text + begin, load.text + load.length);
    load.binaryBlock = load.fallbackBlock.data();
    load.binarySize = int32_t(load.fallbackBlock.size());
}

// Defaults come first, then the compiler is taken down, the adapter finished and the end
// announced. In defaults mode 2 the meta texts, the patch version and the missing parameters are
// left as they are.
void QV_PatchTextReader::finishLoad(Load& load) {
    if (load.defaultsMode == 1) {
        // A module preset keeps the patch's meta texts: they describe the whole sound, not the module.
        if (load.selectedModule <= 0) {
            for (Meta which : {QV_PatchStateCore::kAuthor, QV_PatchStateCore::kDescription, QV_PatchStateCore::kUsage,
                               QV_PatchStateCore::kCategories, QV_PatchStateCore::kFeatures})
                if (!load.metaGiven[which])
                    if (char* text = core->metaText(which)) text[0] = '\0';
            std::string_view setting = host->autoTagFeaturesSetting();
            // "on load" replaces the features even when the text gave some; "if empty" fills them
            // only when it gave none.
            if (setting == "on load" || (setting == "if empty" && !load.metaGiven[QV_PatchStateCore::kFeatures])) {
                if (char* tags = host->getAutoTagFeatures()) {
                    int32_t needed = int32_t(strlen(tags)) + 1;
                    int32_t capacity = 0;
                    char* features = core->metaBuffer(QV_PatchStateCore::kFeatures, needed, &capacity);
                    if (features && capacity > 0) {
                        size_t copied = std::min(size_t(needed - 1), size_t(capacity - 1));
                        memcpy(features, tags, copied);
                        features[copied] = '\0';
                    }
                    // The tag text is handed over to this code, so it is freed here even when
                    // there was no buffer to copy it to.
                    QV_FREE(tags);
                }
            }
            for (Meta which : {QV_PatchStateCore::kCharacter, QV_PatchStateCore::kBank})
                if (!load.metaGiven[which])
                    if (char* text = core->metaText(which)) text[0] = '\0';
        }
        // A version of 0 means that none was read, and the present one stays.
        if (load.patchVersion != 0) state->setPatchVersion(load.patchVersion, false);
        applyDefaults(load);
    }

    if (load.compiler) {
        load.compiler->teardown();
        load.compiler.reset();
    }
    bool wasApplying = core->isApplyingState();
    core->setApplyingState(true);
    if (load.adapter) load.adapter->finish();
    // Sent with the applying flag set, so receivers can tell it from ordinary changes. A text that
    // named no revision is announced with the current one.
    core->broadcast(QV_PatchState::kMessageStateApplied, load.revisionRead ? load.revision : kCurrentRevision);
    core->setApplyingState(wasApplying);
    // Answers the stopGlides at the start, which a module preset did not call either.
    if (load.mode != kModulePreset) core->suspendGlides();
}

// Gives each parameter still marked pending its default, except hidden, display-only, locked and
// instance settings, which keep their values.
void QV_PatchTextReader::applyDefaults(Load& load) {
    using namespace QV_ParamStyle;
    constexpr uint32_t kKept = QV_ParamFlag::k_hidden | QV_ParamFlag::k_displayOnly | QV_ParamFlag::k_locked |
                               QV_ParamFlag::k_instanceSetting;
    QV_ParameterInfo* table = core->stateTable();
    int32_t count = core->stateParameterCount();
    for (int32_t id = 0; table && id < count; ++id) {
        QV_ParameterInfo& record = table[id];
        if (!(record.flags & QV_ParamFlag::k_statePending)) continue;
        // Cleared before the flags are tested, so a parameter that keeps its value does not stay
        // pending for the next load.
        QV_setStatePending(record, false);
        if (record.flags & kKept) continue;
        int32_t kind = record.style & 0xFF;
        if (QV_ParamStyle::isPlainValue(record.style)) {
            if (load.mode == kModulePreset) core->setParamDirect(id, record.defaultValue);
            else core->applyStateValue(id, record.defaultValue);
            // Only plain values are reported to the host one by one; binary ones are not.
            host->callHost(QV_HostCode::k_parameterChanged, id);
        } else if (kind == k_binary) {
            QV_AudioObject* module = host->getModuleById(record.moduleID);
            // The module is asked first to restore its own default. If there is no module or it
            // declines, a text is emptied, while other binary data stays as it is.
            bool restored = module && module->setComplexParameterDefault(record.moduleParamIndex) != 0;
            if (!restored && record.style == k_text)
                if (auto* data = static_cast<char*>(host->getParameterValueComplex(id))) data[0] = '\0';
        }
    }
}

// Compares the guard text behind the block to notice writes past its end. It only prints what it
// finds; the load is already finished and is not undone.
void QV_PatchTextReader::checkGuard(Load& load) {
    if (load.guardSize < 0 || !slotBuffer[load.slot]) return;
    const char* guard = reinterpret_cast<const char*>(slotBuffer[load.slot] + load.guardSize + 4);
    if (memcmp(guard, kGuardText, 14) == 0) return;
    // One byte longer than the guard, so that the damaged text ends in a zero when printed.
    char found[15] = {};
    memcpy(found, guard, 14);
    QV_STD::printMessage("WARNING: Buffer Overrun detected!");
    QV_STD::printMessage("Memory address %d should read '%s', but found '%s' instead.", load.guardSize + 4,
                         kGuardText, found);
    QV_STD::printMessage("Memory has been altered over the maximum boundary of %d bytes.", load.guardSize);
}
