/*
 * Packs preset files into a new zip archive in a given folder. writeArchive picks a free archive
 * name, opens the writer, takes one entry name for each path from entryNames, then adds and
 * commits the files one by one. Names and paths are paired by index, so both vectors must keep the
 * same length and order. Without an archive there is no result, while a file that fails is only
 * logged and the rest go on.
 */
#include "QV_View/PresetBrowser/Lists/QV_PresetZipExport.h"

#include <boost/filesystem/operations.hpp>

#include <chrono>
#include <memory>
#include <set>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Text/QV_FormattedLog.h"
#include "VoxarumFrame/Base/QV_STD_FileName.h"
#include "VoxarumFrame/Filesystem/QV_FileView.h"

namespace fs = boost::filesystem;

namespace QV_PresetZipExport {

std::vector<std::string> entryNames(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const std::string& path : paths) {
        const fs::path file = fs::path(path).filename();
        std::string name = file.string();
        // The first holder of a name keeps it, so counting starts at 2: two files called "Pad.pre"
        // become "Pad.pre" and "Pad 2.pre". Each numbered name is tested against the set as well,
        // so it cannot collide with an earlier entry.
        for (int count = 2; !taken.insert(name).second; ++count)
            name = file.stem().string() + " " + std::to_string(count) + file.extension().string();
        names.push_back(name);
    }
    return names;
}

std::optional<fs::path> writeArchive(const fs::path& folder, const std::vector<std::string>& paths) {
    const auto started = std::chrono::steady_clock::now();
    const std::optional<fs::path> target =
        QV_STD::uniquePath(folder, "Presets.zip", [](int n) { return "Presets " + std::to_string(n) + ".zip"; }, 1);
    if (!target) return std::nullopt;
    std::unique_ptr<QV_FileArchive::Writer> writer = QV_FileArchive::createWriter(QV_FileArchive::Type::Zip);
    if (!writer || !writer->create(*target)) {
        QV_STD::printMessage("ERROR: could not create zip archive at '%s'.", target->string().c_str());
        return std::nullopt;
    }
    const std::vector<std::string> names = entryNames(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        boost::system::error_code code;
        // symlink_status reports on the link itself instead of its target, which is why a link
        // fails the regular-file test below.
        const fs::file_status status = fs::symlink_status(paths[i], code);
        bool added = false;
        if (!code && fs::is_regular_file(status)) {
            // The mapped view must live until the writer has committed it.
            const QV_FileView::FileMap view(paths[i]);
            added = writer->addFile(names[i], view, true) && writer->commit();
        }
        if (!added)
            QV_STD::printMessage("ERROR: Could not add file '%s' to archive '%s'.", paths[i].c_str(),
                                 target->string().c_str());
    }
    writer->close();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    QV_FormattedLog::print("wrote preset archive '{}' ({} files) in {:.3f} sec.", target->string(), paths.size(),
                           seconds);
    return target;
}

}  // namespace QV_PresetZipExport
