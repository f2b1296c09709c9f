/*
 * Works out what installing an archive would do to the disk, without changing an installed file.
 * makeInstallPlan walks the reader's entries, drops refused and filtered names, lets mapEntry turn
 * a remaining name into a folder and a path below it, and compares that target with what is there.
 * The sub product names come from the reader's user data, so they have to be stored before
 * planning. The exists and identical flags hold the state at planning time; executeInstallPlan
 * relies on them and does not compare again.
 */
#include "QV_Files/Archives/QV_InstallPlan.h"

#include <boost/filesystem/operations.hpp>

#include "QV_Files/Archives/QV_ArchiveNotes.h"
#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive {
namespace {

// Yields an empty path when from is at or past the end, as for an entry name that ends at its sub
// product folder.
fs::path joinComponents(const std::vector<std::string>& components, size_t from) {
    fs::path joined;
    for (size_t i = from; i < components.size(); ++i) joined /= components[i];
    return joined;
}

// Folds the letters A to Z alone, whatever the locale: "Bass" equals "BASS", while the bytes of an
// accented letter must match exactly.
bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string extensionOf(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

// The files of the folder reader are mapped for the same sum, so both sides agree.
uint32_t installedFileCrc(const fs::path& target) {
    // The CRC-32 of no bytes is 0, so an empty file gets its sum without being mapped.
    if (fs::is_regular_file(target) && fs::file_size(target) == 0) return 0;
    return QV_FileView::FileMap(target.string()).crc32();
}

}  // namespace

bool isSkippedName(const fs::path& entryPath) {
    const std::string name = entryPath.generic_string();
    const std::vector<std::string> components = entryComponents(name);
    // Case-sensitive and applied to the last component: "Presets/a.json" is skipped here,
    // "Presets/a.JSON" is not.
    if (!components.empty() && extensionOf(components.back()) == ".json") return true;
    for (const std::string& component : components)
        if (component.front() == '.') return true;
    return !components.empty() && components.front() == "__MACOSX";
}

std::optional<std::pair<fs::path, fs::path>> mapEntry(const FolderMap& folderMap, const fs::path& entryPath,
                                                      const std::vector<std::string>& subProducts, bool installNks) {
    const std::vector<std::string> components = entryComponents(entryPath.generic_string());
    if (components.empty()) return std::nullopt;
    const std::string& first = components[0];
    const std::string second = components.size() > 1 ? components[1] : std::string();
    if (!installNks && (first == "NKS Presets" || first == "NKS Previews")) return std::nullopt;
    const FolderMapEntry* mapped = folderMap.find(first, second);
    if (!mapped) return std::nullopt;

    fs::path relative;
    if (mapped->scope == FolderMapScope::PerSubProduct || mapped->scope == FolderMapScope::Previews) {
        if (components.size() == 1) return std::nullopt;
        // The component count stands for "not found" and lets the outer loop end at the first
        // match. With the sub product "Foo", "Presets/foo/Bass/a.x" matches at index 1, so the
        // path below the install folder becomes "Bass/a.x".
        size_t subProductAt = components.size();
        for (size_t i = 0; i < components.size() && subProductAt == components.size(); ++i)
            for (const std::string& subProduct : subProducts)
                if (equalsIgnoringAsciiCase(components[i], subProduct)) {
                    subProductAt = i;
                    break;
                }
        if (subProductAt == components.size()) {
            QV_FormattedLog::print("ERROR[map]: no subproduct for path {}", entryPath.generic_string());
            return std::nullopt;
        }
        relative = joinComponents(components, subProductAt + 1);
    } else {
        relative = joinComponents(components, 1);
    }
    // Previews go into a ".previews" folder beside their sounds: "Bass/a.ogg" becomes
    // "Bass/.previews/a.ogg". A name without that extension is taken as a folder, so "Bass"
    // becomes "Bass/.previews".
    if (mapped->scope == FolderMapScope::Previews) {
        if (extensionOf(relative.filename().string()) == ".ogg")
            relative = relative.parent_path() / ".previews" / relative.filename();
        else
            relative /= ".previews";
    }
    return std::make_pair(mapped->folder, relative);
}

InstallPlan makeInstallPlan(Reader& reader, Verbose verbose, const FolderMap& folderMap, uint64_t lastInstallStart,
                            uint64_t lastInstallEnd, std::set<std::string>& moduleSet, bool installNks) {
    const ArchiveNotes note(verbose);
    // Without sub products nothing per sub product is installed; the shared folders still are.
    std::vector<std::string> subProducts;
    if (reader.hasUserData("sub_product")) subProducts = reader.getUserDataAs<std::vector<std::string>>("sub_product");
    InstallPlan plan;
    for (const Entry& entry : reader.getEntries()) {
        // Runs before the name filters, so a refused name is recorded even if a filter would have
        // dropped it.
        if (!isSafeEntryName(entry.name)) {
            QV_FormattedLog::print("ERROR: refusing archive entry '{}', its name leads outside the install folder.",
                                   entry.name);
            plan.refusedEntries.push_back(entry.name);
            continue;
        }
        if (isSkippedName(entry.name)) {
            note("note: skipping {} by name filter.", entry.name);
            continue;
        }
        const std::string extension = extensionOf(fs::path(entry.name).filename().string());
        if (extension == ".plist" || extension == ".xml") continue;
        std::optional<std::pair<fs::path, fs::path>> mapped = mapEntry(folderMap, entry.name, subProducts, installNks);
        if (!mapped) continue;
        const std::vector<std::string> components = entryComponents(entry.name);
        // Collected before the target is examined, so a module whose files are all identical is
        // still reported; "Modules/Foo/a" adds "Foo".
        if (components.size() > 1 && components[0] == "Modules") moduleSet.insert(components[1]);

        InstallPlan::Item item{entry.name, mapped->first, mapped->second, entry.size == 0, false, false};
        const fs::path target = item.folder / item.relativePath;
        if (item.isDirectory) {
            if (fs::exists(target)) {
                note("nothing to do for {} - directory already exists.", target.string());
                continue;
            }
            note("marking directory {} for creation.", target.string());
            plan.items.push_back(std::move(item));
            continue;
        }
        const char* suffix = ".";
        if (!fs::exists(target)) {
            ++plan.writeCount;
        } else {
            item.exists = true;
            const uint64_t modified = uint64_t(fs::last_write_time(target));
            // The window test comes first because the checksum has to read the whole installed
            // file. With a window of 100 to 200, a file modified at 150 passes at once and one
            // modified at 250 passes if the sums match; if the entry has no checksum, it counts as
            // modified.
            item.identical = (modified >= lastInstallStart && modified <= lastInstallEnd) ||
                             (entry.crc && *entry.crc == installedFileCrc(target));
            if (item.identical) {
                suffix = ", file already exists, but is identical.";
            } else {
                ++plan.modifiedCount;
                ++plan.writeCount;
                suffix = ", file already exists.";
            }
        }
        note("marking file {} to install{}", target.string(), suffix);
        // Identical files stay in the plan uncounted, so execution can report them. Three missing,
        // two changed and five identical files give ten items, a writeCount of 5 and a
        // modifiedCount of 2.
        plan.items.push_back(std::move(item));
    }
    return plan;
}

}  // namespace QV_FileArchive
