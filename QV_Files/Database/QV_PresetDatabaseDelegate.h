#pragma once
// What a listener of a preset database hears. Every notification arrives on the main thread, synchronously,
// inside the operation that sends it, with the database it comes from.
#include <cstdint>

class QV_EditorServices;

// Field codes of a preset's meta data. Other values name no field.
enum QV_PresetMetaDataType : int {
    QV_PresetMetaAuthor = 1,
    QV_PresetMetaDescription = 2,
    QV_PresetMetaUsage = 3,
    QV_PresetMetaName = 4,
    QV_PresetMetaBank = 7,
};

namespace QV_Presets {

class Database;

class DatabaseUpdatesDelegate {
public:
    virtual void handleDatabaseStateChanged(Database* database, int state, bool) = 0;
    virtual void handleDatabaseChanged(Database* database) = 0;
    virtual void handlePresetListChanged(Database* database) = 0;
    virtual void handlePresetFoldersChanged(Database* database, bool) = 0;
    virtual void handlePresetTagChanged(Database* database) = 0;
    virtual void handlePresetMetaDataChanged(Database* database, QV_PresetMetaDataType field) = 0;
    virtual void handleSearchListChanged(Database* database) = 0;
    virtual void handleSearchItemChanged(Database* database) = 0;
    virtual void handleDatabaseClosing(Database* database) = 0;
    virtual void handleInstallationFinished(Database* database) = 0;

    // The view manager whose timer should tick the database while this listener is registered; null for none.
    virtual QV_EditorServices* editorServices() const = 0;

protected:
    ~DatabaseUpdatesDelegate() = default;
};

}  // namespace QV_Presets
