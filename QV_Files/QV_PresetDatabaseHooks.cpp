// Steps of the preset database that the favourites, search-list, scan and folder-cache code carry out. Until that
// code is in place they do nothing: no favourites are dumped, no search list exists, a scan finds nothing, a single
// file is not added, the folder caches stay empty and no file event is followed.
#include "QV_Files/QV_PresetDatabaseImpl.h"

namespace QV_Presets {

bool Database::Impl::timerTick() { return true; }

bool Database::Impl::scanAllPresets(int, bool, bool, int) { return false; }
OptionalPresetID Database::Impl::scanPresetFileByPath(const std::string&, int64_t, bool) { return {0, false}; }
bool Database::Impl::restoreFolderCache(bool) { return false; }
void Database::Impl::createObserver() {}

void Database::Impl::fileCreated(const QV_FilesystemObserver::path&, bool) {}
void Database::Impl::fileRemoved(const QV_FilesystemObserver::path&, bool) {}
void Database::Impl::fileModified(const QV_FilesystemObserver::path&, bool) {}
void Database::Impl::fileRenamed(const QV_FilesystemObserver::path&, const QV_FilesystemObserver::path&, bool) {}
void Database::Impl::fileMoved(const QV_FilesystemObserver::path&, const QV_FilesystemObserver::path&, bool) {}
void Database::Impl::beginFileEvents() {}
void Database::Impl::endFileEvents(bool) {}

}  // namespace QV_Presets
