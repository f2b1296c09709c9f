#pragma once
// What a listener of a preset database hears. Every notification arrives on the main thread, synchronously,
// inside the operation that sends it, with the database it comes from.
#include <cstdint>

class QV_ViewMan;

// Field codes of a preset's meta data: 1 author, 2 description, 3 usage, 4 name, 7 bank.
using QV_PresetMetaDataType = int32_t;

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
    virtual QV_ViewMan* getViewMan() const = 0;

protected:
    ~DatabaseUpdatesDelegate() = default;
};

}  // namespace QV_Presets
