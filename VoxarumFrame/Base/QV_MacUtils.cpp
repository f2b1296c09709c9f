/*
 * Orders names by the process-wide locale and finds the plug-in's bundle folder from the address
 * of one of its own functions.
 */
#include "VoxarumFrame/Base/QV_MacUtils.h"

#include <boost/filesystem/path.hpp>

#include <locale>

#include "Platform/Darwin/ImagePath.h"
#include "Platform/Foundation/Locale.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace QV_MacUtils {

bool lessDecomposed(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    std::string left = QV_STD::decomposeUTF8(a);
    std::string right = QV_STD::decomposeUTF8(b);
    if (left.empty() || right.empty()) return false;
    return collateLess(left, right);
}

bool collateLess(const std::string& a, const std::string& b) {
    // A default-constructed std::locale is the current global one, so the order follows a later
    // change of it.
    const auto& collate = std::use_facet<std::collate<char>>(std::locale());
    return collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) < 0;
}

std::string languageCode() { return Platform::Foundation::currentLanguageCode(); }

// This function's own address lies in the image that holds this code, which leads to the plug-in's
// file even inside a host process.
std::string imagePath() { return Platform::Darwin::imagePathOf(reinterpret_cast<const void*>(&imagePath)); }

std::string bundleFolderOf(const std::string& imageFile) {
    boost::filesystem::path folder(imageFile);
    // "/P/X.bundle/Contents/MacOS/X" loses "X", "MacOS" and "Contents" in turn, leaving
    // "/P/X.bundle".
    for (int i = 0; i < 3; ++i) folder = folder.parent_path();
    return folder.string();
}

std::string bundlePath() {
    static const std::string path = bundleFolderOf(imagePath());
    return path;
}

}  // namespace QV_MacUtils
