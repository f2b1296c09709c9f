#include "QV_Files/Tags/QV_MetaBlockWriter.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "VoxarumFrame/Filesystem/QV_FileView.h"
#include "QV_Files/Tags/QV_MetaBlockParser.h"
#include "QV_Files/Database/QV_PresetDatabase.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/Filesystem/QV_FileIdentity.h"

namespace fs = boost::filesystem;

namespace QV_Presets {
namespace {

std::atomic<bool> failWritesForTesting{false};

// The parser ends a block at the first "*/" wherever it stands; the backslash keeps it from matching.
std::string guardBlockEnd(std::string text) {
    for (size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/", at + 3)) text.insert(at + 1, 1, '\\');
    return text;
}

void appendItem(std::string& block, const std::string& key, const std::string& value) {
    block += key;
    block += ":\n'";
    block += value;
    block += "'\n\n";
}

void removeStaleBackup(const fs::path& backup) {
    boost::system::error_code code;
    const fs::file_status status = fs::symlink_status(backup, code);
    if (!fs::exists(status)) return;
    // Another kind of file (a folder, a link) may be the user's own: never removed here.
    if (!fs::is_regular_file(status)) throw std::runtime_error(backup.string() + " is in the way and is not a regular file");
    if (!fs::remove(backup, code) || code) throw std::runtime_error(backup.string() + ": " + code.message());
}

void logRewriteFailure(const std::string& what) {
    QV_STD::printMessage("Error: failed to rewrite preset data: %s", what.c_str());
}

}  // namespace

std::string formatMetaBlock(const MetaData& meta, const QV_Tags::Description* vocabulary) {
    std::string block = "/*@Meta\n\n";
    const std::pair<const char*, const std::string*> fields[] = {
        {"Bank", &meta.bank}, {"Author", &meta.author}, {"Description", &meta.description}, {"Usage", &meta.usage}};
    for (const auto& [key, value] : fields)
        if (!value->empty()) appendItem(block, key, guardBlockEnd(QV_STD::escapeString(*value)));
    if (vocabulary) {
        for (const auto& group : vocabulary->getGroups()) {
            auto listed = meta.tags.find(group->id);
            if (listed == meta.tags.end() || listed->second.empty()) continue;
            appendItem(block, guardBlockEnd(group->name), guardBlockEnd(vocabulary->getTagNamesOfPreset(listed->second)));
        }
    }
    block += "*/\n";
    return block;
}

namespace {

// A rewrite that finds its file replaced by another writer (another instance's save) reads it again and re-applies
// its block; one that keeps losing gives up after this many tries rather than wait without end.
constexpr int kRewriteAttempts = 5;

// The file was replaced while it was being read.
struct ChangedWhileRead : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The new content of the file at path written beside it, not yet synced nor in its place; its commit replaces only
// the version that was read. Throws on failure; the file stays as it was.
std::unique_ptr<QV_ReplacingFile> writeReplacement(const std::string& path, const MetaData& meta,
                                                   const QV_Tags::Description* vocabulary) {
    removeStaleBackup(path + ".bkp");
    boost::system::error_code code;
    if (!fs::is_regular_file(path, code)) throw std::runtime_error(path + " is not a regular file");
    // Taken before the read: a change in between shows as a changed file at the commit, never as a lost one.
    const QV_FileIdentity read = QV_FileIdentity::of(path);
    if (!read.exists) throw std::runtime_error("cannot read " + path);
    // An empty file has nothing to map.
    QV_FileView::Buffer old;
    if (read.size) old = QV_FileView::FileMap(path);
    if (int64_t(old.size()) != read.size) throw ChangedWhileRead(path + " changed while it was read");
    const std::string_view text(reinterpret_cast<const char*>(old.data()), old.size());
    const std::string_view tail = text.substr(QV_Parser::findMetaBlockEnd(text));
    const std::string block = formatMetaBlock(meta, vocabulary);

    auto file = std::make_unique<QV_ReplacingFile>(path);
    if (!file->isOpen()) throw std::runtime_error(path + ": " + file->error());
    file->requireUnchanged(read);
    file->write(block.data(), block.size());
    file->write(tail.data(), tail.size());
    if (failWritesForTesting) throw std::runtime_error(path + ": simulated write failure");
    return file;
}

std::string changedTooOften(const std::string& path) {
    return path + " was changed by another writer on each of " + std::to_string(kRewriteAttempts) +
           " attempts; its meta data was not rewritten";
}

}  // namespace

bool rewriteMetaData(const std::string& path, const MetaData& meta, const QV_Tags::Description* vocabulary) {
    try {
        for (int attempt = 0; attempt < kRewriteAttempts; ++attempt) {
            std::unique_ptr<QV_ReplacingFile> file;
            try {
                file = writeReplacement(path, meta, vocabulary);
            } catch (const ChangedWhileRead&) {
                continue;
            }
            if (file->commit()) return true;
            if (!file->targetChanged()) throw std::runtime_error(path + ": " + file->error());
        }
        throw std::runtime_error(changedTooOften(path));
    } catch (const std::exception& e) {
        logRewriteFailure(e.what());
        return false;
    }
}

size_t rewriteMetaDataOfFiles(std::span<const MetaDataRewrite> rewrites, const QV_Tags::Description* vocabulary) {
    // A group's files stay open until its syncs are done, so a group is kept well below the descriptor limit.
    constexpr size_t kGroup = 64;
    size_t rewritten = 0;
    std::vector<std::unique_ptr<QV_ReplacingFile>> files;
    std::vector<QV_ReplacingFile*> committing;
    for (size_t first = 0; first < rewrites.size(); first += kGroup) {
        const std::span<const MetaDataRewrite> group = rewrites.subspan(first, std::min(kGroup, rewrites.size() - first));
        files.clear();
        for (const MetaDataRewrite& rewrite : group) {
            try {
                files.push_back(writeReplacement(rewrite.path, rewrite.meta, vocabulary));
            } catch (const ChangedWhileRead&) {
                rewritten += rewriteMetaData(rewrite.path, rewrite.meta, vocabulary);
                files.push_back(nullptr);
            } catch (const std::exception& e) {
                logRewriteFailure(e.what());
                files.push_back(nullptr);
            }
        }
        committing.clear();
        for (const auto& file : files) committing.push_back(file.get());
        rewritten += QV_ReplacingFile::commitAll(committing);
        for (size_t k = 0; k < files.size(); ++k) {
            if (!files[k] || files[k]->error().empty()) continue;
            // A file another writer replaced meanwhile goes the single road, which reads it again.
            if (files[k]->targetChanged())
                rewritten += rewriteMetaData(group[k].path, group[k].meta, vocabulary);
            else
                logRewriteFailure(group[k].path + ": " + files[k]->error());
        }
    }
    return rewritten;
}

bool rewriteMetaData(const std::string& path, const MetaData& meta, Database* database) {
    return rewriteMetaData(path, meta, database ? &database->getTagDescription() : nullptr);
}

void setRewriteWriteFailureForTesting(bool fail) { failWritesForTesting = fail; }

}  // namespace QV_Presets
