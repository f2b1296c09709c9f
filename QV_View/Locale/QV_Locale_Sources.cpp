// Building locale archives from the developer's sources. Every problem becomes a line of the error list and the
// work goes on; nothing is raised to the caller.
#include <boost/filesystem/operations.hpp>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <set>
#include <map>
#include <optional>
#include <vector>
#include <string>
#include <memory>

#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "QV_View/Locale/QV_LocaleImpl.h"
#include "QV_View/Objects/QV_GuiObjectHost.h"

namespace fs = boost::filesystem;
using json = nlohmann::json;

using QV_Locale_Private::textOf;

namespace {

constexpr int kConfigRevision = 20354;
// Kept views are written out and released once this many are held.
constexpr size_t kViewsPerCommit = 100;

// Indents by four spaces and keeps non-ASCII text as UTF-8 instead of escaping it.
std::string dumped(const json& value) { return value.dump(4, ' ', false); }

bool isPlatformStringFile(const std::string& name) {
    return name == "strings_mac.json" || name == "strings_linux.json" || name == "strings_win.json";
}

// Checks only the length and the underscore: "en" and "en_US" pass, "eng" and "en-US" do not.
bool isConformingLocaleName(const std::string& name) {
    if (name.size() == 2) return true;
    return name.size() == 5 && name[2] == '_';
}

template <typename... Args>
void report(std::vector<std::string>& errors, fmt::format_string<Args...> format, Args&&... args) {
    errors.push_back(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace

std::string joinLocaleErrors(const std::vector<std::string>& errors) {
    std::string joined;
    for (const std::string& error : errors) joined += fmt::format("ERROR: {}\n", error);
    return joined;
}

// A dot counts at any depth, so "a/.git/x" is excluded, while "__MACOSX" counts only in front:
// "strings/__MACOSX/x" stays.
bool isExcludedSourceEntry(const fs::path& path) {
    for (const fs::path& component : path) {
        const std::string text = component.string();
        if (!text.empty() && text[0] == '.') return true;
    }
    return !path.empty() && *path.begin() == "__MACOSX";
}

// Compares keys in both directions and never the texts. With reference keys a and b and result
// keys b and c, it reports a as missing and c as unknown. The conversion to a map throws when the
// result is not an object of strings; createLocaleFiles calls this inside its try blocks for that
// reason.
void compareWithReference(const std::string& localeName, const fs::path& fileName, const json& result,
                          std::vector<std::string>& errors, const QV_Locale_Private::Reference& reference) {
    const std::string name = fileName.generic_string();
    auto file = reference.files.find(name);
    if (file == reference.files.end()) {
        report(errors, "Locale '{}' file '{}' no longer exists in reference locale.", localeName, name);
        return;
    }
    const auto strings = result.get<std::map<std::string, std::string>>();
    for (const auto& entry : file->second)
        if (strings.count(entry.first) == 0)
            report(errors, "Locale '{}' file '{}' is missing key '{}'.", localeName, name, entry.first);
    for (const auto& entry : strings)
        if (file->second.count(entry.first) == 0)
            report(errors, "Locale '{}' file '{}' has key '{}'that is not in reference locale.", localeName, name,
                   entry.first);
}

bool QV_Locale::Impl::scanLocaleSources(QV_GuiObjectHost* owner, std::vector<std::string>& errors) {
    std::optional<fs::path> desktop;
    QV_getProductDirectory(desktop, 11, 0, nullptr, 0);
    if (!desktop) {
        errors.push_back("Can't access desktop dir.");
        return false;
    }
    // Cleared first, so that development mode ends once the source folder is gone. A missing
    // folder is the normal case for a user and adds no error.
    developmentMode = 0;
    const fs::path root = *desktop / "Locale_Source";
    boost::system::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and goes on to be resolved instead of being passed over silently.
    if (!fs::exists(fs::symlink_status(root, error))) return false;

    bool wasLink = false;
    bool isDirectory = false;
    std::optional<fs::path> resolved = QV_FilesystemSupport::resolveSystemLink(root, &wasLink, &isDirectory);
    if (!resolved) {
        report(errors, "Can't resolve system link '{}'.", root.string());
        return false;
    }
    if (!fs::is_directory(*resolved, error)) {
        report(errors, "Location '{}' is not a directory.", resolved->string());
        return false;
    }

    // From here on look-ups rescan and reread, even if this scan fails further down.
    developmentMode = 1;
    std::optional<fs::path> localeFolder;
    QV_getProductDirectory(localeFolder, 24, 1, owner ? owner->getProcessDescription() : nullptr, 0);
    if (!localeFolder) {
        errors.push_back("Can't access locale dir.");
        return false;
    }

    QV_Locale_Private::Reference reference;
    // The first conforming folder becomes the reference, so which locale that is depends on the
    // order in which the file system lists them.
    for (fs::directory_iterator entry(*resolved, error), end; !error && entry != end; entry.increment(error)) {
        if (!fs::is_directory(entry->status())) continue;
        const std::string name = entry->path().filename().string();
        // Names starting with a dot or an underscore are skipped without a report, which lets a
        // developer park a folder here.
        if (!name.empty() && (name[0] == '.' || name[0] == '_')) continue;
        if (!isConformingLocaleName(name)) {
            report(errors, "Name of locale directory '{}' does not conform to locale name format.", name);
            continue;
        }
        createLocaleFiles(entry->path(), *localeFolder, errors, reference);
        // Only the reference build fills these files, so this can stop the scan only right after
        // the first locale. Without reference keys there is nothing to check the other locales
        // against.
        if (reference.files.empty()) {
            report(errors, "Reference Locale '{}' strings are empty.", reference.name);
            return false;
        }
    }
    return true;
}

bool QV_Locale::Impl::createLocaleFiles(const fs::path& source, const fs::path& localeFolder,
                                        std::vector<std::string>& errors, QV_Locale_Private::Reference& reference) {
    const std::string localeName = source.filename().string();
    const bool referenceBuild = !reference.isSet;
    // Claimed before anything can fail, so a reference that cannot be read does not pass its role
    // on to the next locale; the scan stops on the empty files instead.
    if (referenceBuild) {
        reference.isSet = true;
        reference.name = localeName;
    }

    std::unique_ptr<QV_FileArchive::Reader> reader = QV_FileArchive::createReader(source);
    if (!reader) {
        report(errors, "Can't create reader for locale '{}'.", source.string());
        return false;
    }
    // The folder reader hands over full paths: only the part inside the source may decide, or a dotted folder
    // above the desktop would leave every file out.
    auto excluded = [&source](const fs::path& path) {
        const fs::path inside = path.lexically_relative(source);
        return isExcludedSourceEntry(inside.empty() ? path : inside);
    };
    if (!reader->load(source, QV_FileArchive::Reader::Archive, excluded)) {
        report(errors, "Error while loading locale '{}'.", source.string());
        return false;
    }

    const fs::path target = localeFolder / (localeName + ".krl-locale");
    const std::string targetText = target.string();
    boost::system::error_code error;
    // The old archive is moved away only after the source has loaded, so a source that cannot be
    // read leaves the previous archive in place.
    if (fs::exists(fs::symlink_status(target, error))) QV_FilesystemSupport::moveToTrash(target, std::nullopt);

    // Declared before the writer: the writer reads the views when it writes the archive out.
    std::vector<std::unique_ptr<QV_FileView::Buffer>> kept;
    std::unique_ptr<QV_FileArchive::Writer> writer = makeWriter();
    if (!writer) {
        report(errors, "Could not create writer '{}'.", targetText);
        return false;
    }
    if (!writer->create(target)) {
        report(errors, "Could not create file for writer '{}'.", targetText);
        return false;
    }

    // Holds the keys of all string files parsed so far in this build, so duplicates are found
    // across files and not just within one.
    std::set<std::string> keysSeen;
    json merged;
    std::string currentFile;
    size_t expectedCount = 0;
    std::string expectedFile;
    bool configFound = false;

    // Drops every key met before in this build, at any depth: the earlier text wins.
    const json::parser_callback_t dropDuplicates = [&](int, json::parse_event_t event, json& parsed) {
        if (event != json::parse_event_t::key) return true;
        const std::string key = parsed.get<std::string>();
        // If "strings/a.json" and "strings/b.json" both hold "Open", the second insert fails: the
        // key is reported against the second file, and returning false makes the parser discard it
        // with its value.
        if (keysSeen.insert(key).second) return true;
        report(errors, "File '{}' has duplicate key '{}'.", currentFile, key);
        return false;
    };
    auto parseStringFile = [&](const QV_FileView::Buffer& content, const std::string& name) {
        // Set before parsing, because the duplicate callback names this file in its report.
        currentFile = name;
        // Comments are allowed in string sources. The archive gets the re-dumped JSON, which has
        // none, so the strict parse in readStrings accepts it.
        return json::parse(textOf(content), dropDuplicates, true, true);
    };
    auto recordOrCompare = [&](const std::string& name, const json& result) {
        if (referenceBuild) reference.files[name] = result.get<std::map<std::string, std::string>>();
        else compareWithReference(localeName, name, result, errors, reference);
    };
    auto addKept = [&](const std::string& name, std::unique_ptr<QV_FileView::Buffer> view) {
        // Held through pointers so that each view keeps its address when the vector grows; the
        // writer is given a reference to the view itself.
        kept.push_back(std::move(view));
        return writer->addFile(name, *kept.back(), false);
    };
    auto addText = [&](const std::string& name, std::string text) {
        return addKept(name, std::make_unique<QV_FileView::String>(std::move(text)));
    };
    auto reportParseFailure = [&](const std::string& name, const std::exception& e) {
        report(errors, "Could not parse string file '{}' in archive '{}' error '{}'.", name, targetText, e.what());
    };

    // First pass: the files directly inside "strings" are merged into one "strings.json". It has
    // to finish before the second pass, which measures the platform files against the keys
    // collected here.
    for (const QV_FileArchive::Entry& entry : reader->getEntries()) {
        if (fs::path(entry.name).parent_path() != "strings") continue;
        std::optional<QV_FileView::Buffer> content = reader->loadFile(entry.name);
        // A folder reads as nothing; inside "strings" it is taken for a string file without text, and reported.
        if (!content && entry.size == 0) content.emplace();
        // An entry that has a size but cannot be read is passed over here and reported in the
        // second pass.
        if (!content) continue;
        try {
            json result = parseStringFile(*content, entry.name);
            // Done before the merge: if the conversion to a key-to-text map throws, the file adds
            // nothing to the merged table.
            recordOrCompare(entry.name, result);
            if (result.is_object()) merged.merge_patch(result);
            else report(errors, "String file '{}' in archive '{}' should contain json object.", entry.name, targetText);
        } catch (const std::exception& e) {
            reportParseFailure(entry.name, e);
        }
    }
    if (!addText("strings.json", dumped(merged)))
        report(errors, "Could not write file '{}' to archive '{}'.", "strings.json", targetText);

    for (const QV_FileArchive::Entry& entry : reader->getEntries()) {
        // Entries of size 0 are not copied. An empty "config.json" therefore counts as missing at
        // the end.
        if (entry.size == 0) continue;
        std::optional<QV_FileView::Buffer> content = reader->loadFile(entry.name);
        if (!content) {
            report(errors, "Could not get file '{}' in archive '{}'.", entry.name, targetText);
            continue;
        }
        // Has no value while nothing was handed to the writer, as after a parse failure that is
        // already reported; false means that the write itself failed.
        std::optional<bool> added;
        if (entry.name == "config.json") {
            try {
                json config = json::parse(textOf(*content), nullptr, true, false);
                // Overwrites any revision the source carries. It throws if the config is an array
                // or a plain value, so configFound is set only after it.
                config["revision"] = kConfigRevision;
                configFound = true;
                added = addText(entry.name, dumped(config));
            } catch (const std::exception& e) {
                report(errors, "Could not parse config file '{}' to archive '{}' error '{}'.", entry.name, targetText,
                       e.what());
            }
        } else if (fs::path(entry.name).parent_path() == "strings" || entry.name == "strings.json") {
            // These texts are already in the merged file; copying a source's own "strings.json"
            // would add a second entry under that name.
            continue;
        } else if (isPlatformStringFile(entry.name)) {
            // Each platform file is checked against the common files alone, not against the other platforms.
            const size_t keysBefore = keysSeen.size();
            std::set<std::string> commonKeys = keysSeen;
            try {
                json result = parseStringFile(*content, entry.name);
                // Counts only keys the common files lack, since repeated ones are dropped: with 40
                // common keys and 43 afterwards, the count is 3.
                const size_t count = keysSeen.size() - keysBefore;
                // Each file is held to the count of the first one, with 0 standing for none
                // measured yet. With counts 3, 3 and 4, the third is reported against the second
                // file's name.
                if (expectedCount == 0) {
                    expectedCount = count;
                    expectedFile = entry.name;
                } else if (expectedCount == count) {
                    expectedFile = entry.name;
                } else {
                    report(errors, "Number of keys in '{}' count {} and '{}' count {} differ.", expectedFile,
                           expectedCount, entry.name, count);
                }
                // If this throws, the file is reported as a parse failure and is not written to
                // the archive.
                recordOrCompare(entry.name, result);
                added = addText(entry.name, dumped(result));
            } catch (const std::exception& e) {
                reportParseFailure(entry.name, e);
            }
            // Outside the try block, so the common keys are restored after a failed parse too and
            // the next platform file starts from the same set.
            keysSeen = std::move(commonKeys);
        } else {
            added = addKept(entry.name, std::make_unique<QV_FileView::Buffer>(std::move(*content)));
        }
        if (!added) continue;
        if (!*added) report(errors, "Could not write file '{}' to archive '{}'.", entry.name, targetText);
        // The merged "strings.json" already takes one place, so the first commit comes after 99
        // more views. The commit must precede the clear, because the writer still refers to the
        // views until they are written out.
        if (kept.size() >= kViewsPerCommit) {
            writer->commit();
            kept.clear();
        }
    }

    // Also reached when a config was present but could not be parsed.
    if (!configFound) {
        report(errors, "locale source '{}' has no '{}' file.", localeName, "config.json");
        // Closed before the removal, so that the writer is finished with the file. The previous
        // archive has already been moved to the trash, so this locale is left without one, and the
        // scan goes on to the next folder.
        writer->close();
        fs::remove(target, error);
        return false;
    }
    // Writes what was added since the last commit, so the views in kept must still exist here.
    writer->close();
    // True means that the archive was completed; the error list may still hold problems with
    // single files.
    return true;
}
