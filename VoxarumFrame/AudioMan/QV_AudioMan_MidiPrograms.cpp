// MIDI programs: every preset of the MIDI programs folder (bank 0) and of its subfolders (banks 1, 2, ...)
// loaded once, its value snapshot kept, so that bank select and program change can switch sounds without
// reading files on the audio thread.
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/PresetFiles/QV_PresetExtension.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace fs = boost::filesystem;

namespace {

constexpr int kMidiProgramsKind = 25;
constexpr int kUserDomain = 1;
constexpr size_t kMaxEntryName = 62;
constexpr size_t kOutTextSize = 64;

// Raised while a program selection reads a bank list; a replaced list is freed only at 0.
std::atomic<int32_t> bankUseCounter{0};

// Full paths, folders included, hidden names skipped, sorted like the file viewer.
std::vector<std::string> listFolder(const fs::path& folder) { return QV_FilesystemSupport::list(folder, 2, true, 1); }

bool isFolder(const std::string& path) {
    boost::system::error_code error;
    return fs::is_directory(path, error);
}

// Holds the counter raised for as long as a selection reads the list, however the selection ends.
struct BankUse {
    BankUse() { bankUseCounter.fetch_add(1); }
    ~BankUse() { bankUseCounter.fetch_sub(1); }
};

void freePrograms(std::vector<QV_MidiProgram>* programs) {
    if (!programs) return;
    for (QV_MidiProgram& program : *programs)
        if (program.data) QV_FREE(program.data);
}

}  // namespace

void QV_AudioMan::createMidiPrograms() {
    QV_STD::printMessage("void QV_AudioMan::createMidiPrograms()");
    int32_t savedLength = 0;
    char* saved = nullptr;
    try {
        const char* state = getStateInfo(&savedLength, false);
        saved = static_cast<char*>(QV_ALLOCATE(size_t(savedLength) + 1));
        if (savedLength > 0) std::memcpy(saved, state, size_t(savedLength));
        saved[savedLength] = 0;
    } catch (const std::exception& failure) {
        QV_STD::printMessage("ERROR: createMidiPrograms could not save the state - %s", failure.what());
        return;
    }

    QV_InstanceRec* record = getInstanceRecord();
    if (record) {
        auto banks = std::make_unique<std::vector<QV_MidiProgram>>();
        std::optional<fs::path> folder;
        QV_getProductDirectory(folder, kMidiProgramsKind, kUserDomain, &info, 0);
        if (folder && !folder->empty() && isFolder(folder->string())) {
            std::vector<std::string> listing = listFolder(*folder);
            record->bankNames = listing;
            const bool single = listing.size() == 1 && !isFolder(listing[0]);
            if (!listing.empty() && !single) {
                try {
                    createMidiBank(listing, 0, *banks);
                    int32_t bank = 1;
                    for (const std::string& entry : listing)
                        if (isFolder(entry)) createMidiBank(listFolder(entry), bank++, *banks);
                } catch (const std::exception& failure) {
                    QV_STD::printMessage("ERROR: createMidiPrograms stopped - %s", failure.what());
                }
            }
        }
        // Publish the new list first; selections that began before it hold the counter until they are done.
        // Sequentially consistent on both sides: a selection that raised the counter after this wait read it
        // as 0 also sees the new list.
        std::unique_ptr<std::vector<QV_MidiProgram>> old = std::move(record->programs);
        record->programs = std::move(banks);
        record->publishedPrograms.store(record->programs.get());
        while (bankUseCounter.load() != 0) std::this_thread::yield();
        freePrograms(old.get());
    }

    setStateInfo(saved, savedLength, 0);
    QV_FREE(saved);
}

void QV_AudioMan::createMidiBank(const std::vector<std::string>& paths, int32_t bank,
                                 std::vector<QV_MidiProgram>& list) {
    QV_STD::printMessage("void QV_AudioMan::createMidiBank()");
    int32_t program = 0;
    for (const std::string& path : paths) {
        if (isFolder(path)) continue;
        fs::path file(path);
        std::string extension = file.extension().string();
        if (extension != ".kfp" && extension != ".fxp") continue;

        loadPreset(path.c_str());
        std::string folder = file.parent_path().string();
        writeCoreText("PFold", folder, true);
        writeCoreText("DFold", folder, true);

        char name[kOutTextSize];
        std::snprintf(name, sizeof name, "%d:%d %s", bank, program, file.filename().string().c_str());
        setPresetName(name);
        QV_STD::stripPresetExtension(name, QV_STD::kPresetKinds);

        int32_t length = 0;
        const uint8_t* snapshot = parameterInterface ? parameterInterface->getValueSnapshot(&length) : nullptr;
        if (snapshot && length > 0) {
            // The snapshot's terminating zero word is kept with it.
            void* copy = QV_ALLOCATE(size_t(length) + 4);
            std::memcpy(copy, snapshot, size_t(length) + 4);
            QV_MidiProgram entry;
            entry.name.assign(name, strnlen(name, kMaxEntryName));
            entry.data = copy;
            entry.path = path;
            entry.bank = bank;
            entry.program = program;
            list.push_back(std::move(entry));
        }
        ++program;
    }
}

bool QV_AudioMan::setMidiProgram(int32_t program, char* outText) {
    QV_STD::printMessage("QV_AudioMan::setMidiProgram( int inProgram, char* outText )");
    BankUse use;
    const std::vector<QV_MidiProgram>* banks = instanceRecord ? instanceRecord->publishedPrograms.load() : nullptr;
    const int32_t bank = getCurrentMidiBank();
    const QV_MidiProgram* found = nullptr;
    for (size_t i = 0; banks && i < banks->size() && !found; ++i)
        if ((*banks)[i].bank == bank && (*banks)[i].program == program) found = &(*banks)[i];
    if (!found || !parameterInterface) return false;
    if (outText) {
        size_t length = std::min(found->name.size(), kOutTextSize - 1);
        std::memcpy(outText, found->name.data(), length);
        outText[length] = 0;
    }
    presetFadeGain.store(0.0f, std::memory_order_relaxed);
    presetFadeStage.store(0, std::memory_order_release);
    bool applied = true;
    try {
        parameterInterface->applySnapshot(static_cast<const uint8_t*>(found->data));
    } catch (...) {
        // Called from wrappers' event handling: nothing may unwind into the host.
        applied = false;
    }
    presetFadeStage.store(1, std::memory_order_release);
    return applied;
}
