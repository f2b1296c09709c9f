#pragma once
// The one call the whole program uses to find a folder of its own product by folder kind and domain.
#include <boost/filesystem/path.hpp>

#include <optional>

struct QV_ProcessDescription;

// Without a description the names are empty and the creation mode is passed on; with one, missing folders are
// always created (mode 0), whatever mode the caller gives. Returns the result it was handed, filled.
std::optional<boost::filesystem::path>& QV_getProductDirectory(std::optional<boost::filesystem::path>& result,
                                                               int kind, int domain,
                                                               const QV_ProcessDescription* description,
                                                               int creationMode);
