/*
 * Cuts a name at its last dot, so "a.b.kfp" gives "a.b" and "kfp".
 */
#include "QV_View/Interface/QV_PresetFileName.h"

std::optional<QV_PresetFileName> QV_PresetFileName::split(const std::string& fileName) {
    if (fileName.size() < 5) return std::nullopt;
    // A leading dot belongs to the name.
    const size_t dot = fileName.rfind('.');
    // ".kfpx" stays whole as the base name.
    if (dot == std::string::npos || dot == 0) return QV_PresetFileName{fileName, ""};
    // "Bass." gives "Bass" and an empty extension.
    return QV_PresetFileName{fileName.substr(0, dot), fileName.substr(dot + 1)};
}
