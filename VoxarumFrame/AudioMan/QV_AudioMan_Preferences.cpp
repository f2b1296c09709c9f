// The instance's preferences: applying them, loading them at engage, and the MIDI assignment and bank files.
#include <boost/filesystem.hpp>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Preferences/QV_IAudioPreferenceStore.h"
#include "VoxarumFrame/Product/QV_InstanceRecs.h"
#include "VoxarumFrame/Events/QV_InterComObject.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "VoxarumFrame/Filesystem/QV_WriterLeftovers.h"

namespace fs = boost::filesystem;

namespace {

// Applies preferences to a running instance, prepares an instance when it is engaged, and writes
// the MIDI assignment and bank files. A preference set by key is resolved by the store into an
// item, whose flag number, if it has one, triggers the matching side effect and is kept in an
// atomic array. Loading runs every stored item through that same path, then attaches the published
// parameter table and finally loads the default patch. The preference store, bank names and
// published table belong to the instance record.
constexpr uint32_t kNoPluginId = QV_fourCC("0000");  // instances without their own assignments or table
constexpr const char* kNoProduct = "QV_Plugin";
// The cache is rewritten by every instance that learns a controller, so it lives in the user's own product folder:
// the machine-wide folder of the MIDI programs is one an ordinary user may only read.
constexpr int kMidiBankCacheKind = 0;
constexpr int kMidiBankCacheDomain = 0;
constexpr int kDefaultPatchKind = 1;
constexpr int kLocalDomain = 1;

// Returns null for numbers without a name, which the caller reports as unknown together with the
// number.
const char* instructionSetName(int32_t value) {
    switch (value) {
        case 0: return "Skalar";
        case 5: return "SSE/NEON";
        case 6: return "AVX";
        case 7: return "AVX2";
        case 8: return "AVX512";
        default: return nullptr;
    }
}

}  // namespace

int32_t QV_AudioMan::getPreferenceFlag(int32_t index) {
    if (index < 0 || index >= kPreferenceFlags) return 0;
    return preferenceFlags[index].load(std::memory_order_relaxed);
}

// Some flags act at once, the others are only stored for later reading through getPreferenceFlag.
// An index outside the array is ignored.
void QV_AudioMan::applyPreferenceFlag(int32_t index, int32_t value) {
    if (index < 0 || index >= kPreferenceFlags) return;
    switch (index) {
        case 1:
            // Stored ahead of the common store at the end, so that code run by setLatency can
            // already read the new value. The latency itself is passed unchanged.
            preferenceFlags[1].store(value, std::memory_order_relaxed);
            setLatency(latency);
            break;
        case 2: {
            // Prints the automatable parameters to standard output, one line each, with module and
            // names. A record whose published index differs from its position is reported but
            // still listed.
            int32_t count = parameterCore ? parameterCore->getParameterCount(true) : 0;
            for (int32_t i = 0; i < count; ++i) {
                QV_ParameterInfo* record = parameterCore->getParameterInfo(i, true);
                if (!record) continue;
                if (record->publishedIndex != i) QV_STD::printMessage("WRONG! %d != %d", record->publishedIndex, i);
                QV_AudioObject* module = record->moduleID >= 0 && record->moduleID < moduleCount && moduleTable
                                             ? moduleTable[record->moduleID]
                                             : nullptr;
                std::printf("%d: %s:%s:\"%s\"\t\t//%s->%s\n", i, module ? module->getShortName() : "",
                            record->shortName, record->longName, module ? module->getName() : "", record->longName);
            }
            std::fflush(stdout);
            break;
        }
        case 4:
            // Without a process block only the flag is kept; nothing is handed over here.
            if (processBlock) processBlock->smoothingMode = value;
            break;
        case 9:
            if (processBlock) processBlock->instructionSet = value;
            QV_STD::printMessage("Switching Instruction set to:");
            if (const char* name = instructionSetName(value))
                QV_STD::printMessage("%s", name);
            else
                QV_STD::printMessage("unknown?!? (%d)", value);
            break;
        default:
            break;
    }
    preferenceFlags[index].store(value, std::memory_order_relaxed);
}

// The store must accept both key and value before anything is applied. On any failure, null
// arguments included, two messages are printed and nothing changes here.
void QV_AudioMan::setPreference(const char* key, const char* value) {
    QV_InstanceRec* record = getInstanceRecord();
    QV_IAudioPreferenceStore::Item item;
    if (record && record->preferences && key && value && record->preferences->setPreferenceValue(key, value, &item)) {
        // A negative flag index marks an item without a flag; it is still announced through
        // preferenceApplied, under the key the store returned.
        if (item.flagIndex >= 0) applyPreferenceFlag(item.flagIndex, item.number);
        preferenceApplied(item.key.c_str());
        return;
    }
    QV_STD::printMessage("QV_AudioMan::setPreference called but didn't find matching preference value for \"%s\"",
                         value ? value : "");
    QV_STD::printMessage("QV_AudioMan setPreference called but didn't find matching preference for \"%s\"",
                         key ? key : "");
}

bool QV_AudioMan::getPreference(const char* key, QV_IAudioPreferenceStore::Item* item) {
    QV_InstanceRec* record = getInstanceRecord();
    if (!record) return false;
    if (!record->preferences) {
        QV_STD::printMessage("instanceRec->preferences == nullptr");
        return false;
    }
    return key && record->preferences->findItem(key, item);
}

// The order matters: the record's shared data is filled first, then the preferences are applied,
// then the published table is attached, and the patch is loaded last on top of all that. Instances
// without a product of their own skip the whole set-up.
void QV_AudioMan::loadPreferences() {
    if (std::strcmp(info.sub, kNoProduct) == 0) return;
    QV_STD::printMessage("loadPreferences() - %s", info.sub);
    QV_InstanceRec* record = getInstanceRecord();
    QV_IAudioPreferenceStore* store = record ? record->preferences : nullptr;

    // Work for the first instance only. The MIDI programs and the published table are kept in the
    // instance record, where later instances find them.
    if (getInstanceCount() == 1) {
        createMidiPrograms();
        if (record && !record->publishedParameters) record->publishedParameters = createPublishedParameterTable();
        std::optional<fs::path> path = store ? store->midiAssignPath(info) : std::nullopt;
        std::string text = path ? path->string() : std::string();
        QV_STD::printMessage("getMidiAssignPath(): '%s'", text.c_str());
        // The assignments need a path, a record and a real plug-in ID; without one of them the map
        // is not loaded.
        if (!text.empty() && record && pluginId != kNoPluginId) store->loadMidiAssignMap(*path, parameterProvider());
    }

    if (store)
        for (const QV_IAudioPreferenceStore::Item& item : store->getItems())
            setPreference(item.key.c_str(), item.value.c_str());

    // Cleared first, so that without a record no earlier table stays in use.
    publishedTable = nullptr;
    if (!record)
        QV_STD::printMessage("NO INSTANCE REC");
    else
        publishedTable = record->publishedParameters.get();
    if (publishedTable && pluginId != kNoPluginId && parameterCore)
        parameterCore->usePublishedTable(publishedTable);
    else
        QV_STD::printMessage("NO CParamTable in INSTANCE REC");

    // The instance starts from the built-in default; a default.kfp in the product folder is then
    // loaded over it.
    resetToDefaultPatch();

    std::optional<fs::path> folder;
    QV_getProductDirectory(folder, kDefaultPatchKind, kLocalDomain, &info, 0);
    if (folder && !folder->empty()) {
        fs::path file = *folder / "default.kfp";
        boost::system::error_code error;
        // With the error code a missing or unreadable file gives false and no exception, and the
        // built-in default stays.
        if (fs::is_regular_file(file, error)) {
            // The load switch is raised just for this load and lowered right after it.
            if (parameterCore) parameterCore->setLoadSwitch(1);
            loadPreset(file.string().c_str());
            if (parameterCore) parameterCore->setLoadSwitch(0);
        }
    }
    if (parameterCore) parameterCore->clearStartupFlag();
    // The state texts of the set-up (the default patch read back, the MIDI programs' saved state) are done with:
    // an instance keeps no copy of its state until a host asks for one.
    if (parameterInterface) parameterInterface->releaseStateText();
}

// Writes two files in turn: the MIDI assignment map, if the store knows a path for it, and then
// the bank cache. The update message is sent whenever there is a store, even if no map was
// written.
void QV_AudioMan::writeMidiBankCache() {
    if (std::strcmp(info.sub, kNoProduct) == 0) return;
    QV_InstanceRec* record = getInstanceRecord();
    if (record && record->preferences) {
        std::optional<fs::path> path = record->preferences->midiAssignPath(info);
        if (path && !path->empty()) record->preferences->writeMidiAssignMap(*path, parameterProvider());
        record->preferences->sendUpdateMessage(interCom);
    }

    std::optional<fs::path> folder;
    QV_getProductDirectory(folder, kMidiBankCacheKind, kMidiBankCacheDomain, &info, 0);
    // Without a folder the cache is skipped, but the assignment map above has already been dealt
    // with.
    if (!folder || folder->empty()) return;
    // Built in memory and replaced whole, so a crash never leaves a cache that lists half the banks; what a killed
    // write left goes with this one.
    QV_WriterLeftovers::removeTemporariesOf(*folder / "Midi.Bank.Cache.txt");
    QV_ReplacingFile file(*folder / "Midi.Bank.Cache.txt");
    if (!file.isOpen()) {
        QV_STD::printMessage("Can't open midiBankCacheFile for writing");
        return;
    }
    QV_STD::printMessage("WRITING midiBankCache");
    std::string text = "// Cache file that speeds up loading of MIDI Banks\n\n\n#Banks: up to date\n";
    if (record) {
        // Counts only the folders, since bankNames also holds the loose preset files. From a.kfp,
        // Bass and Leads, Bass is listed as bank 0 and Leads as bank 1.
        int listed = 0;
        for (const std::string& bank : record->bankNames) {
            boost::system::error_code error;
            fs::path folderPath(bank);
            if (!fs::is_directory(folderPath, error)) continue;
            // Stays 0 when counting throws, so an unreadable bank is still listed, with (0), and
            // the banks after it keep their numbers. A folder of 12 entries called Bass gives
            // "Bank 0: Bass (12)".
            long files = 0;
            try {
                files = QV_FilesystemSupport::countEntries(folderPath, false);
            } catch (const fs::filesystem_error& failure) {
                QV_STD::printMessage("Can't count the files of MIDI bank %s: %s", bank.c_str(), failure.what());
            }
            text += "Bank " + std::to_string(listed++) + ": " + folderPath.filename().string() + " (" +
                    std::to_string(files) + ")\n";
        }
    }
    file.write(text.data(), text.size());
    // The new content takes the old file's place only through this commit. A failure is printed
    // and not returned to the caller.
    if (!file.commit()) QV_STD::printMessage("Can't write midiBankCacheFile: %s", file.error().c_str());
}
