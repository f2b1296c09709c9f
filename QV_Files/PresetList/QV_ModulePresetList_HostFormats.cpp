// Loading presets that hosts wrote in their own formats: VST3 ".vstpreset" containers, audio-unit ".aupreset"
// property lists and Pro Tools ".tfx" settings. The files are untrusted: every offset is checked against the
// mapped bytes, and the state reaches the engine only after every check passed. A file that held no state
// answers false, so no outdated-preset check runs for it.
#include <cstring>
#include <exception>
#include <string>

#include "Platform/CoreFoundation/PropertyList.h"
#include "Platform/vst3/PresetFile.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "QV_Files/Formats/QV_PresetFileMapping.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Before the component state: the wrapper's "VstW" header and the bank header of the VST2 state it carries.
constexpr size_t kWrappedStatePrefix = 176;
// Bytes skipped before a component state that has no wrapper: a chunk of 1000 bytes hands over
// 996.
constexpr size_t kPlainStatePrefix = 4;
// The size field and the five checked fields fill the first 24 bytes; the other 32 are skipped
// without being read.
constexpr size_t kTfxHeaderSize = 56;
constexpr size_t kErrorDescriptionBuffer = 128;

// Reads a big-endian number: the bytes 00 00 01 2C give 300. The caller must make sure that four
// bytes are there. Widening before the shift keeps a top byte of 0x80 or more from overflowing a
// signed int.
uint32_t readBE32(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | uint32_t(at[3]);
}

}  // namespace

bool ModulePresetList::loadVST3Preset(const std::string& path) {
    return guardedLoad(path, "exception while trying to load VST3/vstpreset file: ", [&] {
        const QV_FileView::FileMap map = QV_mapPresetFile(path);
        QV_STD::printMessage("loading .vstpreset...");
        const auto chunks = QV_VST3PresetFile::readChunkList(map.data(), map.size());
        if (!chunks) {
            QV_STD::printMessage("loading failed obviously.");
            return false;
        }
        // The controller state is only logged; what reaches the engine is the component state
        // alone.
        if (const auto* controller = chunks->find(QV_VST3PresetFile::kControllerState)) {
            QV_STD::printMessage("loading Steinberg::Vst::kControllerState...");
            QV_STD::printMessage("size: %d", int(controller->size));
        }
        const auto* component = chunks->find(QV_VST3PresetFile::kComponentState);
        if (!component) return false;
        QV_STD::printMessage("loading Steinberg::Vst::kComponentState...");
        QV_STD::printMessage("size: %d", int(component->size));
        const uint8_t* chunk = map.data() + component->offset;
        // The size test has to come first, so that a chunk of fewer than four bytes is not read
        // past its end.
        const bool wrapped = component->size >= 4 && std::memcmp(chunk, "VstW", 4) == 0;
        const size_t skipped = wrapped ? kWrappedStatePrefix : kPlainStatePrefix;
        // Without this test the unsigned subtraction below would wrap to a huge length. A wrapped
        // chunk of 1000 bytes leaves 824, one of 100 is refused, and one of exactly 176 hands over
        // an empty state.
        if (component->size < skipped) {
            QV_STD::printMessage("loading failed obviously.");
            return false;
        }
        return handOverState(chunk + skipped, size_t(component->size) - skipped);
    });
}

bool ModulePresetList::loadAUPreset(const std::string& path) {
    return guardedLoad(path, "exception while trying to load AU/aupreset file: ", [&] {
        const QV_FileView::FileMap map = QV_mapPresetFile(path);
        const QV_PropertyList::DictionaryData plist =
            QV_PropertyList::readDictionaryData(map.data(), map.size(), "QV_STATE");
        if (!plist.decoded) {
            if (plist.error.empty()) {
                QV_STD::printMessage("ERROR: decoding AU preset failed.");
            } else {
                // The description as a fixed buffer would hold it.
                const std::string description = plist.error.substr(0, kErrorDescriptionBuffer - 1);
                QV_STD::printMessage("ERROR: decoding AU preset failed: '%s'.", description.c_str());
            }
            return false;
        }
        // A property list can decode properly and still hold no data under the key, which is a
        // different failure from the one above.
        if (!plist.data) {
            QV_STD::printMessage("ERROR: could not extract state data from AU preset.");
            return false;
        }
        return handOverState(plist.data->data(), plist.data->size());
    });
}

bool ModulePresetList::loadTFXPreset(const std::string& path) {
    return guardedLoad(path, "exception while trying to load ProTools/tfx file: ", [&] {
        const QV_FileView::FileMap map = QV_mapPresetFile(path);
        const uint8_t* bytes = map.data();
        const size_t size = map.size();
        // Nothing in the header may be read before this test. The message itself takes the size
        // field only if four bytes exist and prints 0 otherwise.
        if (size < kTfxHeaderSize) {
            QV_FormattedLog::print("Error reading {}: filesize mismatch. file: {} header: {}.", path, size,
                                   size >= 4 ? readBE32(bytes) : 0u);
            return false;
        }
        const QV_PluginDefinition* definition = findPluginDefinitionByName(getSubProductName().c_str());
        // The entries stand in the order of the header, four bytes each from offset 4: version at
        // 4, manufacturer at 8, product at 12, pluginID at 16, chunk ID at 20. Reordering them
        // would compare the wrong fields. If the product name has no definition, only a pluginID
        // of 0 passes.
        const struct {
            const char* field;
            uint32_t expected;
        } checks[] = {
            {"version", 1},
            {"manufacturer", QV_fourCC("KRfX")},
            {"product", QV_fourCC("T3PA")},
            {"pluginID", definition ? definition->pluginId : 0},
            {"chunk ID", QV_fourCC("vost")},
        };
        // The stored size covers the whole file, header included: a file of 1056 bytes must say
        // 1056 and then hands over 1000.
        if (readBE32(bytes) != size) {
            QV_FormattedLog::print("Error reading {}: filesize mismatch. file: {} header: {}.", path, size,
                                   readBE32(bytes));
            return false;
        }
        const uint8_t* field = bytes + 4;
        for (const auto& check : checks) {
            if (readBE32(field) != check.expected) {
                QV_FormattedLog::print("Error reading {}: {} mismatch. expected: {} header: {}.", path, check.field,
                                       check.expected, readBE32(field));
                return false;
            }
            field += 4;
        }
        return handOverState(bytes + kTfxHeaderSize, size - kTfxHeaderSize);
    });
}
