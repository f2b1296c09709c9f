#pragma once
// The preset loaders read every file through a read-only map of the whole file.
#include <stdexcept>
#include <string>

#include "VoxarumFrame/Filesystem/QV_FileView.h"

// Throws std::runtime_error when the file cannot be mapped (unreadable, a directory, empty), so that each loader
// reports it with its own line.
inline QV_FileView::FileMap QV_mapPresetFile(const std::string& path) {
    QV_FileView::FileMap map(path);
    if (map.data() == nullptr) throw std::runtime_error("could not map '" + path + "'");
    return map;
}
