// Turns one delivered batch of raw file-system events into clean notifications for the listeners.
#include <boost/filesystem.hpp>

#include <algorithm>
#include <array>
#include <unordered_set>

#include "VoxarumFrame/Filesystem/QV_FilesystemObserver.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace fs = boost::filesystem;
namespace Flag = Platform::FSEvents::EventFlag;

namespace QV_FilesystemObserver {
namespace {

// The index of a name is its bit number: ItemCreated stands at index 8 and belongs to 1 << 8. The
// order must therefore follow the flag values.
constexpr std::array<const char*, 23> kFlagNames = {
    "MustScanSubDirs", "UserDropped",      "KernelDropped",     "EventIdsWrapped", "HistoryDone",
    "RootChanged",     "Mount",            "Unmount",           "ItemCreated",     "ItemRemoved",
    "ItemInodeMetaMod", "ItemRenamed",     "ItemModified",      "ItemFinderInfoMod", "ItemChangeOwner",
    "ItemXattrMod",    "ItemIsFile",       "ItemIsDir",         "ItemIsSymlink",   "ItemIsOwnEvent",
    "ItemIsHardLink",  "ItemIsLastHardLink", "ItemCloned"};
// With 23 names this is 0x7fffff, bits 0 to 22.
constexpr uint32_t kNamedFlags = (1u << kFlagNames.size()) - 1;

// Dropped marks a record that stays in the vector but is not reported. Erasing it instead would
// invalidate the pointers pairRenamed holds.
enum Kind { Created = 0, Removed = 1, Modified = 2, Renamed = 3, Moved = 4, Dropped = 5 };

// One pending notification. The state on disk is sampled once, when the record is made, and
// secondPath counts only while hasSecondPath is set.
struct Record {
    int kind;
    int isDirectory;
    fs::path path;
    bool exists;
    fs::path secondPath;
    bool hasSecondPath = false;
};

// A status query that fails for any reason (a refused permission among them) counts as a missing item: the
// platform callback must never be left by an exception.
bool existsNow(const path& p) {
    boost::system::error_code error;
    return fs::exists(p, error) && !error;
}

bool isFolderNow(const path& p) {
    boost::system::error_code error;
    return fs::is_directory(p, error) && !error;
}

// The result points into the text, which must outlive it.
std::string_view fileNameOf(const std::string& text) {
    size_t slash = text.find_last_of('/');
    return slash == std::string::npos ? std::string_view(text) : std::string_view(text).substr(slash + 1);
}

// A lone "/" is kept, as removing it would leave an empty path.
path withoutTrailingSlash(const path& p) {
    std::string text = p.string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    return path(text);
}

// The event's own type flags win, then the state on disk. For an item that is gone and carries no
// type flag, only the reported path of a mapped folder is known to be a folder; anything else
// counts as a file.
bool decideIsDirectory(uint32_t flags, const path& mapped, const std::vector<std::pair<path, path>>& mapping) {
    if (flags & Flag::ItemIsFile) return false;
    if (flags & Flag::ItemIsDir) return true;
    path p = withoutTrailingSlash(mapped);
    if (existsNow(p)) return isFolderNow(p);
    for (const auto& pair : mapping)
        if (pair.second == p) return true;
    return false;
}

// Pairs old and new names of renamed items; false when the batch cannot be explained.
bool pairRenamed(std::vector<Record>& records) {
    // These point into the caller's vector, which must not grow while they are in use. A name that
    // exists now is taken as new, one that does not as old.
    std::vector<Record*> newNames, oldNames;
    for (Record& r : records) {
        if (r.kind != Renamed) continue;
        (r.exists ? newNames : oldNames).push_back(&r);
    }
    if (newNames.empty() && oldNames.empty()) return true;
    // New names without any old one: the items came from a place this batch does not show, so for
    // the listeners they are created. The opposite case below is a removal.
    if (oldNames.empty()) {
        for (Record* r : newNames) r->kind = Created;
        return true;
    }
    if (newNames.empty()) {
        for (Record* r : oldNames) r->kind = Removed;
        return true;
    }
    // One old and one new name in the same folder is a plain rename: "/a/x" and "/a/y" become one
    // record from x to y. The record of the new name is dropped so that the change is reported
    // once.
    if (newNames.size() == 1 && oldNames.size() == 1 &&
        newNames[0]->path.parent_path() == oldNames[0]->path.parent_path()) {
        oldNames[0]->secondPath = newNames[0]->path;
        oldNames[0]->hasSecondPath = true;
        newNames[0]->kind = Dropped;
        return true;
    }
    // All other cases are treated as moves that keep the file name, so each old name needs exactly
    // one new partner: old "/a/p" and "/a/q" with new "/b/q" and "/b/p" give two moves, whatever
    // their order.
    if (newNames.size() != oldNames.size()) return false;
    std::vector<std::string> newFileNames;
    for (const Record* r : newNames) newFileNames.push_back(r->path.filename().string());
    for (Record* old : oldNames) {
        const std::string oldFileName = old->path.filename().string();
        Record* match = nullptr;
        for (size_t i = 0; i < newNames.size(); ++i) {
            if (newNames[i]->kind == Dropped || newFileNames[i] != oldFileName) continue;
            if (match != nullptr) return false;  // the same name turns up twice: no way to tell which moved where
            match = newNames[i];
        }
        // Pairs found before this point stay Moved with their partner dropped, and they are still
        // reported although the batch as a whole fails.
        if (match == nullptr) return false;
        old->kind = Moved;
        old->secondPath = match->path;
        old->hasSecondPath = true;
        match->kind = Dropped;
    }
    return true;
}

std::string recordText(const Record& r) {
    const char* what = r.isDirectory ? "dir" : "file";
    switch (r.kind) {
        case Created: return fmt::format("{} '{}' created.", what, r.path.string());
        case Removed: return fmt::format("{} '{}' removed.", what, r.path.string());
        case Modified: return fmt::format("{} '{}' modified.", what, r.path.string());
        case Renamed: return fmt::format("{} '{}' renamed to '{}'.", what, r.path.string(), r.secondPath.string());
        case Moved: return fmt::format("{} '{}' moved to '{}'.", what, r.path.string(), r.secondPath.string());
        default: return {};
    }
}

// A Renamed record that gets here has its second path: pairRenamed has either set it or changed
// the kind, and handleEvents drops those left unpaired.
void notify(Listener* listener, const Record& r) {
    bool isDirectory = r.isDirectory != 0;
    switch (r.kind) {
        case Created: listener->fileCreated(r.path, isDirectory); break;
        case Removed: listener->fileRemoved(r.path, isDirectory); break;
        case Modified: listener->fileModified(r.path, isDirectory); break;
        case Renamed: listener->fileRenamed(r.path, r.secondPath, isDirectory); break;
        case Moved: listener->fileMoved(r.path, r.secondPath, isDirectory); break;
        default: break;
    }
}

}  // namespace

namespace detail {

// Bits without a name are left out, so the text can be empty for flags that are not 0. For 0x300
// it is "ItemCreated, ItemRemoved".
std::string flagText(uint32_t flags) {
    std::string text;
    for (size_t bit = 0; bit < kFlagNames.size(); ++bit) {
        if ((flags & (1u << bit)) == 0) continue;
        if (!text.empty()) text += ", ";
        text += kFlagNames[bit];
    }
    return text;
}

// Events carry real paths, while listeners get the path as it was linked: with the pair
// "/private/a" and "/a", "/private/a/x" becomes "/a/x". The first matching pair wins, so the order
// of the mapping matters when real folders are nested.
path mapBack(const std::string& eventPath, const std::vector<std::pair<path, path>>& mapping) {
    for (const auto& [real, link] : mapping) {
        const std::string& prefix = real.string();
        if (prefix.empty() || eventPath.compare(0, prefix.size(), prefix) != 0) continue;
        // Whole path elements only: the real folder "/a/pre" must not capture "/a/presets/x".
        bool wholeElement =
            eventPath.size() == prefix.size() || prefix.back() == '/' || eventPath[prefix.size()] == '/';
        if (!wholeElement) continue;
        path reported = link;
        for (const path& element : path(eventPath.substr(prefix.size())))
            if (element != "/" && !element.empty() && element != ".") reported /= element;
        return reported;
    }
    return path(eventPath);
}

}  // namespace detail

// Makes at most one record per event, then settles renames and duplicates over the whole batch,
// and only then calls the listeners. The order matters, since a rename arrives as separate events
// for the old and the new name.
void FSEventObserver::handleEvents(const std::vector<Platform::FSEvents::Event>& events) {
    std::vector<Record> records;
    bool inconclusive = false;

    for (size_t i = 0; i < events.size(); ++i) {
        const Platform::FSEvents::Event& event = events[i];
        if (fileNameOf(event.path) == ".DS_Store") continue;
        path mapped = detail::mapBack(event.path, mapping);
        uint32_t flags = event.flags;
        // Unknown bits are only logged; the known ones are still processed.
        if (flags & ~kNamedFlags)
            QV_FormattedLog::print("ERROR: flags {:#b} contain unmapped flags {:#x}", flags, flags & ~kNamedFlags);
        int isDirectory = decideIsDirectory(flags, mapped, mapping) ? 1 : 0;

        // One event can carry several changes to the same path. For a symbolic link that was both
        // created and removed, the state on disk decides which flag stays.
        const uint32_t createdAndRemoved = Flag::ItemCreated | Flag::ItemRemoved;
        if ((flags & Flag::ItemIsSymlink) && (flags & createdAndRemoved) == createdAndRemoved)
            flags &= existsNow(path(event.path)) ? ~Flag::ItemRemoved : ~Flag::ItemCreated;
        // Other items with both flags give no record and do not ask for a rescan.
        if ((flags & createdAndRemoved) == createdAndRemoved) continue;

        Record record{Created, isDirectory, mapped, existsNow(mapped)};
        // The order of these tests is a ranking, as several flags may be set: a file with
        // ItemCreated and ItemModified that holds 10 bytes gives one Created record, and
        // ItemRemoved outranks ItemRenamed.
        if ((flags & Flag::ItemCreated) && isDirectory) {
            record.kind = Created;
        } else if (flags & Flag::ItemCreated) {
            boost::system::error_code error;
            // The item may have vanished since the event; the error code turns that into a skipped
            // event instead of an exception.
            uintmax_t size = fs::file_size(mapped, error);
            if (error) {
                QV_FormattedLog::print("possible problem observing '{}': error accessing file size - '{}'.",
                                       mapped.string(), error.message());
                continue;
            }
            // A new file is reported as created only if it already holds bytes.
            if (size == 0) {
                if (flags & Flag::ItemModified)
                    QV_FormattedLog::print("possible problem observing '{}': file created and modified.",
                                           mapped.string());
                continue;
            }
            record.kind = Created;
        } else if (flags & Flag::ItemCloned) {
            record.kind = Created;
        } else if (flags & Flag::ItemRemoved) {
            record.kind = Removed;
        } else if (flags & Flag::ItemModified) {
            record.kind = Modified;
        } else if (flags & Flag::ItemRenamed) {
            record.kind = Renamed;
        } else if ((flags & (Flag::ItemFinderInfoMod | Flag::ItemXattrMod)) == 0) {
            // Reached with none of the handled flags, for example with ItemChangeOwner alone.
            // Changes to Finder info or extended attributes are ignored quietly, but here the
            // listeners are asked to rescan.
            QV_FormattedLog::print("unprocessed fs event #{}:'{}' - {} ({:#x})", i, mapped.string(),
                                   detail::flagText(flags), event.id);
            inconclusive = true;
            continue;
        } else {
            continue;
        }
        records.push_back(std::move(record));
    }
    // An inconclusive batch goes on even without records, because endFileEvents has to deliver the
    // request for a rescan.
    if (!inconclusive && records.empty()) return;

    // Gathered before pairRenamed runs, so a new name that it turns into Created is not in this
    // set and keeps its Modified record.
    std::unordered_set<std::string> createdPaths;
    bool anyModified = false;
    for (const Record& r : records) {
        if (r.kind == Created) createdPaths.insert(r.path.string());
        anyModified = anyModified || r.kind == Modified;
    }
    if (!pairRenamed(records)) {
        QV_FormattedLog::print("ERROR: Can not process fs events. Non conclusive or unknown operation. Need rescan!");
        inconclusive = true;
        // An unpaired name has no partner to report it with; the rescan the listeners are asked for covers it.
        for (Record& r : records)
            if (r.kind == Renamed && !r.hasSecondPath) r.kind = Dropped;
    }
    // A path both created and modified in this batch is reported as created only, whichever event
    // came first.
    if (!createdPaths.empty() && anyModified)
        for (Record& r : records)
            if (r.kind == Modified && createdPaths.count(r.path.string())) r.kind = Dropped;

    // A listener may add or remove listeners while it is called: the batch goes to the listeners registered
    // now, skipping any that has been removed in the meantime (it may be gone already).
    const std::vector<Listener*> current = listeners;
    // Compares addresses without touching the listener, so it also works for one that has been
    // destroyed.
    auto registered = [this](Listener* l) {
        return std::find(listeners.begin(), listeners.end(), l) != listeners.end();
    };
    for (Listener* listener : current)
        if (registered(listener)) listener->beginFileEvents();
    for (const Record& r : records) {
        if (r.kind == Dropped) continue;
        for (Listener* listener : current) {
            if (!registered(listener)) continue;
            // An exception from one listener is logged, and the others still get this record and
            // the ones after it.
            try {
                notify(listener, r);
            } catch (const std::exception& e) {
                QV_FormattedLog::print("ERROR: Caught exception while handling file event [{}]: {}", recordText(r),
                                       e.what());
            }
        }
    }
    for (Listener* listener : current)
        if (registered(listener)) listener->endFileEvents(inconclusive);
}

}  // namespace QV_FilesystemObserver
