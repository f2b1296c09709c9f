#pragma once
// Writing a preset's meta block ("/*@Meta") and replacing the block at the head of a native preset file. The
// patch text behind the block is kept byte for byte. Main thread.
#include <span>
#include <string>

#include "QV_Files/Database/QV_PresetMetaData.h"

namespace QV_Tags {
class Description;
}

namespace QV_Presets {

class Database;

// The whole block: the header, the non-empty text fields (Bank, Author, Description, Usage), one list per tag
// group of the vocabulary that the preset has tags in (vocabulary order), and the closing line. A "*/" inside a
// value or tag name is written as "*\/" so that it cannot end the block early. Without a vocabulary no tags are
// written.
std::string formatMetaBlock(const MetaData& meta, const QV_Tags::Description* vocabulary);

// Replaces the meta block of the file at path (or puts one in front of a file without one). The new content is
// written beside the file, synced and renamed over it, so the file is either the old one or the new one, never a
// mix; a stale "<path>.bkp" of an older program is removed first (only a regular file: anything else there makes
// the rewrite fail). Failures are logged; false leaves the file as it was.
bool rewriteMetaData(const std::string& path, const MetaData& meta, const QV_Tags::Description* vocabulary);
// The same with the database's vocabulary.
bool rewriteMetaData(const std::string& path, const MetaData& meta, Database* database);

// One file of a batch rewrite: the preset file's path and the meta data its block gets.
struct MetaDataRewrite {
    std::string path;
    MetaData meta;
};

// Rewrites each file as rewriteMetaData does, with the same results and log lines, but syncs the new files in
// groups instead of one at a time, which is what a rewrite of many files waits for. Returns how many were rewritten.
size_t rewriteMetaDataOfFiles(std::span<const MetaDataRewrite> rewrites, const QV_Tags::Description* vocabulary);

// Tests only: makes the next rewrites fail after writing, before the new file replaces the old one.
void setRewriteWriteFailureForTesting(bool fail);

}  // namespace QV_Presets
