/*
 * Stores plug-in definitions in a fixed array that has no gaps: add fills the first place with id
 * 0, and both searches stop at the first such place. Searches return pointers into the table
 * itself, so clear resets the records behind pointers already handed out.
 */
#include "VoxarumFrame/Product/QV_PluginDefinition.h"

#include <cstring>

#include "VoxarumFrame/Base/QV_STD.h"

namespace QV_PluginDefinitions {

QV_PluginDefinition* table() {
    // Filled by static initialisers of other files: built on first use, whatever their order.
    static QV_PluginDefinition records[kMaxRecords];
    return records;
}

bool add(const QV_PluginDefinition& definition) {
    if (definition.pluginId == 0) {
        QV_STD::printMessage("QV_PluginDefinitions::add: a plug-in definition needs an id");
        return false;
    }
    QV_PluginDefinition* records = table();
    for (int i = 0; i < kMaxRecords; ++i) {
        if (records[i].pluginId != 0) continue;
        // Copies the record but not its texts: the name and keyword pointers must stay valid as
        // long as the table is used. Ids are not compared, so of two records with the same id the
        // searches return the earlier one.
        records[i] = definition;
        return true;
    }
    QV_STD::printMessage("QV_PluginDefinitions::add: no room for Plug-In ID %X", definition.pluginId);
    return false;
}

void clear() {
    QV_PluginDefinition* records = table();
    for (int i = 0; i < kMaxRecords; ++i) records[i] = QV_PluginDefinition{};
}

}  // namespace QV_PluginDefinitions

QV_PluginDefinition* findPluginDefinitionById(uint32_t pluginId) {
    QV_PluginDefinition* records = QV_PluginDefinitions::table();
    // The bound is tested first because a full table has no ending record.
    for (int i = 0; i < QV_PluginDefinitions::kMaxRecords && records[i].pluginId != 0; ++i)
        if (records[i].pluginId == pluginId) return &records[i];
    return nullptr;
}

QV_PluginDefinition* findPluginDefinitionByName(const char* productName) {
    if (!productName) return nullptr;
    QV_PluginDefinition* records = QV_PluginDefinitions::table();
    for (int i = 0; i < QV_PluginDefinitions::kMaxRecords && records[i].pluginId != 0; ++i)
        if (records[i].productName && std::strcmp(records[i].productName, productName) == 0) return &records[i];
    return nullptr;
}
