/*
 * Checks how folders of locale sources are turned into archives. Each build test writes a small
 * source tree, runs either the scan over the desktop's source folder or the build of one source,
 * and then compares the result flag, the reported lines and the unpacked archive. Errors and the
 * reference are passed in by the caller and carry over from one build to the next, so the first
 * locale built with an empty reference becomes the measure for later ones. Directory order is not
 * fixed, so tests sort the lines or work out their expectation from the order found.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "QV_View/Locale/QV_Locale.h"
#include "QV_View/Locale/QV_LocaleImpl.h"
#include "tests/QV_View/Locale/LocaleFixtures.h"
#include "support/LogCapture.h"

namespace LocaleSourcesTests {

namespace {

using namespace LocaleFixtures;
using Files = std::map<std::string, std::string>;
using Errors = std::vector<std::string>;

// A source that builds without complaint. The keys in main.json are deliberately not in
// alphabetical order, as the built strings.json has them sorted, while the dialog file has to
// arrive byte for byte.
const Files kStandardSource = {
    {"config.json", R"({"name": "x"})"},
    {"strings/main.json", R"({"Hello": "Hello", "Bye": "Bye"})"},
    {"dialogs/QV_Locale.report.json", R"({"ReportText": ""})"},
};

// A name that ends in a slash makes an empty folder, which a map of file texts could not express
// otherwise. Names must not be empty, because back() needs a last character.
void writeSource(const boost::filesystem::path& folder, const Files& files) {
    boost::filesystem::create_directories(folder);
    for (const auto& [name, text] : files) {
        if (name.back() == '/') boost::filesystem::create_directories(folder / name);
        else writeFile(folder / name, text);
    }
}

// The entries of a built archive with their bytes.
Files archiveContent(const boost::filesystem::path& archive) {
    Files content;
    std::unique_ptr<QV_FileArchive::Reader> reader = QV_FileArchive::createReader(archive);
    // An archive that can't be opened gives an empty map, and an entry that can't be read gives an
    // empty text. A comparison then fails with a readable difference instead of a crash.
    if (!reader || !reader->load(archive, QV_FileArchive::Reader::Archive, nullptr)) return content;
    for (const QV_FileArchive::Entry& entry : reader->getEntries()) {
        std::optional<QV_FileView::Buffer> view = reader->loadFile(entry.name);
        content[entry.name] = view ? std::string(reinterpret_cast<const char*>(view->data()), view->size()) : "";
    }
    return content;
}

// Counts the direct entries only, without descending. A folder that does not exist counts as 0,
// and the error code keeps that check from throwing.
size_t countEntries(const boost::filesystem::path& folder) {
    boost::system::error_code error;
    if (!boost::filesystem::is_directory(folder, error)) return 0;
    return size_t(std::distance(boost::filesystem::directory_iterator(folder), boost::filesystem::directory_iterator()));
}

// Passes everything to a real zip writer and counts the commits.
class CountingWriter : public QV_FileArchive::Writer {
public:
    // Keeps a reference to the caller's counter, which must outlive the writer. The total runs on
    // across several writers sharing one counter.
    explicit CountingWriter(int& commits)
        : real_(QV_FileArchive::createWriter(QV_FileArchive::Type::Locale)), commits_(commits) {}
    bool create(const boost::filesystem::path& path) override { return real_->create(path); }
    bool close() override { return real_->close(); }
    bool commit() override {
        // Counted before forwarding, so a commit that fails is counted as well.
        ++commits_;
        return real_->commit();
    }
    bool addFile(const std::string& name, const void* data, size_t size, bool overwrite) override {
        return real_->addFile(name, data, size, overwrite);
    }
    bool addFile(const std::string& name, const std::vector<uint8_t>& bytes, bool overwrite) override {
        return real_->addFile(name, bytes, overwrite);
    }
    bool addFile(const std::string& name, const QV_FileView::Buffer& view, bool overwrite) override {
        return real_->addFile(name, view, overwrite);
    }
    bool addFile(const std::string& name, const boost::filesystem::path& source, bool overwrite) override {
        return real_->addFile(name, source, overwrite);
    }
    bool addDirectory(const std::string& name) override { return real_->addDirectory(name); }
    std::string getExtension() const override { return real_->getExtension(); }

private:
    std::unique_ptr<QV_FileArchive::Writer> real_;
    int& commits_;
};

// Every test starts with a created locale and no sources. It reaches into the implementation
// through impl() to run scans and builds directly.
class LocaleSources : public ::testing::Test {
protected:
    LocaleSources() { locale.create(&host); }

    QV_Locale::Impl& impl() { return *locale.impl(); }
    boost::filesystem::path archive(const std::string& name) { return folders.localeFolder(host) / (name + ".krl-locale"); }
    // Builds one source without the scan, so the folder's name is not checked and development mode
    // is not involved. Errors are appended, and the reference is both read and filled.
    bool build(const boost::filesystem::path& source, Errors& errors, QV_Locale_Private::Reference& reference) {
        return impl().createLocaleFiles(source, folders.localeFolder(host), errors, reference);
    }

    // The order of these members matters: the folders must be redirected before create() runs in
    // the constructor body, and the host, whose address the locale receives, has to be destroyed
    // after it.
    LocaleFolders folders;
    LocaleViewMan host;
    QV_Locale locale;
};

// Of the seven folders three have a valid locale name. "german" and "pt-BR" are reported, whereas
// ".git", "_old" and the loose README.txt are passed over silently.
TEST_F(LocaleSources, ScanBuildsConformingSourcesAndNamesTheRest) {
    for (const char* name : {"en", "de", "pt_BR", "german", "pt-BR", ".git", "_old"})
        writeSource(folders.sources() / name, kStandardSource);
    writeFile(folders.sources() / "README.txt", "not a locale");
    Errors errors;
    impl().scanLocaleSources(&host, errors);  // leaves archives that the next scan replaces
    // The first scan reports the same two names, so its lines are cleared to keep them from
    // appearing twice.
    errors.clear();
    EXPECT_TRUE(impl().scanLocaleSources(&host, errors));
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (Errors{"Name of locale directory 'german' does not conform to locale name format.",
                              "Name of locale directory 'pt-BR' does not conform to locale name format."}));
    EXPECT_EQ(impl().developmentMode, 1);
    EXPECT_EQ(countEntries(folders.localeFolder(host)), 3u);
    // Replaced archives are moved to the trash rather than deleted, so the second scan leaves one
    // there for each of the three locales.
    EXPECT_EQ(countEntries(folders.trash()), 3u);  // the archives of the first scan
    for (const char* name : {"en", "de", "pt_BR"}) {
        // The configuration is written anew with a revision added, and main.json becomes the
        // common strings.json.
        EXPECT_EQ(archiveContent(archive(name)),
                  (Files{{"config.json", "{\n    \"name\": \"x\",\n    \"revision\": 20354\n}"},
                         {"strings.json", "{\n    \"Bye\": \"Bye\",\n    \"Hello\": \"Hello\"\n}"},
                         {"dialogs/QV_Locale.report.json", R"({"ReportText": ""})"}}))
            << name;
    }
}

// Reported lines and a built archive do not exclude each other. A missing or unparsable
// configuration prevents the archive, and the unparsable one is reported twice, once for the parse
// error and once as missing. Trouble with a string file costs only that file: its line is
// reported, the archive is still built, and strings.json holds "null" if no strings remain.
// Comments are accepted in string files but not in the configuration.
TEST_F(LocaleSources, OneSourceBuildsItsArchiveOrSaysWhyNot) {
    const char* kConfig = R"({"revision": 1, "title": "Deutsch ü"})";
    // The revision in the source, 1, is overwritten, and the umlaut must stay plain UTF-8 instead
    // of becoming an escape sequence.
    const char* kBuiltConfig = "{\n    \"revision\": 20354,\n    \"title\": \"Deutsch ü\"\n}";
    // A platform file loses the keys the common strings already have: "a" is reported and dropped
    // from strings_linux.json, and "b" stays. The file empty.txt beside them does not reach the
    // archive.
    struct Case {
        const char* what;
        Files files;
        Errors errors;  // each the start of one reported line, in order; "{}" stands for the archive path
        std::optional<Files> built;  // nothing: no archive is left
    } cases[] = {
        {"comments in string files",
         {{"config.json", kConfig}, {"strings/main.json", "// texts\n{\"a\": \"Ä\" /* umlaut */}"}},
         {},
         Files{{"config.json", kBuiltConfig}, {"strings.json", "{\n    \"a\": \"Ä\"\n}"}}},
        {"no configuration", {{"strings/main.json", R"({"a": "A"})"}}, {"locale source 'de' has no 'config.json' file."},
         std::nullopt},
        {"configuration with a comment",
         {{"config.json", "// c\n{}"}},
         {"Could not parse config file 'config.json' to archive '{}' error '", "locale source 'de' has no 'config.json'"},
         std::nullopt},
        {"empty strings folder",
         {{"config.json", kConfig}, {"strings/", ""}},
         {},
         Files{{"config.json", kBuiltConfig}, {"strings.json", "null"}}},
        {"sub-folder inside the strings folder",
         {{"config.json", kConfig}, {"strings/main.json", R"({"a": "A"})"}, {"strings/more/", ""}},
         {"Could not parse string file 'strings/more' in archive '{}' error '"},
         Files{{"config.json", kBuiltConfig}, {"strings.json", "{\n    \"a\": \"A\"\n}"}}},
        {"value that is no text",
         {{"config.json", kConfig}, {"strings/main.json", R"({"a": 1})"}},
         {"Could not parse string file 'strings/main.json' in archive '{}' error '"},
         Files{{"config.json", kBuiltConfig}, {"strings.json", "null"}}},
        {"platform file repeating a common key",
         {{"config.json", kConfig},
          {"strings/main.json", R"({"a": "A"})"},
          {"strings_linux.json", R"({"a": "X", "b": "B"})"},
          {"empty.txt", ""}},
         {"File 'strings_linux.json' has duplicate key 'a'."},
         Files{{"config.json", kBuiltConfig},
               {"strings.json", "{\n    \"a\": \"A\"\n}"},
               {"strings_linux.json", "{\n    \"b\": \"B\"\n}"}}},
    };
    for (const Case& c : cases) {
        const boost::filesystem::path source = folders.scratch() / "src" / "de";
        // Only the source is cleared, while the previous case's archive stays. The case without a
        // configuration follows a successful one, so it also requires that a failed build leaves
        // no older archive behind.
        boost::filesystem::remove_all(source);
        writeSource(source, c.files);
        Errors errors;
        QV_Locale_Private::Reference reference;
        EXPECT_EQ(build(source, errors, reference), c.built.has_value()) << c.what;
        // Stops the test on a different count, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(errors.size(), c.errors.size()) << c.what << ": " << joinLocaleErrors(errors);
        for (size_t i = 0; i < errors.size(); ++i) {
            std::string expected = c.errors[i];
            const size_t at = expected.find("{}");
            // The archive's path is known only at run time, so it is filled in here. Just the
            // start of a line is compared, which leaves the JSON parser's own wording out of the
            // test.
            if (at != std::string::npos) expected.replace(at, 2, archive("de").string());
            EXPECT_EQ(errors[i].substr(0, expected.size()), expected) << c.what;
        }
        if (c.built) EXPECT_EQ(archiveContent(archive("de")), *c.built) << c.what;
        else EXPECT_FALSE(boost::filesystem::exists(archive("de"))) << c.what;
    }
}

// Two files in the strings folder are merged into one table, so a key present in both needs a
// winner.
TEST_F(LocaleSources, KeyOfTwoCommonFilesIsReportedForTheLaterAndTheEarlierTextWins) {
    const boost::filesystem::path source = folders.scratch() / "en";
    writeSource(source, {{"config.json", "{}"},
                         {"strings/a.json", R"({"k": "from a", "a": "A"})"},
                         {"strings/b.json", R"({"k": "from b", "b": "B"})"}});
    // The reader's order decides which file is the later one.
    QV_FileArchive::DIR::Reader reader;
    // Loading the source with the same kind of directory reader tells in which order the build
    // meets the two files, as the file system may list them either way.
    reader.load(source, QV_FileArchive::Reader::Archive, nullptr);
    const auto& entries = reader.getEntries();
    auto position = [&](const char* name) {
        return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
    };
    // Both names are in the list, so the two iterators are valid positions and comparing them
    // gives the order.
    const bool aFirst = position("strings/a.json") < position("strings/b.json");

    Errors errors;
    QV_Locale_Private::Reference reference;
    EXPECT_TRUE(build(source, errors, reference));
    // If a.json comes first, b.json is the file reported and "k" keeps "from a"; in the other
    // order both sides swap.
    EXPECT_EQ(errors, Errors{fmt::format("File '{}' has duplicate key 'k'.", aFirst ? "strings/b.json" : "strings/a.json")});
    // Doubled braces are fmt's escape for literal ones. The keys that do not clash, "a" and "b",
    // survive from both files.
    EXPECT_EQ(archiveContent(archive("en"))["strings.json"],
              fmt::format("{{\n    \"a\": \"A\",\n    \"b\": \"B\",\n    \"k\": \"from {}\"\n}}", aFirst ? "a" : "b"));
}

// The comparison starts from the files of the locale being built. A file missing from the
// reference gets one line and its keys are not listed, a shared file is compared key by key in
// both directions, and a reference file that the locale lacks, here only_reference.json, is not
// reported.
TEST_F(LocaleSources, LocalesAreComparedWithTheReference) {
    Errors errors;
    QV_Locale_Private::Reference reference;
    writeSource(folders.scratch() / "en", {{"config.json", "{}"},
                                           {"strings/main.json", R"({"a": "A", "b": "B"})"},
                                           {"strings/only_reference.json", R"({"z": "Z"})"}});
    writeSource(folders.scratch() / "de", {{"config.json", "{}"},
                                           {"strings/main.json", R"({"a": "A", "c": "C"})"},
                                           {"strings/extra.json", R"({"e": "E"})"}});
    // This build comes first with an empty reference, so "en" becomes the reference and has
    // nothing to be compared with. The same two objects then go into the build of "de".
    EXPECT_TRUE(build(folders.scratch() / "en", errors, reference));
    EXPECT_TRUE(errors.empty()) << joinLocaleErrors(errors);
    EXPECT_EQ(reference.name, "en");
    EXPECT_TRUE(build(folders.scratch() / "de", errors, reference));
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (Errors{"Locale 'de' file 'strings/extra.json' no longer exists in reference locale.",
                              "Locale 'de' file 'strings/main.json' has key 'c'that is not in reference locale.",
                              "Locale 'de' file 'strings/main.json' is missing key 'b'."}));
}

// Both sources lack strings, so whichever the scan meets first becomes the reference and stops it.
TEST_F(LocaleSources, ReferenceWithoutStringsEndsTheScan) {
    writeSource(folders.sources() / "en", {{"config.json", "{}"}});
    writeSource(folders.sources() / "de", {{"config.json", "{}"}});
    Errors errors;
    EXPECT_FALSE(impl().scanLocaleSources(&host, errors));
    ASSERT_EQ(errors.size(), 1u);
    // Which locale came first is read from the message, as the directory order decides it.
    const bool enFirst = errors[0] == "Reference Locale 'en' strings are empty.";
    EXPECT_TRUE(enFirst || errors[0] == "Reference Locale 'de' strings are empty.") << errors[0];
    // The reference's archive is already written when its strings are found empty; the second
    // source is not built any more.
    EXPECT_TRUE(boost::filesystem::exists(archive(enFirst ? "en" : "de")));
    EXPECT_FALSE(boost::filesystem::exists(archive(enFirst ? "de" : "en")));
}

TEST_F(LocaleSources, LargeSourceCommitsTheWriterEveryHundredViews) {
    Files files = {{"config.json", "{}"}, {"strings/main.json", R"({"a": "A"})"}};
    // The number is padded to three digits, giving d000.json to d248.json.
    for (int i = 0; i < 249; ++i) files[fmt::format("dialogs/d{:03}.json", i)] = "{}";
    writeSource(folders.scratch() / "en", files);
    int commits = 0;
    // The writer is created through this hook, so the count comes from the build itself. The
    // lambda refers to a local variable, so the build has to run within this test.
    impl().makeWriter = [&commits] { return std::make_unique<CountingWriter>(commits); };
    Errors errors;
    QV_Locale_Private::Reference reference;
    EXPECT_TRUE(build(folders.scratch() / "en", errors, reference));
    // 249 dialog files contain two full hundreds, and the remainder brings no further commit.
    EXPECT_EQ(commits, 2);
    // The 249 dialogs plus config.json and the merged strings.json make 251 entries.
    EXPECT_EQ(archiveContent(archive("en")).size(), 251u);
}

// A part of the path that starts with a dot excludes the entry, whether it is a folder or the file
// itself. "__MACOSX" counts only as a folder, so "dialogs/__MACOSX", where it is the last part, is
// kept.
TEST_F(LocaleSources, HiddenAndPackerEntriesAreLeftOut) {
    struct Case {
        const char* path;
        bool excluded;
    } cases[] = {
        {".git/config", true},       {"dialogs/.DS_Store", true}, {"__MACOSX/strings/a.json", true},
        {"dialogs/__MACOSX", false}, {"dialogs/a.json", false},   {"strings/main.json", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isExcludedSourceEntry(c.path), c.excluded) << c.path;

    // Only the part inside the source counts: a dotted folder above it leaves nothing out.
    const boost::filesystem::path source = folders.scratch() / ".work" / "en";
    // Of the three files only the configuration gets through. There is no strings folder either,
    // which gives "null" for the strings.
    writeSource(source, {{"config.json", "{}"}, {".hidden/x.json", "{}"}, {"__MACOSX/y", "y"}});
    Errors errors;
    QV_Locale_Private::Reference reference;
    EXPECT_TRUE(build(source, errors, reference));
    EXPECT_EQ(archiveContent(archive("en")),
              (Files{{"config.json", "{\n    \"revision\": 20354\n}"}, {"strings.json", "null"}}));
}

}  // namespace

}  // namespace LocaleSourcesTests
