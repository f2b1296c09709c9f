#pragma once
// Whether a preset file belongs in a preset list: written by a product this product accepts, holding the same
// kind and type of module, in a format the target takes. Answers are codes, never exceptions; safe on any thread.
#include <boost/filesystem/path.hpp>

#include <string>
#include <string_view>

namespace QV_Parser {

// 0 compatible, 1 written by a product that is not accepted, 2 another kind or type of module, 3 a file the own
// product's sound sets may carry (not a preset), 4 not a recognised preset, 5 unreadable.
struct CompatibilityResult {
    int code = 0;
    std::string detail;
    bool operator==(const CompatibilityResult&) const = default;
};

int compareProducts(const std::string& ownProduct, const std::string& fileProduct);
int compareModulePresets(const std::string& ownProduct, const std::string& fileProduct,
                         const std::string& ownModuleType, const std::string& fileModuleType);
// Whole patches compare products only; everything else compares module presets.
int checkCompatibility(const std::string& ownProduct, const std::string& fileProduct,
                       const std::string& ownModuleType, const std::string& fileModuleType);

// The path supplies only the extension; ".bak" backups are judged by the extension they hide.
CompatibilityResult checkPresetData(const boost::filesystem::path& file, std::string_view bytes,
                                    const std::string& ownProduct, const std::string& ownModuleName, bool allowNKS,
                                    bool allowHostFormats);
CompatibilityResult checkPresetFile(const boost::filesystem::path& file, const std::string& ownProduct,
                                    const std::string& ownModuleName, bool allowNKS, bool allowHostFormats);
// 0 compatible, 1 other product, 2 other module, 3 unusable. Dot entries and "__MACOSX" are not checked, and
// links to folders are not followed.
int checkPresetFolder(const std::string& folder, const std::string& ownProduct, const std::string& ownModuleName);
// A clipboard entry's path: a folder is walked, a file's code is condensed to the folder codes.
int checkClipboardPath(const std::string& path, const std::string& ownProduct, const std::string& ownModuleType);
// 0->0, 1->1, 2->2, 3->0 (an extra file is harmless), 4 and 5->3.
int condenseCheckCode(int code);

}  // namespace QV_Parser
