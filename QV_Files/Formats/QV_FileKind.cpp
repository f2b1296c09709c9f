#include "QV_Files/Formats/QV_FileKind.h"

#include <boost/filesystem/operations.hpp>

#include <array>
#include <vector>

#include "QV_Files/Searches/QV_FavouritesFileInfo.h"
#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "QV_Files/Clipboard/QV_ClipboardTypes.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/PresetFiles/QV_PresetFormatTable.h"

namespace fs = boost::filesystem;
using QV_Parser::TypeScanResult;
namespace Clip = QV_Clipboard;

namespace QV_Parser {

std::string lowerExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return extension;
}

}  // namespace QV_Parser

namespace {

using Scan = TypeScanResult (*)(const fs::path&, const std::string& extension, const std::optional<std::string>&);

TypeScanResult scanNative(const fs::path& path, const std::string&, const std::optional<std::string>&) {
    TypeScanResult result;
    if (!QV_Parser::sniffPresetFile(path.string(), result.module, result.product)) {
        QV_STD::printMessage("Error(determinteTypeFromFile): Can't parse kfp file %s", path.string().c_str());
        return {};
    }
    if (!result.module.empty()) result.kind = Clip::typeFromShortModuleType(result.module);
    // A whole patch on disk is the native preset file, not the abstract patch kind.
    if (result.kind == Clip::kPatch) result.kind = Clip::kKFPPreset;
    return result;
}

// Host containers (".fxp", ".vstpreset", ".tfx") carry the patch text somewhere inside; only whole patches count.
TypeScanResult scanHost(const fs::path& path, const std::string& extension,
                        const std::optional<std::string>& expectedProduct) {
    TypeScanResult result;
    if (!QV_Parser::sniffPresetFile(path.string(), result.module, result.product)) {
        QV_STD::printMessage("Error(determinteTypeFromFile): Can't parse file '%s'", path.string().c_str());
        return {};
    }
    if (expectedProduct && *expectedProduct != result.product) return result;
    if (result.module != "main") return result;
    std::optional<Clip::Type> kind = Clip::typeFromFileName(fs::path(extension));
    if (kind && Clip::isKindOf(*kind, Clip::kNativePatch)) result.kind = *kind;
    return result;
}

TypeScanResult scanAudioUnit(const fs::path& path, const std::string&,
                             const std::optional<std::string>& expectedProduct) {
    QV_FileView::FileMap map(path.string());
    if (!map.dataConst()) return {};
    return QV_Parser::scanAUPreset(std::string_view(reinterpret_cast<const char*>(map.dataConst()), map.size()),
                                   expectedProduct);
}

TypeScanResult scanTuning(const fs::path&, const std::string&, const std::optional<std::string>&) {
    return {Clip::kTune, {}, "Tuning"};
}

TypeScanResult scanFavourites(const fs::path& path, const std::string&,
                              const std::optional<std::string>& expectedProduct) {
    QV_Presets::FavouritesFileInfo info = QV_Presets::readFavouritesFileInfo(path);
    if (info.error || (expectedProduct && *expectedProduct != info.mainProduct)) return {};
    return {Clip::kFavourites, info.mainProduct, {}};
}

template <int Kind>
TypeScanResult fixedKind(const fs::path&, const std::string&, const std::optional<std::string>&) {
    return {Kind, {}, {}};
}

struct FileKindEntry {
    std::vector<std::string> extensions;
    Scan scan;
};

const std::array<FileKindEntry, 13>& fileKinds() {
    using QV_PresetFormatTable::extensionOf;
    using QV_PresetFormatTable::Format;
    static const std::array<FileKindEntry, 13> entries = {{
        {{extensionOf(Format::Native)}, scanNative},
        {{extensionOf(Format::VST2Program), extensionOf(Format::VST3Preset), extensionOf(Format::TFX)}, scanHost},
        {{extensionOf(Format::AudioUnit)}, scanAudioUnit},
        {{".krl-soundset"}, fixedKind<Clip::kSoundset>},
        {{".zip"}, fixedKind<Clip::kFolderPacked>},
        {{".tun"}, scanTuning},
        {{".wav"}, fixedKind<Clip::kWav_Audio>},
        {{".svg"}, fixedKind<Clip::kSVG_Image>},
        {{".krm"}, fixedKind<Clip::kKRM_Script>},
        {{".krl-fav"}, scanFavourites},
        {{".mid", ".midi"}, fixedKind<Clip::kMidiFile>},
        {{".json"}, fixedKind<Clip::kJSON>},
        {{".xml"}, fixedKind<Clip::kXML>},
    }};
    return entries;
}

}  // namespace

TypeScanResult determineTypeFromFile(const fs::path& path, const std::optional<std::string>& expectedProduct) {
    std::string extension = QV_Parser::lowerExtension(path);
    boost::system::error_code error;
    fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_not_found) {
        QV_STD::printMessage("Error(determinteTypeFromFile): can't find file path:%s", path.string().c_str());
        return {};
    }
    if (error) {
        QV_STD::printMessage("Error(determinteTypeFromFile): exception while accessing path:%s", path.string().c_str());
        return {};
    }
    if (fs::is_directory(status)) return {Clip::kFolder, {}, {}};
    TypeScanResult last;
    for (const FileKindEntry& entry : fileKinds()) {
        for (const std::string& candidate : entry.extensions) {
            if (candidate != extension) continue;
            last = entry.scan(path, extension, expectedProduct);
            if (last.kind != 0) return last;
        }
    }
    return {0, std::move(last.product), std::move(last.module)};
}
