/*
 * Keeps items for copy, paste and drag, each a list of typed entries that hold either a value or a
 * producer asked for it on reading. Readers pick an entry with a Filter and take it as string,
 * data or path; text, bytes and file content are converted into each other on the way. The
 * clipboards register in a process-wide list, through which a dying Promiser or Initiator is
 * removed from them, so they keep no dangling pointer. A drag session chooses its operation from
 * what the clipboard allows and holds the message shown with it.
 */
#include "QV_Files/Clipboard/QV_Clipboard.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <fmt/format.h>

#include "QV_Files/Folders/QV_PresetFolder.h"
#include "QV_Files/Formats/QV_PresetCompatibility.h"
#include "QV_Files/PresetList/QV_ModulePresetList.h"
#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"

namespace QV_Clipboard {

const std::string kUD_DropName = "DropName";
const std::string kUD_PromisedPath = "PromisedPath";
const std::string kUD_PathItemPosition = "PathItemPosition";
const std::string kUD_ClipboardError = "ClipboardError";

namespace {

// Files larger than this are not read into memory for a text or data answer.
constexpr uintmax_t kMaxFileRead = uintmax_t(256) << 20;

// Every clipboard alive in the process, so that promisers and initiators that go away can be forgotten. The
// clipboard is used on the main thread only.
std::vector<Clipboard*>& liveClipboards() {
    // Created on first use, inside the constructor of the first clipboard. A static clipboard in
    // another source file thus finds the list ready, and the list is destroyed after it.
    static std::vector<Clipboard*> clipboards;
    return clipboards;
}

// Only a Promiser can answer with text; an entry holding a null promiser or a path function gives
// nothing.
std::optional<std::string> textFromPromise(Item& item, const Entry& entry, Type type) {
    if (const auto* promiser = std::get_if<Promiser*>(&entry.payload); promiser && *promiser)
        return (*promiser)->promiseString(item, type);
    return std::nullopt;
}

std::optional<Bytes> bytesOfFile(const boost::filesystem::path& path) {
    boost::system::error_code error;
    const uintmax_t size = boost::filesystem::file_size(path, error);
    // On failure file_size returns the largest possible value, so without the error test a missing
    // file would be reported as too large. The limit itself, 268435456 bytes, is still read.
    if (!error && size > kMaxFileRead) {
        QV_FormattedLog::print("ERROR[Clipboard]: '{}' is too large to read ({} bytes).", path.string(), size);
        return std::nullopt;
    }
    QV_FileView::FileMap file(path.string());
    // The bytes are copied because the mapping lasts only as long as `file`.
    return Bytes(file.data(), file.data() + file.size());
}

}  // namespace

// Any derived part is already destroyed here, so forget may only compare the pointer and must not
// call the promiser.
Promiser::~Promiser() { Clipboard::forget(this); }

Initiator::~Initiator() { Clipboard::forget(this); }

// An unset kind or promised flag and an empty type list each leave their condition open, so a
// default filter matches all entries. Types are compared for equality; a more specific type does
// not match its general one.
bool Filter::matches(const Entry& entry) const {
    if (kind && entry.kind != *kind) return false;
    if (promised && entry.promised != *promised) return false;
    return types.empty() || std::find(types.begin(), types.end(), entry.type) != types.end();
}

// --- Item.

void Item::addEntry(int kind, Type type, bool promised, Payload payload) {
    // Growing the vector invalidates entry pointers obtained from findEntry earlier.
    Entry& entry = entries_.emplace_back();
    entry.kind = kind;
    entry.type = type;
    entry.promised = promised;
    entry.payload = std::move(payload);
}

void Item::addPath(const boost::filesystem::path& path, Type type) { addEntry(kEntryPath, type, false, path); }
void Item::addPath(boost::filesystem::path&& path, Type type) { addEntry(kEntryPath, type, false, std::move(path)); }
void Item::addData(const Bytes& data, Type type) { addEntry(kEntryData, type, false, data); }
void Item::addData(Bytes&& data, Type type) { addEntry(kEntryData, type, false, std::move(data)); }
void Item::addString(const std::string& text, Type type) { addEntry(kEntryString, type, false, text); }
void Item::addString(std::string&& text, Type type) { addEntry(kEntryString, type, false, std::move(text)); }
// A null text becomes an empty string, as constructing a std::string from null is undefined.
void Item::addString(const char* text, Type type) { addString(std::string(text ? text : ""), type); }
// The length is explicit, so the text may contain zero characters and needs no terminator.
void Item::addString(const char* text, size_t length, Type type) {
    addString(text ? std::string(text, length) : std::string(), type);
}
// The promiser is not owned. Its destructor clears it from clipboards but does not reach an Item
// held outside of one, so there the promiser must outlive the item.
void Item::addPromise(Promiser* promiser, int kind, Type type) { addEntry(kind, type, true, promiser); }
void Item::addPromisedPath(PathFunction function, Type type) {
    addEntry(kEntryPath, type, true, std::move(function));
}

// Writes the strings that checkCompatibility reads back on the receiving side. Kinds not bound to
// a product carry only the module type, and the sub product is then compared as an empty string.
void Item::addModuleInfo(const ModulePresetList& list) {
    Type presetKind = Type(list.getPresetFileType());
    if (isProductBound(presetKind)) {
        addString(list.getProductName(), kProduct);
        addString(list.getSubProductName(), kSubProduct);
    }
    addString(list.getPresetTypeName(), kShortModuleType);
}

// Returns the first match in the order of adding. The pointer is valid until entries are added or
// removed.
Entry* Item::findEntry(const Filter& filter) {
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return filter.matches(e); });
    return found == entries_.end() ? nullptr : &*found;
}

// The cast is sound because the other overload only searches and changes nothing.
const Entry* Item::findEntry(const Filter& filter) const { return const_cast<Item*>(this)->findEntry(filter); }

std::optional<boost::filesystem::path> Item::getPath(std::optional<Type> type) const {
    if (entries_.empty()) return std::nullopt;
    // Without a type the first entry's type is wanted, as in the other getters. Promised paths are
    // left out here, since getPromisedPath produces those.
    const Entry* entry = findEntry({kEntryPath, {type.value_or(entries_.front().type)}, false});
    if (entry == nullptr) return std::nullopt;
    if (const auto* path = std::get_if<boost::filesystem::path>(&entry->payload)) return *path;
    return std::nullopt;
}

// Not const, because the producer receives the item itself. What it returns is passed on without
// testing that the file exists.
std::optional<boost::filesystem::path> Item::getPromisedPath(const boost::filesystem::path& folder,
                                                             std::optional<Type> type) {
    if (entries_.empty()) return std::nullopt;
    const Type wanted = type.value_or(entries_.front().type);
    Entry* entry = findEntry({kEntryPath, {wanted}, true});
    if (entry == nullptr) return std::nullopt;
    // Copied out first: the producer may add entries to this item.
    const Payload payload = entry->payload;
    if (const auto* promiser = std::get_if<Promiser*>(&payload); promiser && *promiser)
        return (*promiser)->promisePath(*this, wanted, folder);
    if (const auto* function = std::get_if<PathFunction>(&payload); function && *function)
        return (*function)(*this, folder);
    return std::nullopt;
}

std::optional<std::string> Item::findString(std::optional<Type> type, bool readFiles) const {
    if (entries_.empty()) return std::nullopt;
    const Type wanted = type.value_or(entries_.front().type);
    // The first string or data entry of the wanted type decides the answer, even when that answer
    // is nothing; later entries are not tried.
    for (const Entry& entry : entries_) {
        if (entry.type != wanted || (entry.kind != kEntryData && entry.kind != kEntryString)) continue;
        // Raw data is handed out as a string only when its type is a kind of text.
        if (entry.kind == kEntryData && !isKindOf(wanted, kText)) return std::nullopt;
        if (entry.promised) return textFromPromise(const_cast<Item&>(*this), entry, wanted);
        if (const auto* text = std::get_if<std::string>(&entry.payload)) return *text;
        if (const auto* bytes = std::get_if<Bytes>(&entry.payload)) return std::string(bytes->begin(), bytes->end());
        return std::nullopt;
    }
    if (!readFiles || !isKindOf(wanted, kText)) return std::nullopt;
    // The loop would have returned for a string or data entry of this type, so findData can only
    // answer from a path entry, which means by reading the file.
    std::optional<Bytes> bytes = findData(wanted, true);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<Bytes> Item::findData(std::optional<Type> type, bool readFiles) const {
    if (entries_.empty()) return std::nullopt;
    const Type wanted = type.value_or(entries_.front().type);
    Item& self = const_cast<Item&>(*this);
    for (const Entry& entry : entries_) {
        if (entry.type != wanted || (entry.kind != kEntryData && entry.kind != kEntryString)) continue;
        if (entry.promised) {
            const auto* promiser = std::get_if<Promiser*>(&entry.payload);
            if (!promiser || !*promiser) return std::nullopt;
            // The entry's kind selects the question put to the promiser. A promised string is
            // asked for as a string and its characters are returned as bytes.
            if (entry.kind == kEntryData) return (*promiser)->promiseData(self, wanted);
            std::optional<std::string> text = (*promiser)->promiseString(self, wanted);
            if (!text) return std::nullopt;
            return Bytes(text->begin(), text->end());
        }
        if (const auto* bytes = std::get_if<Bytes>(&entry.payload)) return *bytes;
        if (const auto* text = std::get_if<std::string>(&entry.payload)) return Bytes(text->begin(), text->end());
        return std::nullopt;
    }
    if (!readFiles) return std::nullopt;
    // Paths come last, so content held by the item is preferred to reading a file of the same
    // type.
    for (const Entry& entry : entries_) {
        if (entry.type != wanted || entry.kind != kEntryPath) continue;
        // A promised file is not produced here: only a file that exists is read.
        const auto* path = std::get_if<boost::filesystem::path>(&entry.payload);
        if (entry.promised || !path) return std::nullopt;
        return bytesOfFile(*path);
    }
    return std::nullopt;
}

std::set<Type> Item::getTypes() const {
    std::set<Type> types;
    for (const Entry& entry : entries_) types.insert(entry.type);
    return types;
}

// Callers take 0 as compatible. An item that names no module type gives 3 without any comparison.
int Item::checkCompatibility(const ModulePresetList& list) const {
    std::optional<std::string> moduleType = findString(kShortModuleType, true);
    if (!moduleType) return 3;
    std::string subProduct = findString(kSubProduct, true).value_or(std::string());
    return QV_Parser::checkCompatibility(list.getSubProductName(), subProduct, list.getPresetTypeName(), *moduleType);
}

// Replaces the general file type once a more exact one is known and leaves an already specific
// type alone. As the getters default to the first entry's type, this also changes what they look
// for.
void Item::refineFileType(Type type) {
    if (!entries_.empty() && entries_.front().type == kFile) entries_.front().type = type;
}

// An index past the end is ignored. The entries behind the removed one move down by one, so a loop
// that removes by index should run backwards.
void Item::removeEntry(size_t index) {
    if (index < entries_.size()) entries_.erase(entries_.begin() + std::ptrdiff_t(index));
}

std::optional<std::string> Item::getDropName() const {
    const std::any* value = getUserData(kUD_DropName);
    if (value == nullptr) return std::nullopt;
    // any_cast matches the exact stored type, so a literal stored as const char* is not found as
    // std::string and each form is tried in turn. A null pointer gives no name and no warning.
    if (const auto* text = std::any_cast<std::string>(value)) return *text;
    if (const auto* text = std::any_cast<const char*>(value)) return *text ? std::optional<std::string>(*text) : std::nullopt;
    if (const auto* text = std::any_cast<char*>(value)) return *text ? std::optional<std::string>(*text) : std::nullopt;
    QV_FormattedLog::print("WARNING[Clipboard]: '{}' of a clipboard item holds no text; ignored.", kUD_DropName);
    return std::nullopt;
}

std::optional<vecT<float>> Item::getPathItemPosition() const {
    const std::any* value = getUserData(kUD_PathItemPosition);
    if (value == nullptr) return std::nullopt;
    if (const auto* point = std::any_cast<vecT<float>>(value)) return *point;
    QV_FormattedLog::print("WARNING[Clipboard]: '{}' of a clipboard item holds no point; ignored.",
                           kUD_PathItemPosition);
    return std::nullopt;
}

// Compares addresses only, so it may be called while the promiser is being destroyed. Path
// functions are not tied to a promiser and do not count.
bool Item::dependsOn(const Promiser* promiser) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        const auto* held = std::get_if<Promiser*>(&entry.payload);
        return held && *held == promiser;
    });
}

// --- Clipboard.

Clipboard::Clipboard() { liveClipboards().push_back(this); }

// The list holds addresses, so a copy has to register itself; otherwise forget would miss it and
// its pointers to a dead promiser would remain. The change count is taken over, marking both as
// having the same content.
Clipboard::Clipboard(const Clipboard& other)
    : items_(other.items_),
      allowedOperations_(other.allowedOperations_),
      initiator_(other.initiator_),
      changeCount_(other.changeCount_) {
    liveClipboards().push_back(this);
}

// Only the content is assigned. This object is already registered from its construction and keeps
// its place in the list.
Clipboard& Clipboard::operator=(const Clipboard& other) {
    takeContentOf(other);
    return *this;
}

Clipboard::~Clipboard() {
    auto& clipboards = liveClipboards();
    clipboards.erase(std::remove(clipboards.begin(), clipboards.end(), this), clipboards.end());
}

// The change count goes up instead of back to 0, so anyone comparing it with a remembered value
// notices the clearing.
void Clipboard::clear() {
    items_.clear();
    initiator_ = nullptr;
    allowedOperations_ = 0;
    ++changeCount_;
}

void Clipboard::takeContentOf(const Clipboard& other) {
    if (&other == this) return;
    items_ = other.items_;
    initiator_ = other.initiator_;
    allowedOperations_ = other.allowedOperations_;
    changeCount_ = other.changeCount_;
}

// Takes the entries out of the given item and returns the stored one. Item pointers obtained
// earlier are invalid once the vector has grown, so the returned reference lasts only until a
// later change of the items.
Item& Clipboard::addItem(Item&& item) {
    if (items_.size() == items_.capacity()) {
        // Items cannot be moved as a whole (their user data can only be copied): a full vector would copy every
        // entry of every item when it grows. The entries are handed over instead.
        std::vector<Item> grown;
        // The capacity goes from 0 to 4 and then doubles. With the space reserved, emplace_back
        // below does not reallocate and `kept` stays valid.
        grown.reserve(std::max<size_t>(4, items_.size() * 2));
        for (Item& held : items_) {
            Item& kept = grown.emplace_back();
            static_cast<QV_UserDataMixIn&>(kept) = static_cast<const QV_UserDataMixIn&>(held);
            // Swapping hands over the entry storage itself, so pointers to entries survive the
            // growth although those to items do not.
            kept.entries_.swap(held.entries_);
        }
        items_.swap(grown);
    }
    Item& added = items_.emplace_back();
    static_cast<QV_UserDataMixIn&>(added) = static_cast<const QV_UserDataMixIn&>(item);
    added.entries_ = std::move(item.entries_);
    // A moved-from vector is valid but its content is unspecified; clearing makes it surely empty.
    // The item's user data was copied and stays with it.
    item.entries_.clear();
    ++changeCount_;
    return added;
}

// Copies first and then uses the moving overload, so the caller's item keeps its entries.
Item& Clipboard::addItem(const Item& item) { return addItem(Item(item)); }

// Gives at most one pair per item, its first matching entry. The pointers are good until the items
// or entries change.
std::vector<std::pair<Item*, Entry*>> Clipboard::findEntries(const Filter& filter) {
    std::vector<std::pair<Item*, Entry*>> found;
    for (auto& item : items_) {
        if (Entry* entry = item.findEntry(filter)) found.emplace_back(&item, entry);
    }
    return found;
}

std::vector<Item*> Clipboard::findItems(const Filter& filter) {
    std::vector<Item*> found;
    for (auto& item : items_)
        if (item.findEntry(filter)) found.push_back(&item);
    return found;
}

Item* Clipboard::findItem(const Filter& filter) {
    for (auto& item : items_)
        if (item.findEntry(filter)) return &item;
    return nullptr;
}

size_t Clipboard::countItems(const Filter& filter) const {
    return size_t(std::count_if(items_.begin(), items_.end(), [&](const Item& item) { return item.findEntry(filter); }));
}

std::set<Type> Clipboard::getTypes() const {
    std::set<Type> types;
    for (const Item& item : items_)
        for (const Entry& entry : item.getEntries()) types.insert(entry.type);
    return types;
}

std::optional<std::string> Clipboard::getString(Type type) {
    // An item with a string entry of the type is preferred, promised or not, even if an earlier
    // item has the type as a file. Only without one is an item with another kind of entry used,
    // whose file may then be read.
    Item* item = findItem({kEntryString, {type}, std::nullopt});
    if (item == nullptr) item = findItem({std::nullopt, {type}, std::nullopt});
    if (item == nullptr) return std::nullopt;
    return item->findString(type, true);
}

std::optional<boost::filesystem::path> Clipboard::getPath(Type type) const {
    for (const Item& item : items_) {
        // The first item with a path of this type decides, even a promised one. Item::getPath
        // skips promised entries, so an item with nothing else gives no path and later items are
        // not asked.
        if (!item.findEntry({kEntryPath, {type}, std::nullopt})) continue;
        return item.getPath(type);
    }
    return std::nullopt;
}

std::vector<boost::filesystem::path> Clipboard::findCompatiblePaths(const Filter& filter,
                                                                    const ModulePresetList* list) {
    std::vector<boost::filesystem::path> paths;
    for (Item& item : items_) {
        const Entry* entry = item.findEntry(filter);
        if (entry == nullptr) continue;
        // Without a list there is no product or module to compare with, and the filter alone
        // decides.
        if (list != nullptr && item.checkCompatibility(*list) != 0) continue;
        // A filter that also matches promised entries must not make this read a producer as a path.
        if (const auto* path = std::get_if<boost::filesystem::path>(&entry->payload); path && !entry->promised)
            paths.push_back(*path);
    }
    return paths;
}

std::vector<boost::filesystem::path> Clipboard::findCompatibleFiles(const ModulePresetList& list,
                                                                    const std::optional<std::vector<Type>>& types) {
    // The order of the wanted types is an order of preference. When `types` is given but empty,
    // nothing is found; the list's own extensions are used only when it is not set.
    std::vector<Type> wanted;
    if (types) {
        wanted = *types;
    } else {
        for (int kind : list.getFileExtensions()) wanted.push_back(Type(kind));
    }
    std::vector<boost::filesystem::path> paths;
    for (Item& item : items_) {
        for (Type type : wanted) {
            const auto& entries = item.getEntries();
            const auto entry = std::find_if(entries.begin(), entries.end(), [type](const Entry& e) {
                return e.kind == kEntryPath && e.type == type && !e.promised;
            });
            if (entry == entries.end()) continue;
            const auto* path = std::get_if<boost::filesystem::path>(&entry->payload);
            if (path && item.checkCompatibility(list) == 0) paths.push_back(*path);
            // Ends at the first type the item has, so an item gives at most one path. Trying
            // another type after a failed compatibility test would be pointless, as that test
            // depends on the item and not on the entry's type.
            break;
        }
    }
    return paths;
}

// Compares entry types only and does not call checkCompatibility, so a path may still belong to
// another product or module. Unlike findCompatibleFiles it returns each matching path of an item,
// not just one.
std::vector<std::string> Clipboard::getCompatiblePresetPaths(const ModulePresetList& list,
                                                             const std::optional<std::vector<int>>& kinds) {
    const std::vector<int> wanted = kinds.value_or(list.getFileExtensions());
    std::vector<std::string> paths;
    for (const auto& item : items_) {
        for (const auto& entry : item.getEntries()) {
            if (entry.kind != kEntryPath || entry.promised) continue;
            if (std::find(wanted.begin(), wanted.end(), int(entry.type)) == wanted.end()) continue;
            if (const auto* path = std::get_if<boost::filesystem::path>(&entry.payload)) paths.push_back(path->string());
        }
    }
    return paths;
}

void Clipboard::forget(const Promiser* promiser) {
    for (Clipboard* clipboard : liveClipboards()) {
        auto& items = clipboard->items_;
        // The whole item goes if one of its entries depends on the promiser, including entries
        // that hold plain values.
        const auto kept = std::remove_if(items.begin(), items.end(), [&](const Item& item) { return item.dependsOn(promiser); });
        if (kept == items.end()) continue;
        items.erase(kept, items.end());
        ++clipboard->changeCount_;
    }
}

// The items stay and the change count is untouched, since the content does not depend on the
// initiator.
void Clipboard::forget(const Initiator* initiator) {
    for (Clipboard* clipboard : liveClipboards())
        if (clipboard->initiator_ == initiator) clipboard->initiator_ = nullptr;
}

}  // namespace QV_Clipboard

namespace QV_DragDrop {

namespace {

// Returns the first usable operation in order of preference. With copy and move both usable,
// moveFirst gives move and otherwise copy; the flag also swaps the two private operations. The
// generic operation is chosen only when none of the four is usable, and 0 means no operation.
int pickOperation(int usable, bool moveFirst) {
    static constexpr int kMoveFirst[] = {Operation::kMove, Operation::kCopy, Operation::kPrivate2, Operation::kPrivate1};
    static constexpr int kCopyFirst[] = {Operation::kCopy, Operation::kMove, Operation::kPrivate1, Operation::kPrivate2};
    for (int candidate : moveFirst ? kMoveFirst : kCopyFirst)
        if (usable & candidate) return candidate;
    return (usable & Operation::kGeneric) ? Operation::kGeneric : 0;
}

}  // namespace

int Session::chooseOperation(Info& info, int offered, bool preferMove) {
    // An operation must be both offered by the caller and allowed by the clipboard. If only copy
    // is in both sets, copy is chosen even when move is preferred.
    const int usable = offered & clipboard_.getAllowedOperations();
    // The preference is the default and the modifier reverses it: Option turns a preferred move
    // into a copy, Command turns a preferred copy into a move. The session's alternate flag does
    // the same in both cases.
    const bool moveFirst = preferMove ? !(alternateOperation_ || (flags_ & QV_Keys::kOption))
                                      : (alternateOperation_ || (flags_ & QV_Keys::kCommand));
    info_.mOperation = pickOperation(usable, moveFirst);
    info.mOperation = info_.mOperation;
    return info_.mOperation;
}

int Session::chooseOperation(DropFeedback& feedback, int offered, bool preferMove) {
    // The local Info only satisfies the other overload, which also records the operation in the
    // session's own info.
    Info info;
    feedback.operation = chooseOperation(info, offered, preferMove);
    return feedback.operation;
}

void Session::setInfo(Info&& info) {
    // Compared before the old info is overwritten. A changed argument counts only together with a
    // message, since without one it is not shown.
    if (info.mMessage != info_.mMessage || (!info.mMessage.empty() && info.mMessageArg != info_.mMessageArg))
        infoTextUpdated_ = true;
    info_ = std::move(info);
}

void Session::resetInfo() {
    if (!info_.mMessage.empty()) infoTextUpdated_ = true;
    info_.mAffectedItems = 0;
    info_.mOperation = 0;
    info_.mMessage = "Not Allowed";
    // A message key may stay behind: the text has no placeholder, so getDisplayText returns it
    // unchanged.
    info_.mMessageArg.clear();
}

int Session::closeInfo() {
    if (!info_.mMessage.empty()) infoTextUpdated_ = true;
    info_.mOperation = 0;
    info_.mMessage.clear();
    info_.mMessageArg.clear();
    // All items count as affected, whatever number was set before.
    info_.mAffectedItems = int32_t(clipboard_.getItems().size());
    return info_.mAffectedItems;
}

// Two message styles are supported. With a key, the message "Copy {name}", the key "name" and the
// argument "Deep" give "Copy Deep"; without a key, "Copy %1" gives the same.
std::string Session::getDisplayText() const {
    if (!info_.mMessageKey.empty()) {
        try {
            // make_format_args keeps references, so the argument needs a name of its own that
            // lives until vformat has finished.
            const auto argument = fmt::arg(info_.mMessageKey.c_str(), info_.mMessageArg);
            return fmt::vformat(info_.mMessage, fmt::make_format_args(argument));
        } catch (const fmt::format_error&) {
            // A message that names another placeholder (or none) shows as it is.
            return info_.mMessage;
        }
    }
    std::string text = info_.mMessage;
    const size_t marker = text.find("%1");
    // Replaces the first marker only; 2 is the length of "%1".
    if (marker != std::string::npos) text.replace(marker, 2, info_.mMessageArg);
    return text;
}

}  // namespace QV_DragDrop
