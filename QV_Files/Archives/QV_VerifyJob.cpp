// The verify job: every entry of a sound set is held against the layout rules, the configuration is checked,
// and presets, NKS presets and NKS previews are cross-checked per product. When every path passed, the same
// thread packs the folders.
#include <boost/algorithm/string/trim.hpp>
#include <boost/filesystem/path.hpp>

#include <cstdio>
#include <exception>

#include "QV_Files/Archives/QV_ArchiveJobSupport.h"
#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "QV_Files/Formats/QV_FileKind.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "QV_Files/Tags/QV_MetaDataDelegate.h"
#include "QV_Files/Formats/QV_ModuleTypeNames.h"
#include "QV_Files/Archives/QV_SoundsetConfig.h"
#include "QV_Files/Archives/QV_VerifyChecks.h"
#include "VoxarumFrame/Product/QV_PluginDefinition.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive {
namespace {

std::string trimmed(const std::string& text) { return boost::algorithm::trim_copy(text); }

// The path below the top folder and the product folder, without its last `extensions` extensions.
std::string presetNameOf(const std::vector<std::string>& components, int extensions) {
    // The components {"Presets", "ProdA", "Bass", "Deep.x"} give "Bass/Deep". With two extensions
    // "Deep.nksf.ogg" first becomes "Deep.nksf" and then "Deep", so a preview gets the same name
    // as its NKS preset and the two can be compared.
    fs::path name;
    for (size_t i = 2; i < components.size(); ++i) name /= components[i];
    fs::path stripped = name.parent_path() / name.stem();
    if (extensions > 1) stripped = stripped.parent_path() / stripped.stem();
    return stripped.generic_string();
}

// The result also serves as an index into the two-element arrays of PathVerifier, so it has to be
// exactly 0 or 1.
bool isEffectProduct(const QV_PluginDefinition& definition) { return definition.isEffect != 0; }

// What one verified path collects: the product sets by kind and what its checks need.
struct PathVerifier {
    // The reader, result and context are only borrowed; verifyPath keeps them alive while the
    // verifier works.
    Reader& reader;
    VerifyResult& result;
    const VerifyThreadContext& context;
    // Filled by verifyPath after construction. It stays empty when the configuration has no such
    // key, and then no product folder is accepted.
    std::vector<std::string> subProducts;
    bool factory = false;
    bool isFolder = false;
    std::string title;
    ProductPresets presets[2];  // instrument, effect
    ProductPresets nksPresets[2];
    ProductPresets nksPreviews[2];

    void problem(std::string text) { result.problems.push_back(std::move(text)); }
    void note(std::string text) { result.manifest.push_back(std::move(text)); }

    // Looks at the stem because trimming the whole name misses a blank before the extension: "Deep
    // .x" has nothing to trim at its ends, but its stem "Deep " does. The callers go on after a
    // false, so one file can yield further problems.
    bool stemTrimmed(const char* what, const fs::path& file) {
        const std::string stem = file.stem().string();
        if (stem == trimmed(stem)) return true;
        problem(fmt::format("{} '{}' is not trimmed. Should be '{}{}'", what, file.filename().string(), trimmed(stem),
                            file.extension().string()));
        return false;
    }

    // Sends one entry to the check for its top folder. The checks for presets, NKS presets and
    // previews also fill the product sets, so all entries have to pass through here before
    // crossCheck runs.
    void checkEntry(const Entry& entry) {
        const std::string& name = entry.name;
        // An entry of size 0 is taken for a folder and gets no check beyond the trimming of its
        // name.
        const bool folder = entry.size == 0;
        if (name != trimmed(name))
            problem(fmt::format("{} '{}' is not trimmed. Should be '{}'", folder ? "directory name" : "file name", name,
                                trimmed(name)));
        const fs::path path(name);
        // The configuration has its own check in verifyPath. A .DS_Store is tolerated while the
        // set is still a folder, but in a packed archive it goes on to the checks below.
        if (folder || name == "config.json" || (isFolder && path.filename() == ".DS_Store")) return;
        const std::vector<std::string> components = entryComponents(name);
        // A name like "/" has no component at all; one outside the archive's root could never be unpacked.
        if (components.empty() || !isSafeEntryName(name))
            return problem(fmt::format("'{}' unsafe or unrecognised entry name", name));
        // There is at least one component here, since the test above returned for an empty list.
        const std::string& top = components.front();
        if (top == "Presets" || top == "Modules")
            checkPreset(name, path, components, top == "Modules");
        else if (top == "Tunefiles")
            checkTuneFile(name, path);
        else if (top == "Documentation")
            checkDocumentation(name, path);
        else if (top == "Wavetables")
            checkWavetable(name, path, components);
        else if (top == "NKS Presets")
            checkNksPreset(name, path, components);
        else if (top == "NKS Previews")
            checkNksPreview(name, path, components);
        else
            problem(fmt::format("'{}' file not recognized", name));
    }

    // Determines from the content whether a file fits the product and module its place stands for.
    // Files under "Presets" take the product from their folder; files under "Modules" take the
    // module from their folder and the product from the configuration.
    void checkPreset(const std::string& name, const fs::path& path, const std::vector<std::string>& components,
                     bool isModule) {
        stemTrimmed("file name", path);
        std::optional<QV_FileView::Buffer> bytes = reader.loadFile(name);
        if (!bytes) return problem(fmt::format("'{}' could not be loaded.", name));
        std::string product;
        std::string module = "main";
        if (!isModule) {
            if (checkProductFolder(subProducts, name, result, "Presets", product, factory)) return;
        } else {
            // When there is no second component the reference binds to a temporary, whose lifetime
            // is extended to the end of the block.
            const std::string& folder = components.size() > 1 ? components[1] : std::string();
            std::optional<std::string> shortName = QV_Presets::findModuleShortName(folder);
            if (!shortName)
                return problem(fmt::format("'{}' could not determine module shortname for '{}'.", name, folder));
            // Without sub products there is no product to hold a module preset against; the configuration
            // problem already says so.
            if (subProducts.empty()) return;
            module = *shortName;
            // The path of a module preset names no product, so the first sub product is used for
            // the comparison.
            product = subProducts.front();
        }
        // The kind decides what follows: 0 fits, 1 and 2 name another product or module, 3 is a
        // support file and 4 is unknown or misplaced.
        QV_Parser::DataTypeResult type;
        determinteTypeFromData(type, name, bytes->data(), bytes->size(), product, module, false, 0);
        const QV_PluginDefinition* definition = findPluginDefinitionByName(product.c_str());
        if (!definition) return problem(fmt::format("preset '{}', subproduct {} not supported", name, product));
        switch (type.kind) {
            case 0: {
                // A fitting module preset ends here: it is not held against NKS presets, needs no
                // author or bank, and leaves no line in the manifest.
                if (isModule) return;
                // Recorded before the metadata is looked at. A preset that merely lacks an author
                // still counts in the cross-checks, so its NKS preset is not reported as having no
                // counterpart as well.
                presets[isEffectProduct(*definition)][product].insert(presetNameOf(components, 1));
                const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
                const QV_Presets::MetaData meta = QV_Parser::parseMetaData(text);
                // The author is asked for first, so a preset lacking both author and bank reports
                // only the author until that is filled in.
                if (meta.author.empty())
                    problem(fmt::format("preset '{}' requires Author name.", name));
                else if (meta.bank.empty())
                    problem(fmt::format("preset '{}' requires Bank name.", name));
                else
                    note(fmt::format("preset '{}' (verified)", name));
                return;
            }
            case 1:
                return problem(fmt::format("'{}' wrong product name, found: '{}' expected: '{}'", name, type.found,
                                           context.subProduct));
            case 2:
                return problem(fmt::format("'{}' wrong module name, found: '{}' expected: '{}'", name, type.found,
                                           context.subProduct));
            // A note rather than a problem, so a support file does not keep the path from passing.
            case 3: return note(fmt::format("'{}' is support file. Please check if it is required.", name));
            case 4: return problem(fmt::format("'{}' unknown or misplaced file", name));
            default: return;
        }
    }

    // The extension is compared exactly, so "a.TUN" is reported as unknown.
    void checkTuneFile(const std::string& name, const fs::path& path) {
        stemTrimmed("tune file name", path);
        if (path.extension() == ".tun")
            note(fmt::format("tunefile: '{}'", name));
        else
            problem(fmt::format("'{}' unknown file in directory", name));
    }

    void checkDocumentation(const std::string& name, const fs::path& path) {
        stemTrimmed("documentationm file name", path);
        if (path.extension() == ".pdf" || path.extension() == ".txt")
            note(fmt::format("documentation file: '{}'", name));
        else
            problem(fmt::format("'{}' unknown or misplaced file", name));
    }

    // Wavetables are grouped by the title of the set and not by product: for a set titled "My Set"
    // the file belongs at "Wavetables/My Set/saw.wav". A file directly below the top folder has
    // two components and gets its own message.
    void checkWavetable(const std::string& name, const fs::path& path, const std::vector<std::string>& components) {
        stemTrimmed("wavetable file name", path);
        if (components.size() == 2)
            problem(fmt::format("'{}' requires a subfolder.", name));
        else if (components[1] != title)
            problem(fmt::format("'{}' requires subfolder of same name as soundset: '{}'.", name, title));
        else if (path.extension() == ".wav" || path.extension() == ".krm")
            note(fmt::format("wavetable file: '{}'", name));
        else
            problem(fmt::format("'{}' unknown or misplaced file", name));
    }

    // The extension is tested before loading, so a misplaced file is refused without being read.
    // After that the folder gives the product, the product gives the extension it needs, and the
    // content is compared last.
    void checkNksPreset(const std::string& name, const fs::path& path, const std::vector<std::string>& components) {
        const std::string extension = path.extension().string();
        if (extension != ".nksf" && extension != ".nksfx")
            return problem(fmt::format("'{}' unknown or misplaced file", name));
        std::optional<QV_FileView::Buffer> bytes = reader.loadFile(name);
        if (!bytes) return problem(fmt::format("'{}' could not be loaded", name));
        std::string product;
        if (checkProductFolder(subProducts, name, result, "NKS Presets", product, factory)) return;
        const QV_PluginDefinition* definition = findPluginDefinitionByName(product.c_str());
        if (!definition) return problem(fmt::format("nks preset '{}', subproduct {} not supported", name, product));
        const bool effect = isEffectProduct(*definition);
        // Just two extensions are left at this point, so each message can name the wrong one
        // outright.
        if (effect && extension != ".nksfx")
            return problem(fmt::format("'{}' extension should be '.nksfx' but is '.nksf'", name));
        if (!effect && extension != ".nksf")
            return problem(fmt::format("'{}' extension should be '.nksf' but is '.nksfx'", name));
        QV_Parser::DataTypeResult type;
        determinteTypeFromData(type, name, bytes->data(), bytes->size(), product, "main", true, 0);
        if (type.kind == 0) {
            nksPresets[effect][product].insert(presetNameOf(components, 1));
            note(fmt::format("nks preset '{}' (verified)", name));
        } else if (type.kind == 1) {
            problem(fmt::format("'{}' wrong product name, found: '{}' expected: '{}'", name, type.found,
                                context.subProduct));
        } else {
            // Stricter than checkPreset: support files, kind 3, are a problem in this folder too.
            problem(fmt::format("'{}' unkown or misplaced file", name));
        }
    }

    // Judges a preview by its name and place alone; the audio is not loaded.
    void checkNksPreview(const std::string& name, const fs::path& path, const std::vector<std::string>& components) {
        if (path.extension() != ".ogg") return problem(fmt::format("'{}' unknown file in directory", name));
        // For "Deep.nksf.ogg" the stem is "Deep.nksf", whose extension is the inner ".nksf".
        const std::string inner = path.stem().extension().string();
        if (inner != ".nksf" && inner != ".nksfx")
            return problem(fmt::format("'{}' ogg file requires extension '.nksf.ogg' or '.nksfx.ogg'", name));
        std::string product;
        if (checkProductFolder(subProducts, name, result, "NKS Previews", product, factory)) return;
        const QV_PluginDefinition* definition = findPluginDefinitionByName(product.c_str());
        if (!definition) return problem(fmt::format("NKS Preview '{}', subproduct {} not supported", name, product));
        nksPreviews[isEffectProduct(*definition)][product].insert(presetNameOf(components, 2));
        note(fmt::format("nks preview '{}' found", name));
    }

    // Instruments and effects are checked separately, each kind with its own three sets. This
    // needs the complete sets and therefore runs after the last entry.
    void crossCheck() {
        for (int kind = 0; kind < 2; ++kind)
            checkNksPreviews(result, presets[kind], nksPresets[kind], nksPreviews[kind], subProducts);
        // Covers what the check of a single kind cannot see: when both kinds have presets, either
        // both or neither must have NKS presets. Instruments with and effects without are reported
        // here.
        if (!presets[0].empty() && !presets[1].empty() && nksPresets[0].empty() != nksPresets[1].empty())
            problem("not all preset subproducts have nks presets.");
    }
};

// Without a reader or a successful load there is nothing to check, so the first two failures end
// the path with one problem. From then on problems accumulate and the checks continue, so that one
// run reports as much as it can.
void verifyPath(const fs::path& path, QV_DisplayInfo::Progress& progress,
                const VerifyThreadContext& context, VerifyResult& result) {
    const Type type = getArchiveType(path);
    std::unique_ptr<Reader> reader = createReader(path);
    if (!reader) return result.problems.push_back(fmt::format("'{}' has not archive format or doesn't exists.",
                                                              path.string()));
    if (!reader->load(path, Reader::Archive, {}))
        return result.problems.push_back(fmt::format("'{}' failed to load.", path.string()));
    progress.setMessage("preparing verify");
    progress.setMessage("verifying config file");
    // Built after the load, because the factory mark and the title come from the loaded reader.
    // For "factory_content" only the presence of the key is asked, not its value.
    PathVerifier verifier{.reader = *reader,
                          .result = result,
                          .context = context,
                          .factory = reader->hasUserData("factory_content"),
                          .isFolder = type == Type::Directory,
                          .title = getTitle(*reader)};
    checkConfig(*reader, result);
    // A missing key is a problem but does not stop the run. Entries whose product folder is looked
    // up in the empty list are then reported too.
    if (reader->hasUserData("sub_product"))
        verifier.subProducts = reader->getUserDataAs<std::vector<std::string>>("sub_product");
    else
        result.problems.push_back(fmt::format("soundset has no key '{}'.", "sub_product"));
    progress.setMessage("verifying files");
    const std::vector<Entry>& entries = reader->getEntries();
    // The fraction is set before the entry is checked. With five entries the third, k = 2, shows 2
    // / 4 * 100 = 50, and the last shows 100.
    for (size_t k = 0; k < entries.size(); ++k) {
        // One entry is all there is to do: complete after it.
        progress.setFraction(entries.size() > 1 ? float(k) / float(entries.size() - 1) * 100.0f : 100.0f);
        verifier.checkEntry(entries[k]);
    }
    verifier.crossCheck();
}

}  // namespace

// Runs the verification and, when wanted, the packing on one new thread. The lambda owns the paths
// and shares progress and context, so they live as long as the thread needs them. The caller gets
// the thread still joinable and must join or detach it before destroying it.
std::unique_ptr<std::thread> verifyAndPack(Type type, std::vector<fs::path> paths, Verbose verbose,
                                           ProgressPtr progress, std::shared_ptr<VerifyThreadContext> context) {
    return std::make_unique<std::thread>(
        [type, paths = std::move(paths), verbose, progress = std::move(progress), context = std::move(context)] {
            // Read before the verify can end the run: afterwards the context belongs to the editor's thread.
            const bool verifyOnly = context->verifyOnly == 1;
            const bool passed = __verifyArchive(paths, verbose, progress, context);
            if (verifyOnly) return;
            // The verification was told to leave the end of the run open because a pack was to
            // follow. As none follows after a failure, the run is ended here.
            if (!passed) return finishRun(*progress, *context);
            packFolders(type, paths, std::nullopt, verbose, progress, context);
        });
}

// Verifies the paths in order and returns true only if none has a problem; an empty list also
// gives true. A failing path does not stop the others, and each leaves a result in the context,
// from which finalize writes the logs.
bool __verifyArchive(const std::vector<fs::path>& paths, Verbose verbose, const ProgressPtr& progress,
                     const std::shared_ptr<VerifyThreadContext>& context) {
    nameJobThread("com.vost.verify-soundarchive");
    FinalAction finalAction(*progress, *context);
    // With a pack to follow, ending the run is left to verifyAndPack, so the final action must not
    // do it here.
    if (context->verifyOnly == 0) finalAction.disarm();
    progress->setTotal(int32_t(paths.size()));
    bool passed = true;
    for (size_t i = 0; i < paths.size(); ++i) {
        // Declared outside the try block, so the problems and notes gathered before an exception
        // are kept and the exception is added to them.
        VerifyResult result;
        result.path = paths[i];
        // Counted from 1, so the last path reaches the total.
        progress->setCurrent(int32_t(i + 1));
        progress->setMessage(fmt::format("verifying '{}'", paths[i].string()));
        try {
            verifyPath(paths[i], *progress, *context, result);
        } catch (const std::exception& e) {
            result.problems.push_back(fmt::format("INTERNAL ERROR: verify exception {}", e.what()));
        }
        if (verbose == Verbose::Normal) std::fputs(formatVerifyReport(result).c_str(), stderr);
        if (!result.problems.empty()) passed = false;
        // This has to be the last step: the report and the pass test read the result, which is
        // emptied by the move.
        context->results.push_back(std::move(result));
    }
    return passed;
}

}  // namespace QV_FileArchive
