// Classifying the files of a sound set held in memory, against the product and module they are meant for.
#include <boost/filesystem/path.hpp>

#include <array>
#include <string_view>

#include "QV_Files/Formats/QV_FileKind.h"
#include "QV_Files/Formats/QV_PresetHeader.h"

namespace fs = boost::filesystem;

namespace {

bool isOneOf(const std::string& extension, std::initializer_list<std::string_view> candidates) {
    for (std::string_view candidate : candidates)
        if (extension == candidate) return true;
    return false;
}

bool liesInTuningFolder(const fs::path& entry) {
    for (const fs::path& component : entry.parent_path())
        if (component == "Tuning") return true;
    return false;
}

}  // namespace

void determinteTypeFromData(QV_Parser::DataTypeResult& result, const std::string& entryPath, const uint8_t* bytes,
                            size_t count, const std::string& product, const std::string& module, bool nksAllowed,
                            int) {
    result = {};
    const fs::path entry(entryPath);
    const std::string extension = QV_Parser::lowerExtension(entry);
    const std::string_view text(reinterpret_cast<const char*>(bytes), bytes ? count : 0);
    if (isOneOf(extension, {".kfp", ".fxp", ".vstpreset", ".tfx"})) {
        std::string foundModule;
        std::string foundProduct;
        if (!QV_Parser::sniffPresetHeader(text, foundModule, foundProduct)) return;
        if (foundProduct != product) {
            result = {1, foundProduct};
        } else if (foundModule != module) {
            result = {2, foundModule};
        } else {
            result.kind = 0;
        }
    } else if (extension == ".tun") {
        if (module == "Tuning" && liesInTuningFolder(entry))
            result.kind = 0;
        else
            result = {2, "Tuning"};
    } else if (isOneOf(extension, {".nksf", ".nksfx"})) {
        // An NKS preset is a RIFF container.
        if (nksAllowed && text.substr(0, 4) == "RIFF") result.kind = 0;
    } else if (isOneOf(extension, {".png", ".jpg", ".jpeg", ".svg", ".txt", ".pdf"})) {
        result.kind = 3;
    }
}
