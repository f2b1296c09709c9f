/*
 * Carries items between the editor's clipboard and the process's pasteboard. On a copy each entry
 * is written under a type name, or left to a provider that is asked for the value later; on a
 * paste each known type goes through its reader into a new item, whose file kind is then refined.
 * A serial number stored in the editor's item ties it to its pasteboard item, and that is how a
 * provider finds the source again. Promised files need one step more: the reader has to name a
 * folder before the file is written.
 */
#include "QV_View/Linux/QV_LinuxPasteboardBridge.h"

#include <boost/filesystem/operations.hpp>
#include <utf8.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <utility>

#include "Platform/AppKit/UriList.h"
#include "QV_Files/Formats/QV_FileKind.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace QV_LinuxPasteboard {

namespace fs = boost::filesystem;
using QV_Clipboard::Type;

// Carries plain paths of whatever kind; the kind is worked out again when the item is read.
const char* const kFileURLType = "text/uri-list";
// Has no value of its own: asking for it makes the provider have the file written.
const char* const kPromisedFileURLType = "com.vost.promised-file-url";
// Names the kind of the promised file, so that it can be known without having the file written.
const char* const kPromisedContentType = "com.vost.promised-file-content-type";
// Set on the pasteboard item by whoever pastes, before the promised URL is asked for.
const char* const kPasteLocationType = "com.vost.paste-location";
// Key under which an editor item keeps the serial of the pasteboard item made from it.
const std::string kUD_PasteboardItem = "kUD_PasteboardItem";

namespace {

const char* const kFolderType = "inode/directory";
const char* const kZipType = "application/zip";
const char* const kTextType = "text/plain;charset=utf-8";

// The names that entries are written under. kFile needs none, as plain paths go out under
// kFileURLType.
const std::map<Type, std::string> kTypeNames = {
    {QV_Clipboard::kFolder, kFolderType},
    {QV_Clipboard::kFolderPacked, kZipType},
    {QV_Clipboard::kPreset, "com.vost.preset"},
    {QV_Clipboard::kModulePreset, "com.vost.modulepreset"},
    {QV_Clipboard::kMidiFile, "audio/midi"},
    {QV_Clipboard::kFavourites, "com.vost.favourites"},
    {QV_Clipboard::kSoundset, "com.vost.soundset"},
    {QV_Clipboard::kKRM_Script, "com.vost.krm"},
    {QV_Clipboard::kSVG_Image, "image/svg+xml"},
    {QV_Clipboard::kWav_Audio, "audio/x-wav"},
    {QV_Clipboard::kText, kTextType},
    {QV_Clipboard::kXML, "application/xml"},
    {QV_Clipboard::kJSON, "application/json"},
    {QV_Clipboard::kProduct, "com.vost.product"},
    {QV_Clipboard::kSubProduct, "com.vost.sub-product"},
    {QV_Clipboard::kShortModuleType, "com.vost.short-module-type"},
    {QV_Clipboard::kFolderDBPath, "com.vost.folder-db-path"},
    {QV_Clipboard::kShortModuleName, "com.vost.short-module-name"},
    {QV_Clipboard::kPresetName, "com.vost.preset-name"},
};

// What reads back: a zip archive comes back as a plain archive; the preset and preset-name types are written only.
const std::map<std::string, Type> kKindsOfTypes = {
    {kFileURLType, QV_Clipboard::kFile},
    {kFolderType, QV_Clipboard::kFolder},
    {kZipType, QV_Clipboard::kZIPArchive},
    {"audio/midi", QV_Clipboard::kMidiFile},
    {"com.vost.modulepreset", QV_Clipboard::kModulePreset},
    {"com.vost.favourites", QV_Clipboard::kFavourites},
    {"com.vost.soundset", QV_Clipboard::kSoundset},
    {"com.vost.krm", QV_Clipboard::kKRM_Script},
    {"image/svg+xml", QV_Clipboard::kSVG_Image},
    {"audio/x-wav", QV_Clipboard::kWav_Audio},
    {kTextType, QV_Clipboard::kText},
    {"application/json", QV_Clipboard::kJSON},
    {"application/xml", QV_Clipboard::kXML},
    {"com.vost.product", QV_Clipboard::kProduct},
    {"com.vost.sub-product", QV_Clipboard::kSubProduct},
    {"com.vost.short-module-type", QV_Clipboard::kShortModuleType},
    {"com.vost.folder-db-path", QV_Clipboard::kFolderDBPath},
    {"com.vost.short-module-name", QV_Clipboard::kShortModuleName},
};

// Kinds without a reader (folders, archives, MIDI and sound sets arrive as file URLs) are skipped.
const std::map<Type, PasteboardReader> kReaders = {
    {QV_Clipboard::kFile, readFileURL},
    {QV_Clipboard::kText, readString},
    {QV_Clipboard::kKRM_Script, readString},
    {QV_Clipboard::kProduct, readString},
    {QV_Clipboard::kSubProduct, readString},
    {QV_Clipboard::kShortModuleType, readString},
    {QV_Clipboard::kShortModuleName, readString},
    {QV_Clipboard::kFolderDBPath, readString},
    {QV_Clipboard::kModulePreset, readString},
    {QV_Clipboard::kFavourites, readString},
    {QV_Clipboard::kJSON, readString},
    {QV_Clipboard::kXML, readString},
    {QV_Clipboard::kWav_Audio, readData},
    {QV_Clipboard::kSVG_Image, readData},
};

// Every reader gets its value through here, so the size limit holds for strings, data and file
// URLs alike. A value of exactly kMaxItemData bytes still passes; a larger one is logged and
// treated as missing, not cut.
std::optional<std::string> boundedValue(PasteboardItem& from, const std::string& type) {
    std::optional<std::string> value = from.stringForType(type);
    if (value && value->size() > kMaxItemData) {
        QV_FormattedLog::print("WARNING[Pasteboard]: '{}' of {} bytes is too large; ignored.", type, value->size());
        return std::nullopt;
    }
    return value;
}

std::string fileURL(const fs::path& path) {
    // absolute() asks for the working folder on every call: only a relative path needs it.
    if (path.is_absolute()) return Platform::AppKit::makeFileUri(path.string());
    return Platform::AppKit::makeFileUri(fs::absolute(path).string());
}

const std::string& typeNameFor(Type type) {
    // Static, because the function returns a reference and needs an empty string that outlives the
    // call.
    static const std::string kNoName;
    auto found = kTypeNames.find(type);
    return found == kTypeNames.end() ? kNoName : found->second;
}

// What getPath answers, without copying the path: the payload of the first plain path entry of the type.
const fs::path* firstPlainPath(const QV_Clipboard::Item& item, Type type) {
    // The first entry that matches decides; a payload that is not a path gives null.
    for (const QV_Clipboard::Entry& entry : item.getEntries())
        if (entry.kind == QV_Clipboard::kEntryPath && !entry.promised && entry.type == type)
            return std::get_if<fs::path>(&entry.payload);
    return nullptr;
}

}  // namespace

std::string pasteboardTypeFor(Type type) { return typeNameFor(type); }

// A dropped or pasted file that says which product and module it is for keeps that; else the file is asked.
void refineFileKind(QV_Clipboard::Item& item) {
    // Only read before entries are added to the item.
    const fs::path* path = firstPlainPath(item, QV_Clipboard::kFile);
    // Items without a plain path of kind kFile, folders among them, stay as they are.
    if (!path) return;
    // Both a module type and a sub-product entry are needed to take the item at its word; with
    // only one of them the file is scanned.
    std::optional<std::string> moduleType = item.findString(QV_Clipboard::kShortModuleType);
    const auto& entries = item.getEntries();
    if (moduleType && std::any_of(entries.begin(), entries.end(), [](const QV_Clipboard::Entry& entry) {
            return entry.type == QV_Clipboard::kSubProduct;
        })) {
        // The kind comes from the name alone here and the file is not opened; an unknown name
        // leaves the item as it is.
        std::optional<Type> kind = QV_Clipboard::typeFromFileName(*path);
        if (!kind) return;
        // One extension serves both kinds, so the module type decides: a module preset whose
        // module is "main" becomes a kKFPPreset.
        if (*kind == QV_Clipboard::kModulePreset && *moduleType == "main") kind = QV_Clipboard::kKFPPreset;
        item.refineFileType(*kind);
        return;
    }
    const QV_Parser::TypeScanResult found = determineTypeFromFile(*path);
    // Kind 0 means that the scan recognised nothing, and the item keeps kFile.
    if (found.kind == 0) return;
    item.refineFileType(Type(found.kind));
    // The scan's findings become entries of the item, so that later readers find them as if the
    // source had sent them. The path pointer must not be used from here on, since adding entries
    // may move them.
    if (!found.module.empty()) item.addString(found.module, QV_Clipboard::kShortModuleType);
    if (!found.product.empty()) item.addString(found.product, QV_Clipboard::kSubProduct);
}

// Not the exact inverse of pasteboardTypeFor: the preset type has a name but gives none here, and
// application/zip comes back as kZIPArchive instead of kFolderPacked.
std::optional<Type> typeFromPasteboardType(const std::string& type) {
    auto found = kKindsOfTypes.find(type);
    if (found == kKindsOfTypes.end()) return std::nullopt;
    return found->second;
}

// Entries with a value at hand are written at once and promised ones get the provider. An entry
// whose value can't be had is logged and left out, and the others still go through.
PasteboardItemPtr createPasteboardItem(QV_Clipboard::Item& item, const PasteboardProvider& provider) {
    auto written = std::make_shared<PasteboardItem>();
    for (const QV_Clipboard::Entry& entry : item.getEntries()) {
        const std::string& type = typeNameFor(entry.type);
        if (entry.kind == QV_Clipboard::kEntryPath && entry.promised) {
            // The URL waits for the provider, but the content type is written now, as it is known
            // without the file.
            written->setProvider({kPromisedFileURLType}, provider);
            written->setString(kPromisedContentType, type);
        } else if (entry.kind == QV_Clipboard::kEntryPath) {
            // The path is looked up by type, so two plain paths of one type in an item would both
            // give the first one.
            if (const fs::path* path = firstPlainPath(item, entry.type))
                written->setString(kFileURLType, fileURL(*path));
            else
                QV_FormattedLog::print("ERROR[createPasteboardItem]: Could not get path for type <{}>.", entry.type);
        } else if (entry.promised) {
            // A promised string or data entry is produced only when somebody asks for its type.
            written->setProvider({type}, provider);
        } else if (entry.kind == QV_Clipboard::kEntryData) {
            // Empty data counts as a failure here, while an empty string below is written.
            if (std::optional<QV_Clipboard::Bytes> data = item.findData(entry.type, true); data && !data->empty())
                written->setString(type, std::string(data->begin(), data->end()));
            else
                QV_FormattedLog::print("ERROR[createPasteboardItem]: Could not get data for type <{}>.", entry.type);
        } else if (entry.kind == QV_Clipboard::kEntryString) {
            if (std::optional<std::string> text = item.findString(entry.type, true))
                written->setString(type, std::move(*text));
            else
                QV_FormattedLog::print("ERROR[createPasteboardItem]: Could not get string for type {}.", entry.type);
        }
    }
    // Has to be stored for the provider to work: findItemForPasteboardItem compares this serial
    // when a promised value is asked for.
    item.setUserData(kUD_PasteboardItem, written->serial());
    return written;
}

// Keeps the clipboard's order, one pasteboard item for each editor item.
std::vector<PasteboardItemPtr> createPasteboardItems(QV_Clipboard::Clipboard& clipboard,
                                                     const PasteboardProvider& provider) {
    std::vector<PasteboardItemPtr> items;
    for (QV_Clipboard::Item& item : clipboard.getItems()) items.push_back(createPasteboardItem(item, provider));
    return items;
}

// Adds to what the clipboard already holds; a caller that wants a fresh one clears it first.
void addItemsFromPasteboard(QV_Clipboard::Clipboard* clipboard, const std::vector<PasteboardItemPtr>& items) {
    if (clipboard == nullptr) return;
    for (const PasteboardItemPtr& from : items) {
        if (!from) continue;
        QV_Clipboard::Item item;
        bool promise = false;
        // A provider may add values while it answers: then the types are copied one by one.
        const bool mayChange = from->hasProvider();
        // Taken once before the loop, so types that a provider adds while answering are not
        // visited.
        const size_t count = from->typeCount();
        std::string copied;
        for (size_t i = 0; i < count; ++i) {
            if (mayChange) copied = from->typeAt(i);
            const std::string& type = mayChange ? copied : from->typeAt(i);
            if (type == kPromisedFileURLType) {
                // Only noted, not read: without a paste location the provider would have no folder
                // to write to.
                promise = true;
                continue;
            }
            std::optional<Type> kind = typeFromPasteboardType(type);
            // Types this editor doesn't know, the two helper types of a promise among them, are
            // passed over without a message.
            if (!kind) continue;
            auto reader = kReaders.find(*kind);
            if (reader != kReaders.end()) reader->second(*from, type, item, *kind);
        }
        const auto& entries = item.getEntries();
        // Also drops an item that offered nothing but a promised file, since the promise itself
        // adds no entry.
        if (entries.empty()) continue;
        // File managers put the file's name as text beside its URL.
        if ((entries[0].type == QV_Clipboard::kFile || entries[0].type == QV_Clipboard::kFolder) &&
            entries.size() >= 2 && entries[1].type == QV_Clipboard::kText)
            item.removeEntry(1);
        // Both signs are needed. The promised path added here gives no file when asked; it only
        // marks the item as a folder, and the database path entry says which one.
        if (promise && item.findEntry({std::nullopt, {QV_Clipboard::kFolderDBPath}, std::nullopt})) {
            // A preset folder dragged out of another editor: known by its database path alone.
            item.addPromisedPath([](QV_Clipboard::Item&, const fs::path&) { return std::optional<fs::path>(); },
                                 QV_Clipboard::kFolder);
        } else if (item.getEntries().front().type == QV_Clipboard::kFile) {
            // Done last, so that module and product entries sent by another editor are already in
            // the item and spare the scan.
            refineFileKind(item);
        }
        clipboard->addItem(std::move(item));
    }
}

void readData(PasteboardItem& from, const std::string& type, QV_Clipboard::Item& into, Type kind) {
    std::optional<std::string> value = boundedValue(from, type);
    // Empty data adds no entry, just as createPasteboardItem writes none.
    if (!value || value->empty()) return;
    into.addData(QV_Clipboard::Bytes(value->begin(), value->end()), kind);
}

void readString(PasteboardItem& from, const std::string& type, QV_Clipboard::Item& into, Type kind) {
    std::optional<std::string> value = boundedValue(from, type);
    if (!value) return;
    // Text from other programs may be in any encoding; checking here keeps invalid UTF-8 out of
    // the string entries.
    if (!utf8::is_valid(value->begin(), value->end())) {
        QV_FormattedLog::print("WARNING[Pasteboard]: '{}' is not UTF-8 text; ignored.", type);
        return;
    }
    into.addString(std::move(*value), kind);
}

void readFileURL(PasteboardItem& from, const std::string& type, QV_Clipboard::Item& into, Type kind) {
    std::optional<std::string> value = boundedValue(from, type);
    if (!value) return;
    // Only local file URLs name a path; anything else is ignored.
    std::vector<std::string> paths = Platform::AppKit::parseFileUriList(*value);
    // Of a list with several files only the first becomes the entry of this item.
    if (paths.empty()) return;
    struct stat info {};
    // A link to a folder counts as a folder, as stat follows links. If stat fails, say because the
    // file is gone, the path keeps the kind passed in.
    const bool folder = ::stat(paths.front().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    into.addPath(fs::path(std::move(paths.front())), folder ? QV_Clipboard::kFolder : kind);
}

uint64_t getChangeCount() { return Platform::AppKit::Pasteboard::general().changeCount(); }

// Gives null for a pasteboard item that was not made from this clipboard, or whose source item has
// since been removed.
QV_Clipboard::Item* findItemForPasteboardItem(QV_Clipboard::Clipboard& clipboard, const PasteboardItem& item) {
    for (QV_Clipboard::Item& candidate : clipboard.getItems()) {
        const std::any* serial = candidate.getUserData(kUD_PasteboardItem);
        // any_cast needs exactly the type that was stored: a serial kept as another integer type
        // would give null and match nothing.
        const auto* value = serial ? std::any_cast<uint64_t>(serial) : nullptr;
        if (value && *value == item.serial()) return &candidate;
    }
    return nullptr;
}

// None when the source item is gone, so a late request gets no value instead of another item's.
std::optional<std::string> stringForPasteboardItem(QV_Clipboard::Clipboard& clipboard, const PasteboardItem& item,
                                                   const std::string& type) {
    QV_Clipboard::Item* found = findItemForPasteboardItem(clipboard, item);
    if (found == nullptr) return std::nullopt;
    return found->findString(typeFromPasteboardType(type), true);
}

// Takes a function instead of a pointer, so that each request looks at the clipboard as it is
// then. An empty function or a null result answers none.
PasteboardProvider makeProvider(std::function<QV_Clipboard::Clipboard*()> clipboard) {
    return [clipboard = std::move(clipboard)](PasteboardItem& from, const std::string& type) -> std::optional<std::string> {
        QV_Clipboard::Clipboard* source = clipboard ? clipboard() : nullptr;
        if (source == nullptr) return std::nullopt;
        // Ordinary promised values come from the source item; only the promised file needs the
        // folder handling further down.
        if (type != kPromisedFileURLType) {
            std::optional<Type> kind = typeFromPasteboardType(type);
            QV_Clipboard::Item* item = findItemForPasteboardItem(*source, from);
            if (item == nullptr) return std::nullopt;
            // Kinds that are not text are fetched as data and passed on byte by byte; text kinds,
            // and types without a kind, go through the string lookup.
            if (kind && !QV_Clipboard::isKindOf(*kind, QV_Clipboard::kText)) {
                std::optional<QV_Clipboard::Bytes> data = item->findData(*kind, true);
                if (!data) return std::nullopt;
                return std::string(data->begin(), data->end());
            }
            return stringForPasteboardItem(*source, from, type);
        }
        // The reader names the folder the promised file goes to; it must be an existing folder, and the file the
        // producer wrote must lie directly inside it.
        std::optional<std::string> location = from.stringForType(kPasteLocationType);
        QV_Clipboard::Item* item = findItemForPasteboardItem(*source, from);
        boost::system::error_code error;
        // Nothing is written unless all three hold. The error_code overload makes a folder that
        // can't be examined a plain refusal instead of an exception.
        if (!location || item == nullptr || !fs::is_directory(*location, error)) return std::nullopt;
        const fs::path folder(*location);
        const QV_Clipboard::Entry* promised = item->findEntry({QV_Clipboard::kEntryPath, {}, true});
        if (promised == nullptr) return std::nullopt;
        // This call makes the producer write the file, so the checks on folder and entry have to
        // come before it.
        std::optional<fs::path> written = item->getPromisedPath(folder, promised->type);
        if (!written) return std::nullopt;
        // For the location /tmp/in, a file at /tmp/in/a.mid passes, while /tmp/in/x/a.mid is
        // logged and no URL is given.
        if (written->parent_path() != folder) {
            QV_FormattedLog::print("ERROR[Pasteboard]: promised file '{}' is not inside '{}'.", written->string(),
                                   folder.string());
            return std::nullopt;
        }
        return fileURL(*written);
    };
}

}  // namespace QV_LinuxPasteboard
