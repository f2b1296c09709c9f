// The tag vocabulary at its largest expected size: 50 groups (ten top-level groups of four sub-groups each) and
// 2,000 tags. Targets: load < 20 ms; one findTagsByName < 50 us.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "QV_Files/Sqlite/QV_SqliteQueries.h"
#include "QV_Files/Tags/QV_TagDescription.h"
#include "QV_Files/Tags/QV_TagsDatabase.h"

namespace {

// Owns a throwaway vocabulary file: the constructor fills it, load() reads it through a new
// connection, and the destructor deletes it.
class LargeTagsFile {
public:
    LargeTagsFile() {
        std::filesystem::remove(path);
        QV_Sqlite::Database database(path.c_str());
        // SQLite then does not wait for the disk to sync, and the single transaction below spares
        // a commit for each insert.
        QV_Sqlite::execute(database, "PRAGMA synchronous=0;");
        QV_Tags::createTagTables(database, "Bench");
        QV_Sqlite::execute(database, "BEGIN;");
        QV_Tags::addFavouriteTags(database, 10);
        for (int64_t group = 1; group < 50; ++group) {
            const bool top = group % 5 == 1;
            // Groups come in runs of five led by a top-level one, so a parent is inserted before
            // its sub-groups: group 49 gives 49 - 48 % 5 = 46.
            const int64_t parent = group - (group - 1) % 5;
            QV_Tags::insertTagGroup(database, group, "Group" + std::to_string(group), 0,
                                    top ? std::nullopt : std::optional<int64_t>(parent), std::nullopt);
            // 49 groups of 41 tags make 2,009; the factor 10000 keeps the id ranges apart, the
            // last id being 490040.
            for (int64_t tag = 0; tag < 41; ++tag)
                QV_Tags::insertTag(database, group * 10000 + tag, "Tag" + std::to_string(tag), group,
                                   std::string_view("Alt / Other"));
        }
        QV_Sqlite::execute(database, "COMMIT;");
    }
    ~LargeTagsFile() { std::filesystem::remove(path); }

    void load(QV_Tags::Description& tags) const {
        QV_Sqlite::Database connection(":memory:");
        QV_Sqlite::execute(connection, ("ATTACH '" + path + "' AS tagsDB;").c_str());
        // Drops what an earlier pass loaded, so each load starts from an empty description.
        tags = QV_Tags::Description();
        tags.load(connection);
    }

    // Initialised before the constructor body runs, which already needs it; the process id keeps
    // concurrent runs on separate files.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tags-bench-" + std::to_string(getpid()) + ".tagsdb")).string();
};

const LargeTagsFile& largeTags() {
    // Built on the first call and shared by the benchmarks, then removed at normal program exit.
    static const LargeTagsFile file;
    return file;
}

}  // namespace

static void BM_LoadVocabulary(benchmark::State& state) {
    const LargeTagsFile& file = largeTags();
    QV_Tags::Description tags;
    for (auto _ : state) {
        // The timed pass includes opening the in-memory connection and attaching the file.
        file.load(tags);
        benchmark::DoNotOptimize(tags.getGroups().size());
    }
}
BENCHMARK(BM_LoadVocabulary)->Unit(benchmark::kMillisecond);

static void BM_FindTagsByName(benchmark::State& state, const char* path) {
    QV_Tags::Description tags;
    // Loaded once outside the timing; the connection is gone by the time the lookups run.
    largeTags().load(tags);
    for (auto _ : state) benchmark::DoNotOptimize(tags.findTagsByName(path, std::strcmp));
}
// The last group's last tag by path, and a bare name that every group is searched for (ending in an
// alternative-name walk where nothing matches).
BENCHMARK_CAPTURE(BM_FindTagsByName, categoryPath, "Cat:Group49:Tag40")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FindTagsByName, bareNameEverywhere, "Nothing")->Unit(benchmark::kMicrosecond);
