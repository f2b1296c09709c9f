/*
 * Judges whether a preset file, a folder of them or a clipboard path suits the product and module
 * that want to load it. checkClipboardPath sends folders to checkPresetFolder and everything else
 * to checkPresetFile, which maps the file and hands its bytes to checkPresetData. That function
 * picks the test by extension and, for most formats, reads product and module from the text
 * itself. Whole patches then go by the product aliases, module presets by the rule table, and
 * neither uses the other's table. The tables are constant and no state is kept between calls.
 */
#include "QV_Files/Formats/QV_PresetCompatibility.h"

#include <boost/filesystem/operations.hpp>

#include <array>
#include <optional>

#include "QV_Files/Formats/QV_FileKind.h"
#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Formats/QV_PresetHeader.h"
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"

namespace fs = boost::filesystem;
namespace Clip = QV_Clipboard;

namespace QV_Parser {
namespace {

struct ProductAlias {
    const char* fileProduct;
    const char* acceptingProduct;
};

// Only the pairs that concern this product; each pair works in one direction.
constexpr std::array<ProductAlias, 4> kProductAliases = {{
    {"Pindra3", "Talvin3"},
    {"Talvin3", "Pindra3"},
    {"Talvin 3", "Pindra3"},
    {"Pindra3", "Talvin 3"},
}};

struct ModulePresetRule {
    const char* fileProduct;  // "" matches any product
    const char* ownProduct;
    const char* ownModuleType;  // both module fields "" ask for equal module types
    const char* fileModuleType;
};

// Tunings pass between all products.
constexpr std::array<ModulePresetRule, 1> kModulePresetRules = {{
    {"", "", "Tuning", "Tuning"},
}};

// An empty field is a wildcard, so the test on its first character must come before the
// comparison.
bool matches(const char* field, const std::string& value) { return *field == 0 || value == field; }

// 6 whole patch, 16 tuning, 8 module preset, 0 none.
int kindOfModuleType(const std::string& moduleType) {
    if (moduleType.empty()) return Clip::kNone;
    return Clip::typeFromShortModuleType(moduleType);
}

std::string judgedExtension(const fs::path& file) {
    std::string extension = lowerExtension(file);
    // The test is for a prefix, so numbered backups count too: "Lead.kfp.bak2" has the stem
    // "Lead.kfp" and is judged as ".kfp". Only one layer is removed, so "Lead.kfp.bak.bak" stays
    // ".bak" and ends as code 4.
    if (extension.rfind(".bak", 0) == 0) extension = lowerExtension(file.stem());
    return extension;
}

// Compares the product alone; the module type found in the header is dropped, because the caller
// has already settled that a whole patch is wanted.
CompatibilityResult checkSniffedPatch(std::string_view bytes, const std::string& ownProduct) {
    std::string module, product;
    if (!sniffPresetHeader(bytes, module, product)) return {4, {}};
    if (compareProducts(ownProduct, product) == 0) return {0, {}};
    return {1, product};
}

}  // namespace

// The argument order matters, as an alias is looked up from the file's product to the accepting
// one. Aliases are not chained: "Talvin3" and "Talvin 3" both pair with "Pindra3", yet comparing
// them with each other gives 1.
int compareProducts(const std::string& ownProduct, const std::string& fileProduct) {
    if (ownProduct == fileProduct) return 0;
    for (const ProductAlias& alias : kProductAliases) {
        if (fileProduct == alias.fileProduct && ownProduct == alias.acceptingProduct) return 0;
    }
    return 1;
}

int compareModulePresets(const std::string& ownProduct, const std::string& fileProduct,
                         const std::string& ownModuleType, const std::string& fileModuleType) {
    // A whole patch is never a module preset, so this refusal comes before the equality test and
    // holds even when both types are "main". Callers must send such pairs to compareProducts
    // instead.
    if (fileModuleType == "main") return 2;
    if (ownProduct == fileProduct && ownModuleType == fileModuleType) return 0;
    // Product aliases play no part here. A "Tuning" from any product passes through the one rule,
    // but another module type from "Pindra3" gives 2 in "Talvin3" although whole patches pass
    // between them.
    for (const ModulePresetRule& rule : kModulePresetRules) {
        if (!matches(rule.ownProduct, ownProduct) || !matches(rule.fileProduct, fileProduct)) continue;
        bool anyType = *rule.ownModuleType == 0 && *rule.fileModuleType == 0;
        if (anyType ? ownModuleType == fileModuleType
                    : ownModuleType == rule.ownModuleType && fileModuleType == rule.fileModuleType)
            return 0;
    }
    return 2;
}

int checkCompatibility(const std::string& ownProduct, const std::string& fileProduct,
                       const std::string& ownModuleType, const std::string& fileModuleType) {
    if (ownModuleType == "main" && fileModuleType == "main") return compareProducts(ownProduct, fileProduct);
    return compareModulePresets(ownProduct, fileProduct, ownModuleType, fileModuleType);
}

CompatibilityResult checkPresetData(const fs::path& file, std::string_view bytes, const std::string& ownProduct,
                                    const std::string& ownModuleName, bool allowNKS, bool allowHostFormats) {
    const std::string extension = judgedExtension(file);
    const std::string ownModuleType = QV_moduleTypeFromName(ownModuleName);
    const int ownKind = kindOfModuleType(ownModuleType);

    if (extension == ".kfp") {
        std::string module, product;
        if (!sniffPresetHeader(bytes, module, product)) return {4, {}};
        // The kind is compared before the product, so a tuning offered to a patch list reports 2
        // and its module, even if its product is foreign as well. A text without a "#cm=" line has
        // kind none and is refused here by any list that has a kind.
        if (kindOfModuleType(module) != ownKind) return {2, module};
        if (ownKind == Clip::kPatch) {
            if (compareProducts(ownProduct, product) == 0) return {0, {}};
            return {1, product};
        }
        if (compareModulePresets(ownProduct, product, ownModuleType, module) == 0) return {0, {}};
        // This detail joins both names, as in "Pindra3:Tuning", since either may be the reason;
        // the kind mismatch above gives the module alone.
        return {2, product + ":" + module};
    }
    if (ownKind == Clip::kPatch) {
        bool hostPatch = extension == ".fxp" || extension == ".vstpreset" || extension == ".tfx";
        bool nksPatch = extension == ".nksf" || extension == ".nksfx";
        // A format the caller does not allow is not refused here but falls through to the final
        // code 4, the same answer as for an unknown extension.
        if ((allowHostFormats && hostPatch) || (allowNKS && nksPatch)) return checkSniffedPatch(bytes, ownProduct);
        if (allowHostFormats && extension == ".aupreset") {
            // The scan only confirms or denies the own product, so aliases do not count and a
            // mismatch has no product name to report. A subtype that cannot be read also ends as
            // 1, not 4.
            if (scanAUPreset(bytes, ownProduct).kind == Clip::kAUPreset) return {0, {}};
            return {1, {}};
        }
    }
    // Tuning files are judged by extension only and their bytes are not looked at; the detail
    // names the module type that would take them.
    if (extension == ".tun") {
        if (ownModuleType == "Tuning") return {0, {}};
        return {2, "Tuning"};
    }
    // Wave and module files travel inside that product's sound sets.
    if (ownProduct == "Crelk" && ownKind == Clip::kPatch && ownModuleType == "main" &&
        (extension == ".wav" || extension == ".krm"))
        return {3, {}};
    return {4, {}};
}

CompatibilityResult checkPresetFile(const fs::path& file, const std::string& ownProduct,
                                    const std::string& ownModuleName, bool allowNKS, bool allowHostFormats) {
    QV_FileView::FileMap map(file.string());
    if (!map.dataConst() || map.size() == 0) return {5, {}};
    // The view borrows the mapped memory, so map has to outlive the check. The result owns its
    // strings and can be returned after the map is gone.
    std::string_view bytes(reinterpret_cast<const char*>(map.dataConst()), map.size());
    return checkPresetData(file, bytes, ownProduct, ownModuleName, allowNKS, allowHostFormats);
}

// Walks until the first file that decides the answer; codes 0 and 3 let the walk go on, so a
// folder with nothing to check gives 0. If several files fail for different reasons, the directory
// order settles which code is returned.
int checkPresetFolder(const std::string& folder, const std::string& ownProduct, const std::string& ownModuleName) {
    boost::system::error_code error;
    // The default options do not follow directory links, so a link cycle cannot keep the walk going.
    fs::recursive_directory_iterator it(folder, error), end;
    if (error) return 3;
    for (; it != end; it.increment(error)) {
        if (error) return 3;
        const fs::path& path = it->path();
        std::string name = path.filename().string();
        if (name.rfind('.', 0) == 0 || name == "__MACOSX") continue;
        if (fs::is_directory(it->status(error))) continue;  // entered (or, for a link, skipped), never checked
        // NKS files are not allowed here, so a single ".nksf" comes back as 4 and makes the whole
        // folder unusable.
        int code = checkPresetFile(path, ownProduct, ownModuleName, false, true).code;
        if (code == 1 || code == 2) return code;
        if (code == 4 || code == 5) return 3;
    }
    // A failed step can also end the loop by itself with error still set; without this test a walk
    // cut short would pass as compatible.
    return error ? 3 : 0;
}

int condenseCheckCode(int code) {
    switch (code) {
        case 0:
        case 3: return 0;
        case 1: return 1;
        case 2: return 2;
        default: return 3;
    }
}

int checkClipboardPath(const std::string& path, const std::string& ownProduct, const std::string& ownModuleType) {
    boost::system::error_code error;
    // The error is not examined: a path whose status cannot be read is no directory and goes on to
    // the file check.
    if (fs::is_directory(fs::status(path, error))) return checkPresetFolder(path, ownProduct, ownModuleType);
    return condenseCheckCode(checkPresetFile(path, ownProduct, ownModuleType, false, true).code);
}

}  // namespace QV_Parser
