#pragma once
// The libzip handle chores the zip reader and the zip writer share.
#include <zip.h>

#include <boost/filesystem/path.hpp>

#include <string>

namespace QV_FileArchive {

// zip_close frees the handle only on success; on failure it logs and the handle stays open.
bool closeZip(zip_t* archive, const boost::filesystem::path& path);
// False when nothing is open or closing failed; on success the handle and the path are cleared.
bool closeOpenZip(zip_t*& archive, boost::filesystem::path& path);
// For an owner that goes away: a handle that cannot be closed is logged and its changes are dropped.
void closeOrDiscard(zip_t* archive, const boost::filesystem::path& path);
// libzip's text for one of its error codes.
std::string zipErrorText(int code);

}  // namespace QV_FileArchive
