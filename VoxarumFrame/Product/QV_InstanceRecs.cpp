/*
 * Keeps one shared record per plug-in id in a fixed table. claim counts an instance in and release
 * counts it out; when the count reaches 0 the published table, bank names and programs go, while
 * the id and the preference store stay for the next claim of that id. Only releaseAll, run when
 * the table is destroyed, frees the stores and the ids. Nothing here locks.
 */
#include "VoxarumFrame/Product/QV_InstanceRecs.h"

#include "VoxarumFrame/Preferences/QV_IAudioPreferenceStore.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

void QV_InstanceRec::releaseInstanceData() {
    publishedParameters.reset();
    bankNames.clear();
    // Cleared before the entries are freed, so a later load gets null instead of a pointer to a
    // deleted list.
    publishedPrograms.store(nullptr);
    if (programs) {
        // The data pointers are raw, so destroying the vector alone would leak them.
        for (QV_MidiProgram& program : *programs)
            if (program.data) QV_FREE(program.data);
        programs.reset();
    }
}

namespace QV_InstanceRecs {
namespace {

struct Table {
    QV_InstanceRec records[kMaxRecords];
    // The process's end: each record is released as the last instance would, its store goes with it.
    ~Table() { releaseAll(); }
};

Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

QV_InstanceRec& at(int index) { return table().records[index]; }

QV_InstanceRec* find(uint32_t pluginId) {
    // Id 0 marks a free record, so a search for 0 gives null and not the first free place.
    for (QV_InstanceRec& record : table().records)
        if (record.pluginId == pluginId && pluginId != 0) return &record;
    return nullptr;
}

QV_InstanceRec* claim(uint32_t pluginId) {
    if (QV_InstanceRec* record = find(pluginId)) {
        ++record->count;
        return record;
    }
    for (QV_InstanceRec& record : table().records) {
        if (record.pluginId != 0) continue;
        record.pluginId = pluginId;
        record.count = 1;
        return &record;
    }
    return nullptr;
}

void release(uint32_t pluginId) {
    for (int i = 0; i < kMaxRecords; ++i) {
        QV_InstanceRec& record = table().records[i];
        // A surplus release finds count 0 and changes nothing, so the count never turns negative.
        if (record.pluginId != pluginId || pluginId == 0 || record.count <= 0) continue;
        if (--record.count == 0) {
            QV_STD::printMessage("QV_InstanceRecs[ i ].preferences == NULL: %d", record.preferences ? 0 : 1);
            record.releaseInstanceData();
        }
        return;
    }
}

void releaseAll() {
    for (int i = kMaxRecords - 1; i >= 0; --i) {
        QV_InstanceRec& record = table().records[i];
        record.releaseInstanceData();
        delete record.preferences;
        record.preferences = nullptr;
        record.pluginId = 0;
        record.count = 0;
    }
}

}  // namespace QV_InstanceRecs
