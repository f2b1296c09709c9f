// Preset names kept in the parameter core, preset adapters, and loading preset files of every kind.
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/CoreFoundation/PropertyList.h"
#include "VoxarumFrame/PresetFiles/NKS_File.h"
#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreAccess.h"
#include "VoxarumFrame/PresetFiles/QV_PresetAdapter.h"
#include "VoxarumFrame/PresetFiles/QV_PresetExtension.h"
#include "VoxarumFrame/PresetFiles/QV_PresetFormatTable.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

// Stores the preset's name and folder as texts in parameters of the "PCore" module, keeps a table
// of preset adapters and turns preset files into engine state. The name and folder methods go
// through readCoreText and writeCoreText, which find a record by its short name and take its
// maxValue as the text's capacity in bytes. loadPreset maps the file, picks the format from the
// extension alone, unwraps the state bytes and hands them to setStateInfo, whose answer becomes
// its own. It writes neither name nor folder itself.
constexpr size_t kMaxNameLength = 255;
constexpr const char* kInitializeName = "initialize";

// Names that cannot stand for a preset (empty, ".", "..x", ".x") read back as the init patch.
bool isPlaceholderName(const std::string& name) {
    // rfind with position 0 is a plain prefix test. ".a" counts as a placeholder and "..abc" does
    // too, but ".ab" has three characters and a single dot, so it stays a real name.
    return name.empty() || (name.size() <= 2 && name[0] == '.') || name.rfind("..", 0) == 0;
}

std::string withoutPresetExtension(std::string name) {
    // The cut comes before the stripping, so an extension that reaches past byte 255 is shortened
    // first and stripPresetExtension sees only what is left of it.
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    std::vector<char> buffer(name.begin(), name.end());
    // stripPresetExtension edits a C string in place, so it gets a writable copy with its own
    // terminator. The result is read back up to the first NUL.
    buffer.push_back(0);
    QV_STD::stripPresetExtension(buffer.data(), QV_STD::kPresetKinds);
    return buffer.data();
}

// The dot stays in the result: "/a/b.x" gives ".x". For "/a.b/c" the last dot (2) lies before the
// last slash (4), so it belongs to a folder and the result is empty.
std::string extensionOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

// The text travels as an argument of "%s", so a percent sign in a path is printed and not taken
// for a format.
void logFormatted(const std::string& text) { QV_STD::printMessage("%s", text.c_str()); }

}  // namespace

QV_ParameterInfo* QV_AudioMan::findCoreParameter(const char* name) {
    int32_t core = findModuleIndex("PCore");
    if (core < 0) return nullptr;
    int32_t count = getParameterCount(false);
    for (int32_t i = 0; i < count; ++i) {
        QV_ParameterInfo* record = parameterCore->getParameterInfo(i, false);
        // The compare is bounded by the field size, so a short name that fills its field without a
        // NUL is still compared within bounds.
        if (record && record->moduleID == core && strncmp(record->shortName, name, sizeof record->shortName) == 0)
            return record;
    }
    return nullptr;
}

// False means that the record is missing, and *out is then untouched. A record without a value
// still answers true, with an empty text.
bool QV_AudioMan::readCoreText(const char* name, size_t limit, std::string* out) {
    QV_ParameterInfo* record = findCoreParameter(name);
    if (!record) return false;
    const char* text = static_cast<const char*>(getParameterValueComplex(record->ParamID));
    // maxValue bounds the scan, so a stored text without a terminator is not read past its
    // capacity.
    size_t capacity = record->maxValue > 0 ? size_t(record->maxValue) : 0;
    *out = text ? std::string(text, strnlen(text, std::min(limit, capacity))) : std::string();
    return true;
}

void QV_AudioMan::writeCoreText(const char* name, const std::string& text, bool wholeCapacity) {
    QV_ParameterInfo* record = findCoreParameter(name);
    // A capacity of 0 would make capacity - 1 wrap around below.
    if (!record || record->maxValue < 1) return;
    // The core copies the length it is given and refuses a text whose terminator lies outside it, so the length
    // handed over counts the NUL; the buffer always holds that many bytes.
    size_t capacity = size_t(record->maxValue);
    std::vector<char> buffer(capacity, 0);
    // With a capacity of 8, "Soft Pad 2" keeps its first 7 bytes and the eighth stays NUL.
    size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(buffer.data(), text.data(), length);
    // The whole capacity also sends the zero padding, which clears the rest of a longer older
    // text; otherwise "Pad" sends 4 bytes.
    setParameterValueComplex(record->ParamID, buffer.data(), int32_t(wholeCapacity ? capacity : length + 1));
}

void QV_AudioMan::getPresetName(char* out, int32_t length) {
    std::string name;
    // On each of these failures the caller's buffer stays as it was, without even a terminator
    // written.
    if (!out || length <= 0 || !readCoreText("PFile", kMaxNameLength, &name)) return;
    name = withoutPresetExtension(name);
    std::string shown = isPlaceholderName(name) ? kInitializeName : name;
    // Every text is cut to the caller's buffer, "initialize" included.
    if (shown.size() > size_t(length - 1)) shown.resize(size_t(length - 1));
    // The cut above leaves room for the NUL: with a length of 5, "initialize" arrives as "init"
    // plus the terminator.
    std::memcpy(out, shown.c_str(), shown.size() + 1);
}

// Unlike getPresetName this keeps the extension, and it answers an empty string, not "initialize",
// when the record is missing.
std::string QV_AudioMan::getPresetFileName() {
    std::string name;
    if (!readCoreText("PFile", kMaxNameLength, &name)) return {};
    return isPlaceholderName(name) ? kInitializeName : name;
}

void QV_AudioMan::setPresetName(const char* name) {
    writeCoreText("PFile", withoutPresetExtension(name ? name : ""), true);
}

void QV_AudioMan::setPresetFileName(const std::string& name) { writeCoreText("PFile", name, false); }

void QV_AudioMan::getPresetFolder(char* out, int32_t length) {
    std::string folder;
    // Reading at most length - 1 bytes leaves room for the terminator copied below.
    if (!out || length <= 0 || !readCoreText("PFold", size_t(length - 1), &folder)) return;
    std::memcpy(out, folder.c_str(), folder.size() + 1);
}

void QV_AudioMan::addPresetAdapter(QV_PresetAdapter* adapter) {
    for (QV_PresetAdapter*& slot : presetAdapters)
        if (!slot) {
            // The first free slot is taken; with a full table the adapter is not kept and the
            // caller is not told.
            slot = adapter;
            return;
        }
}

QV_PresetAdapter* QV_AudioMan::findPresetAdapter(const char* productName) {
    if (!productName) return nullptr;
    for (QV_PresetAdapter* slot : presetAdapters) {
        // addPresetAdapter fills slots from the front, so the first empty one ends the search. Of
        // two adapters with the same product name, the earlier is found.
        if (!slot) break;
        if (std::strcmp(slot->getProductName(), productName) == 0) return slot;
    }
    return nullptr;
}

bool QV_AudioMan::loadPreset(const char* path) {
    const std::string file = path ? path : "";
    logFormatted(fmt::format("void QV_AudioMan::loadPreset({})", file));
    try {
        QV_FileView::FileMap map(file);
        if (!map.data()) throw std::runtime_error("the file could not be read");
        if (map.size() > kMaxStateSize) throw std::runtime_error("the file is too large for a preset");
        const uint8_t* bytes = map.data();
        using QV_PresetFormatTable::Format;
        // An unknown extension leaves the optional empty. It then equals none of the formats
        // below, and the method returns false without an error line.
        const std::optional<Format> format = QV_PresetFormatTable::formatOfExtension(extensionOf(file));
        if (format == Format::Native || format == Format::VST2Program) {
            const auto state = QV_PresetFormatTable::stateBytes(*format, bytes, map.size());
            if (!state) throw std::runtime_error("the file is shorter than a program header");
            return setStateInfo(state->data, int32_t(state->size), 0);
        }
        if (format == Format::NKSSynth || format == Format::NKSEffect) {
            NKS_Data data;
            data.pluginInfo.setNumberValue(PluginInfoChunk::kPluginId, int64_t(pluginId));
            NKS_File(data).read(bytes, map.size());
            return setStateInfo(data.preset.data(), int32_t(data.preset.size()), 0);
        }
        if (format == Format::AudioUnit) {
            std::optional<std::vector<uint8_t>> state = QV_PropertyList::parseDictionary(bytes, map.size(), "QV_STATE");
            // Only exceptions reach the error log; a missing state dictionary entry just answers
            // false.
            if (!state) return false;
            return setStateInfo(state->data(), int32_t(state->size()), 0);
        }
        return false;
    } catch (const std::exception& failure) {
        logFormatted(fmt::format("ERROR: Could not load preset at '{}' - {}", file, failure.what()));
    } catch (...) {
        // Both handlers keep exceptions from the caller, who sees a plain false.
        logFormatted(fmt::format("ERROR: Could not load preset at '{}' - {}", file, "unknown error"));
    }
    return false;
}
