// Steps of the preset database that the favourites and search-list code carry out. Until that code is in place
// they do nothing: no favourites are dumped or restored and no search list exists.
#include "QV_Files/QV_PresetDatabaseImpl.h"

namespace QV_Presets {

void Database::Impl::dumpFavourites(bool) {}
void Database::Impl::restoreFavourites(bool) {}
void Database::Impl::cleanFavourites(bool) {}
void Database::Impl::restoreOldFavourites(const std::string&, int, bool) {}
void Database::Impl::createSearchLists() {}
void Database::Impl::reloadSearchListTables() {}

}  // namespace QV_Presets
