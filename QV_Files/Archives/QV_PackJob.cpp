// Packing folders (or archives) into zip archives. The writer reads the handed-over file views only when it
// writes the archive out, so the job commits after every hundred views to keep memory bounded.
#include <boost/filesystem/operations.hpp>

#include <exception>
#include <stdexcept>

#include "QV_Files/Archives/QV_ArchiveJobSupport.h"
#include "QV_Files/Archives/QV_ArchiveJobs.h"
#include "QV_Files/Archives/QV_ArchiveNotes.h"
#include "QV_Files/PresetList/QV_DisplayInfoProgress.h"
#include "VoxarumFrame/Filesystem/QV_FilesystemSupport.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"

namespace fs = boost::filesystem;

namespace QV_FileArchive {
namespace {

constexpr size_t kMaxHeldViews = 100;

// Without the trimming, filename() of "/a/Foo/" would not give "Foo", and parent_path() would give
// "/a/Foo" instead of "/a". A lone "/" is kept.
fs::path withoutTrailingSlash(const fs::path& path) {
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Ends the packing of one archive: packOne catches the exception and removes the unfinished file.
template <typename... Args>
[[noreturn]] void fail(fmt::format_string<Args...> format, Args&&... args) {
    std::string text = fmt::format(format, std::forward<Args>(args)...);
    QV_FormattedLog::print("Error: {}", text);
    throw std::runtime_error(text);
}

using HeldViews = std::vector<std::unique_ptr<QV_FileView::Buffer>>;

// Copies the reader's entries into the writer, skipping hidden names and taking size 0 as a
// folder. held owns the contents the writer still refers to, so it may be emptied only after a
// successful commit or close.
void addEntries(Reader& reader, Writer& writer, HeldViews& held, const fs::path& archivePath, Verbose verbose,
                QV_DisplayInfo::Progress& progress) {
    const ArchiveNotes note(verbose);
    const std::string archive = archivePath.string();
    const std::vector<Entry>& entries = reader.getEntries();
    for (size_t k = 0; k < entries.size(); ++k) {
        const std::string& name = entries[k].name;
        if (isHiddenPath(name)) continue;
        if (entries[k].size == 0) {
            if (!writer.addDirectory(name)) fail("could not add dir '{}' to archive '{}'.", name, archive);
            note("pack: adding dir '{}' to archive.", name);
        } else {
            std::optional<QV_FileView::Buffer> view = reader.loadFile(name);
            if (!view) fail("could not get file '{}' in archive '{}'.", name, archive);
            // Held through a pointer, so the buffer keeps its address when the vector grows.
            held.push_back(std::make_unique<QV_FileView::Buffer>(std::move(*view)));
            if (!writer.addFile(name, *held.back(), false))
                fail("could not write file '{}' to archive '{}'.", name, archive);
            note("pack: adding file '{}' to archive.", name);
            // With 250 files the archive is written out after 100 and after 200, and close()
            // writes the last 50.
            if (held.size() >= kMaxHeldViews) {
                // The archive is written out here: a full disk shows now, not as a truncated archive.
                if (!writer.commit()) fail("could not write archive '{}'.", archive);
                held.clear();
            }
        }
        // Counts the entries before this one, so four entries report 0, 25, 50 and 75.
        progress.setFraction(float(k) / float(entries.size()) * 100.0f);
    }
    if (!writer.close()) fail("could not write archive '{}'.", archive);
    held.clear();
}

// Logs the reason and returns false when this archive cannot be packed. The kinds, the destination
// folder and the source list are checked before an existing archive is touched, so a source that
// cannot be loaded leaves the old archive in place.
bool packOne(Type type, const fs::path& source, const fs::path& destination, Verbose verbose,
             QV_DisplayInfo::Progress& progress, PackThreadContext& context) {
    // Outlives the writer: it reads the views whenever it writes, on its way out as well.
    HeldViews held;
    std::unique_ptr<Writer> writer = createWriter(type);
    if (!writer) {
        QV_FormattedLog::print("ERROR: pack failed, no writer for archive kind {}.", int(type));
        return false;
    }
    const Type sourceType = getArchiveType(source);
    // A folder keeps its full name and an archive loses its extension: the folder "Foo.v2" gives
    // "Foo.v2" plus the writer's extension, the archive "Foo.zip" gives "Foo" plus it.
    fs::path archivePath = destination / (sourceType == Type::Directory ? source.filename() : source.stem());
    archivePath += writer->getExtension();
    const std::string name = archivePath.stem().string();
    progress.setMessage(fmt::format("preparing packing '{}'", name));
    std::unique_ptr<Reader> reader = createReader(source);
    if (!reader) {
        QV_FormattedLog::print("ERROR: pack failed, source dir '{}' has not archive format or doesn't exists.",
                               source.string());
        return false;
    }
    boost::system::error_code error;
    if (!fs::is_directory(destination, error)) {
        QV_FormattedLog::print("ERROR: pack failed, destination dir '{}' doesn't exists.", destination.string());
        return false;
    }
    QV_FormattedLog::print("packing '{}' into '{}'", source.string(), archivePath.string());
    if (!reader->load(source, Reader::Archive, {})) {
        QV_FormattedLog::print("ERROR: pack failed, could not load source file list for '{}'.", source.string());
        return false;
    }
    // symlink_status looks at the link itself, so a link whose target is missing also counts as an
    // existing archive.
    if (fs::exists(fs::symlink_status(archivePath, error))) {
        if (context.mode == 4)
            askReplaceOrSkip(context, "File already exists", "Soundarchive '{filename}' already exists.",
                             archivePath.string());
        // Read after the question above, since the context passed there carries the mode. 0 and 1
        // keep the existing archive and give up on this source; other values go on to replace it.
        if (context.mode == 0 || context.mode == 1) {
            QV_FormattedLog::print("ERROR: pack failed, destination archive '{}' already exists.",
                                   archivePath.string());
            progress.setMessage(fmt::format("packing '{}' aborted", name));
            return false;
        }
        ArchiveNotes{verbose}("pack: '{}' already exists, will remove.", archivePath.string());
        QV_FilesystemSupport::moveToTrash(archivePath, std::nullopt);
    }
    if (!writer->create(archivePath)) {
        QV_FormattedLog::print("ERROR: pack failed, writer could not create archive at '{}'.", archivePath.string());
        return false;
    }
    progress.setMessage(fmt::format("packing '{}'", name));
    try {
        addEntries(*reader, *writer, held, archivePath, verbose, progress);
    } catch (const std::exception& e) {
        QV_FormattedLog::print("ERROR: pack failed, {}.", e.what());
        // The writer is closed while held still keeps its views, and before the file it writes is
        // removed. The error code keeps a failed removal from throwing.
        writer->close();
        fs::remove(archivePath, error);
        return false;
    }
    ArchiveNotes{verbose}("soundset '{}' packed.", archivePath.string());
    progress.setMessage(fmt::format("soundset '{}' packed", name));
    return true;
}

}  // namespace

bool packFolders(Type type, const std::vector<fs::path>& sources, const std::optional<fs::path>& destination,
                 Verbose verbose, const ProgressPtr& progress, const std::shared_ptr<PackThreadContext>& context) {
    // The run is finished by hand here because __pack, with its FinalAction, is not reached on
    // this path.
    if (destination && !ensureDirectory(*destination)) {
        finishRun(*progress, *context);
        return false;
    }
    PathPairs pairs;
    for (const fs::path& source : sources) {
        const fs::path trimmed = withoutTrailingSlash(source);
        // Without a destination the archive lands beside its source: "/a/Foo/" is packed into
        // "/a".
        pairs.emplace_back(trimmed, withoutTrailingSlash(destination ? *destination : trimmed.parent_path()));
    }
    return __pack(type, pairs, verbose, progress, context);
}

bool __pack(Type type, const PathPairs& pairs, Verbose verbose, const ProgressPtr& progress,
            const std::shared_ptr<PackThreadContext>& context) {
    nameJobThread("com.vost.pack-archive");
    // Created before the loop, so it spans the whole batch.
    const FinalAction finalAction(*progress, *context);
    progress->setTotal(int32_t(pairs.size()));
    // Turns false at the first failure and stays so, while the remaining pairs are still tried.
    bool result = true;
    for (size_t i = 0; i < pairs.size(); ++i) {
        progress->setCurrent(int32_t(i + 1));
        // A folder source that cannot be walked raises its file-system error; the batch goes on.
        try {
            if (!packOne(type, pairs[i].first, pairs[i].second, verbose, *progress, *context)) result = false;
        } catch (const std::exception& e) {
            QV_FormattedLog::print("ERROR: pack failed, {}.", e.what());
            result = false;
        }
    }
    return result;
}

}  // namespace QV_FileArchive
