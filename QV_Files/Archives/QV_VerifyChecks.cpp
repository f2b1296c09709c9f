// The product-folder rule and the cross-checks of a verified sound set, and the log files of a verify run.
#include "QV_Files/Archives/QV_VerifyChecks.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <cstdio>

#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Archives/QV_VerifyThreadContext.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Preset names come without their extension, so a dot that remains belongs to the name:
// "Bass/Mk.2" gives "Mk.2".
std::string fileNameOf(const std::string& presetName) { return fs::path(presetName).filename().string(); }

// A product that is absent and one whose set is empty both give null, so callers need a single
// test for "has content of this kind". The pointer leads into `sets` and is good only as long as
// that map is unchanged.
const std::set<std::string>* namesOf(const ProductPresets& sets, const std::string& product) {
    auto found = sets.find(product);
    return found == sets.end() || found->second.empty() ? nullptr : &found->second;
}

// Uniqueness is judged across the folders of one product: "Bass/Deep" and "Pads/Deep" are two
// entries of the set, but both count for "Deep", which gives one problem saying it appears 2
// times.
void checkUniqueFileNames(VerifyResult& result, const std::set<std::string>& presets) {
    std::map<std::string, size_t> counts;
    for (const std::string& preset : presets) ++counts[fileNameOf(preset)];
    for (const auto& [fileName, count] : counts)
        if (count > 1)
            result.problems.push_back(
                fmt::format("preset name '{}' is not unique, appears {} times.", fileName, count));
}

// Presets and NKS presets are matched by file name alone, so the two may lie in different
// subfolders. Each NKS preset can serve one preset only: with two presets named "Deep" and one NKS
// "Deep", the second preset is reported as having no counterpart.
void pairPresetsWithNks(VerifyResult& result, const std::set<std::string>& presets,
                        const std::set<std::string>& nksPresets) {
    // A multimap, since several NKS presets may share a file name. The values point into
    // `nksPresets`, which is not modified here, and keep the full name for the message.
    std::multimap<std::string, const std::string*> unpaired;
    for (const std::string& nks : nksPresets) unpaired.emplace(fileNameOf(nks), &nks);
    for (const std::string& preset : presets) {
        auto match = unpaired.find(fileNameOf(preset));
        if (match == unpaired.end())
            result.problems.push_back(fmt::format("preset '{}' has no NKS preset counterpart", preset));
        else
            unpaired.erase(match);
    }
    for (const auto& [fileName, nks] : unpaired)
        result.problems.push_back(fmt::format("NKS preset '{}' has no preset counterpart", *nks));
}

// Unlike the pairing above, this compares the whole name including subfolders, so a preview must
// lie in the same place below its product folder as its NKS preset.
void pairNksWithPreviews(VerifyResult& result, const std::set<std::string>& nksPresets,
                         const std::set<std::string>& previews) {
    std::set<std::string> leftOver = previews;
    for (const std::string& nks : nksPresets)
        if (leftOver.erase(nks) == 0)
            result.problems.push_back(fmt::format("NKS preset '{}' has no NKS preview", nks));
    for (const std::string& preview : leftOver)
        result.problems.push_back(fmt::format("NKS preview '{}' has no NKS preset counterpart", preview));
}

}  // namespace

// For "Presets/ProdA/Bass/Deep.x" the product is the second component, "ProdA". Content that is
// not factory content must lie at least one folder deeper than the product: "Presets/ProdA/Deep.x"
// has the parent "ProdA", which is a sub product, and is refused. Callers must stop when this
// returns true, as `product` may then be unset or unsupported.
bool checkProductFolder(const std::vector<std::string>& subProducts, const std::string& entryName,
                        VerifyResult& result, const std::string& topFolder, std::string& product, bool factory) {
    const fs::path entry(entryName);
    if (!factory) {
        const fs::path parent = entry.parent_path();
        if (parent == fs::path(topFolder) || contains(subProducts, parent.filename().string())) {
            result.problems.push_back(fmt::format("'{}' requires a subfolder.", entryName));
            return true;
        }
    }
    auto component = entry.begin();
    if (component != entry.end()) ++component;
    // An entry with a single component leaves the product empty, and the list lookup below then
    // decides about it.
    product = component != entry.end() ? component->string() : std::string();
    if (!contains(subProducts, product)) {
        result.problems.push_back(fmt::format("in path '{}' product '{}' not supported.", entryName, product));
        return true;
    }
    return false;
}

void checkNksPreviews(VerifyResult& result, const ProductPresets& presets, const ProductPresets& nksPresets,
                      const ProductPresets& nksPreviews, const std::vector<std::string>& subProducts) {
    auto countNonEmpty = [](const ProductPresets& sets) {
        return std::count_if(sets.begin(), sets.end(), [](const auto& entry) { return !entry.second.empty(); });
    };
    // Previews are optional as a whole: when no product has them nothing is reported here. Once
    // one product has some, the others with NKS presets are expected to have them too.
    const auto withPreviews = countNonEmpty(nksPreviews);
    if (withPreviews > 0 && withPreviews != countNonEmpty(nksPresets)) {
        std::vector<std::string> missing;
        for (const auto& [product, names] : nksPresets)
            if (!names.empty() && !namesOf(nksPreviews, product)) missing.push_back(product);
        if (missing.size() == 1)
            result.problems.push_back(fmt::format("product {} has no NKS previews", missing.front()));
        else if (missing.size() > 1)
            result.problems.push_back(fmt::format("products {} have no NKS previews", fmt::join(missing, ", ")));
    }
    for (const std::string& product : subProducts) {
        const std::set<std::string>* productPresets = namesOf(presets, product);
        const std::set<std::string>* productNks = namesOf(nksPresets, product);
        const std::set<std::string>* productPreviews = namesOf(nksPreviews, product);
        if (productPresets) {
            checkUniqueFileNames(result, *productPresets);
            // A product without NKS presets is accepted, so presets are paired only when there is
            // at least one. Previews without NKS presets are a problem of their own.
            if (productNks)
                pairPresetsWithNks(result, *productPresets, *productNks);
            else if (productPreviews)
                result.problems.push_back(fmt::format(
                    "Archive contains vost presets and NKS previews for product {}, but no NKS presets", product));
        }
        if (productNks && productPreviews) pairNksWithPreviews(result, *productNks, *productPreviews);
    }
}

bool isNksPreviewArchive(const Reader& reader, const std::string& productName) {
    static const std::string kSuffix = "_NKS_Previews.zip";
    const std::string fileName = reader.getPath().filename().string();
    if (fileName.size() < kSuffix.size() || fileName.compare(fileName.size() - kSuffix.size(), kSuffix.size(),
                                                             kSuffix) != 0)
        return false;
    if (fileName.substr(0, fileName.size() - kSuffix.size()) != productName) return false;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. An archive without entries passes it.
    return std::all_of(reader.getEntries().begin(), reader.getEntries().end(),
                       [](const Entry& entry) { return entry.name.rfind(".previews", 0) == 0; });
}

std::string formatVerifyReport(const VerifyResult& result) {
    std::string text;
    if (result.problems.empty()) {
        text = fmt::format("verify for path {} passed.", result.path.string());
    } else {
        text = fmt::format("verify for path {} reported {} problem(s):{}{}", result.path.string(),
                           result.problems.size(), "\n", "\n");
        for (const std::string& problem : result.problems) text += problem + "\n";
    }
    text += "\n\nmanifest:\n\n";
    for (const std::string& line : result.manifest) text += line + "\n";
    return text;
}

std::string verifyLogPath(const VerifyResult& result) {
    std::string path = result.path.string();
    // A folder path may end in a slash. Without this step "/a/Set/" would put the log inside the
    // folder as a hidden file; with it the log becomes "/a/Set.krl-soundset-log.txt" beside it.
    if (!path.empty() && path.back() == '/') path.pop_back();
    return path + ".krl-soundset-log.txt";
}

void VerifyThreadContext::finalize() {
    for (const VerifyResult& result : results) {
        const std::string report = formatVerifyReport(result);
        const std::string logPath = verifyLogPath(result);
        // An existing log is replaced. When the file cannot be opened, the report goes to stderr
        // instead and the remaining results are still written.
        std::FILE* file = std::fopen(logPath.c_str(), "w+b");
        if (!file) {
            std::fputs(report.c_str(), stderr);
            continue;
        }
        std::fwrite(report.data(), 1, report.size(), file);
        std::fclose(file);
        // Opened only after fclose, so that the whole report is on disk by then.
        if (!result.problems.empty() || verifyOnly == 1) QV_FilesystemSupport::openInWorkspace(logPath);
    }
}

}  // namespace QV_FileArchive
