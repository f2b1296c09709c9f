#pragma once
// The records that all instances of one plug-in id in the process share: how many are alive, the published
// parameter table, the MIDI bank and program lists and the product's preference store. 32 records, used from
// the host's main thread only; they are released when the process ends.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CustomParamTable;
class QV_IAudioPreferenceStore;

// One entry of the MIDI banks: a preset file and the value snapshot taken after loading it.
struct QV_MidiProgram {
    std::string name;      // "bank:program name", at most 62 characters
    void* data = nullptr;  // tracked memory, freed with the program list
    std::string path;
    int32_t bank = 0;
    int32_t program = 0;
};

struct QV_InstanceRec {
    using TableDeleter = void (*)(CustomParamTable*);

    uint32_t pluginId = 0;  // 0: free
    int32_t count = 0;
    std::unique_ptr<CustomParamTable, TableDeleter> publishedParameters{nullptr, nullptr};
    std::vector<std::string> bankNames;
    std::unique_ptr<std::vector<QV_MidiProgram>> programs;  // owned and replaced on the main thread
    // The list program selections read (any thread): published after `programs` is replaced.
    std::atomic<const std::vector<QV_MidiProgram>*> publishedPrograms{nullptr};
    QV_IAudioPreferenceStore* preferences = nullptr;  // never freed by the instances

    // Drops what lives only while instances do: the published table, bank names and program list.
    void releaseInstanceData();
};

namespace QV_InstanceRecs {

inline constexpr int kMaxRecords = 32;

QV_InstanceRec& at(int index);
// The record of that id, or null.
QV_InstanceRec* find(uint32_t pluginId);
// Counts one more instance: the record of that id, else the first free one; null when all 32 hold other ids.
QV_InstanceRec* claim(uint32_t pluginId);
// Counts one instance less; at 0 logs whether the record has a preference store and releases its instance data.
void release(uint32_t pluginId);
// What the process does at its end, for every record from the last to the first (tests call it directly).
void releaseAll();

}  // namespace QV_InstanceRecs
