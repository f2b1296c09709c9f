/*
 * Exercises the archive readers and writers through real files in temporary folders. Most tests
 * write an archive or a folder tree, load it with a reader, then compare names, sizes, checksums
 * and bytes with what went in. Two of them patch bytes of a finished zip between writing and
 * reading, to reach failures that an intact archive would not show. A writer goes through create,
 * add and close in that order, and a reader must be loaded before it can list or read. Refusals
 * are checked by the returned false together with the reader's lastError, the captured log or the
 * files left on disk.
 */
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <boost/filesystem.hpp>

#include <map>
#include <string>
#include <vector>

#include "tests/VoxarumFrame/Filesystem/FileFixtures.h"
#include "QV_Files/Archives/QV_FileArchive.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace fs = boost::filesystem;
// Inside the namespace, so that its short names do not reach the other tests of a unity batch.
namespace QV_FileArchive {

namespace {

// Copies by explicit length, so a zero byte does not cut the text short and an empty view gives an
// empty string.
std::string viewText(const QV_FileView::Buffer& view) {
    return std::string(reinterpret_cast<const char*>(view.data()), view.size());
}

// Keeps the reader's own order, so a comparison with this list checks the order of the entries as
// well as their names.
std::vector<std::string> entryNames(const QV_FileArchive::Reader& reader) {
    std::vector<std::string> names;
    for (const Entry& entry : reader.getEntries()) names.push_back(entry.name);
    return names;
}

// Stands at namespace scope because the writer may read added bytes as late as close(), when a
// local buffer could be gone.
const std::vector<uint8_t> kLeadBytes = {'l', 'e', 'a', 'd'};

// A zip as another tool might write it: a member stored with "\" separators, a folder member, an empty file and
// content a filter should keep out.
fs::path writeSampleZip(const TempFolder& temp) {
    const fs::path archive = temp.file("sample.zip");
    std::unique_ptr<Writer> writer = createWriter(Type::Zip);
    // These are EXPECT checks because an ASSERT returns without a value, which does not compile in
    // a function that returns a path.
    EXPECT_TRUE(writer->create(archive));
    // The order of these calls matters to the tests: the listing is expected in this order, and
    // the size forged below belongs to the member added first.
    EXPECT_TRUE(writer->addFile("Presets\\Bank\\Lead.kfp", kLeadBytes, false));
    EXPECT_TRUE(writer->addDirectory("Presets/Bank"));
    EXPECT_TRUE(writer->addFile("Docs/empty.txt", nullptr, 0, false));
    EXPECT_TRUE(writer->addFile("__MACOSX/._Lead.kfp", kLeadBytes, false));
    EXPECT_TRUE(writer->close());
    return archive;
}

}  // namespace

// Backslashes in a stored name come back as slashes, and the folder is listed without a trailing
// slash. Lookups then use those normalised names.
TEST(FileArchive, ZipReaderListsAndReadsMembersUnderNormalisedNames) {
    TempFolder temp;
    const fs::path archive = writeSampleZip(temp);
    std::unique_ptr<QV_FileArchive::Reader> reader = createReader(archive);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->load(archive, QV_FileArchive::Reader::Archive, {}));
    EXPECT_EQ(entryNames(*reader),
              (std::vector<std::string>{"Presets/Bank/Lead.kfp", "Presets/Bank", "Docs/empty.txt",
                                        "__MACOSX/._Lead.kfp"}));
    EXPECT_EQ(reader->findEntry("Docs/empty.txt")->size, 0u);
    // The listed checksum is the plain CRC-32 of the uncompressed content, here the four bytes of
    // "lead", computed again with zlib.
    EXPECT_EQ(reader->findEntry("Presets/Bank/Lead.kfp")->crc, uint32_t(crc32(0, kLeadBytes.data(), 4)));

    struct Case {
        const char* name;
        std::optional<std::string> content;  // nothing: loadFile yields nothing
    };
    // An empty result and no result are different answers: the folder and the empty file yield a
    // buffer of zero bytes, while an unknown name yields no buffer at all.
    const Case cases[] = {
        {"Presets/Bank/Lead.kfp", std::string("lead")},
        {"Presets/Bank", std::string()},
        {"Docs/empty.txt", std::string()},
        {"missing", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QV_FileView::Buffer> view = reader->loadFile(c.name);
        // Once both sides agree on having a value, a present view guarantees a present content, so
        // both can be dereferenced below.
        ASSERT_EQ(view.has_value(), c.content.has_value());
        if (view) {
            EXPECT_EQ(viewText(*view), *c.content);
        }
    }

    // Extraction never overwrites; the reason is only kept, not logged.
    const fs::path existing = temp.file("Lead.kfp");
    FileFixtures::writeFile(existing, "mine");
    // Captures from here on, so the empty log expected further down covers the three refused
    // extractions and nothing before them.
    LogCapture log;
    // Each refusal replaces lastError, so its text has to be compared before the next call.
    EXPECT_FALSE(reader->extractFile("Presets/Bank/Lead.kfp", existing));
    EXPECT_EQ(reader->lastError, "Destination file '" + existing.string() + "' already exists.");
    EXPECT_EQ(FileFixtures::readFile(existing), "mine");
    // Extraction does not create missing parent folders; it refuses and names the parent it
    // lacked.
    EXPECT_FALSE(reader->extractFile("Presets/Bank/Lead.kfp", temp.file("no/such/Lead.kfp")));
    EXPECT_EQ(reader->lastError, "Destination parent directory '" + temp.file("no/such") + "' does not exist.");
    EXPECT_FALSE(reader->extractFile("missing", temp.file("missing")));
    EXPECT_EQ(reader->lastError, "Could not read file 'missing' from archive.");
    EXPECT_EQ(log.text(), "");
    EXPECT_TRUE(reader->extractFile("Presets/Bank/Lead.kfp", temp.file("copy.kfp")));
    EXPECT_EQ(FileFixtures::readFile(temp.file("copy.kfp")), "lead");

    // Closed, the list stays but the bytes are gone.
    EXPECT_TRUE(reader->close());
    EXPECT_TRUE(reader->getPath().empty());
    EXPECT_EQ(reader->getEntries().size(), 4u);
    EXPECT_FALSE(reader->loadFile("Presets/Bank/Lead.kfp"));
    // A second close has nothing left to close and reports false.
    EXPECT_FALSE(reader->close());
}

TEST(FileArchive, ZipReaderRefusesADeclaredSizeItWouldNotAllocate) {
    TempFolder temp;
    const fs::path archive = writeSampleZip(temp);
    // Forge the central directory's uncompressed size of the first member to 3 GiB.
    std::string bytes = FileFixtures::readFile(archive);
    // The member data is just "lead" or empty, so the first match of this signature is the first
    // record of the central directory, which describes the Lead.kfp member.
    const size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    const uint32_t forged = 0xC0000000u;
    // The uncompressed size stands 24 bytes into the central record, lowest byte first. 0xC0000000
    // is therefore written as 00 00 00 C0, which reads back as 3221225472.
    for (int i = 0; i < 4; ++i) bytes[central + 24 + size_t(i)] = char((forged >> (8 * i)) & 0xFF);
    FileFixtures::writeFile(archive, bytes);

    ZIP::Reader reader;
    // Loading still succeeds and the listing repeats the forged size. The refusal comes when the
    // content is asked for, so one such member does not block the rest of the archive.
    ASSERT_TRUE(reader.load(archive, QV_FileArchive::Reader::Archive, {}));
    ASSERT_EQ(reader.findEntry("Presets/Bank/Lead.kfp")->size, forged);
    LogCapture log;
    EXPECT_FALSE(reader.loadFile("Presets/Bank/Lead.kfp"));
    EXPECT_TRUE(log.contains("ERROR: file Presets/Bank/Lead.kfp in zip archive `" + archive.string() +
                             "' is too large to load (3221225472 bytes)."));
    // Extraction meets the same limit and must stop without leaving a file at the destination.
    EXPECT_FALSE(reader.extractFile("Presets/Bank/Lead.kfp", temp.file("Lead.kfp")));
    EXPECT_FALSE(fs::exists(temp.file("Lead.kfp")));
}

TEST(FileArchive, ZipExtractionOfAMemberThatReadsWrongLeavesNoFile) {
    TempFolder temp;
    const fs::path archive = temp.file("damaged.zip");
    {
        const std::vector<uint8_t> content(600000, 'x');  // the writer reads it when it closes
        std::unique_ptr<Writer> writer = createWriter(Type::Zip);
        ASSERT_TRUE(writer->create(archive));
        ASSERT_TRUE(writer->addFile("Big.kfp", content, false));
        ASSERT_TRUE(writer->close());
    }
    // Damage the member's data in its local header's record: the checksum (or the inflate) fails at the end.
    std::string bytes = FileFixtures::readFile(archive);
    // A local header has 30 fixed bytes, followed by the name and the extra field, whose two-byte
    // lengths stand at 26 and 28, low byte first. "Big.kfp" has 7 characters, so without an extra
    // field the data starts at 37. The uint8_t casts keep a length byte above 127 from turning
    // negative where char is signed.
    const size_t data = 30 + size_t(uint8_t(bytes[26]) | uint8_t(bytes[27]) << 8) +
                        size_t(uint8_t(bytes[28]) | uint8_t(bytes[29]) << 8);
    // Deflate shrinks data by at most about 1032 to 1, so 600000 bytes leave well over 500 and
    // offset 40 lies inside the data, compressed or stored. XOR with a nonzero value changes the
    // byte whatever it was.
    bytes[data + 40] = char(bytes[data + 40] ^ 0x5A);
    FileFixtures::writeFile(archive, bytes);

    ZIP::Reader reader;
    ASSERT_TRUE(reader.load(archive, QV_FileArchive::Reader::Archive, {}));
    LogCapture log;
    EXPECT_FALSE(reader.extractFile("Big.kfp", temp.file("Big.kfp")));
    EXPECT_FALSE(fs::exists(temp.file("Big.kfp"))) << "no part of it under its final name";
    // The reason reads the same as for a name that is not in the archive, so the text alone does
    // not tell the two apart.
    EXPECT_EQ(reader.lastError, "Could not read file 'Big.kfp' from archive.");
}

// Parent mode puts the loaded folder's own name in front and lists that folder first, while
// Archive mode names entries from below it. The same file is thus "Pack/Presets/a.kfp" in one and
// "Presets/a.kfp" in the other.
TEST(FileArchive, FolderReaderNamesEntriesFromItsRoot) {
    TempFolder temp;
    const fs::path pack = temp.file("x/Pack");
    FileFixtures::writeFile(pack / "Presets/a.kfp", "abc");
    FileFixtures::writeFile(pack / "Presets/empty.kfp", "");
    FileFixtures::writeFile(pack / "__MACOSX/Presets/._a.kfp", "junk");

    DIR::Reader parent;
    ASSERT_TRUE(parent.load(pack, QV_FileArchive::Reader::Parent, {}));
    ASSERT_FALSE(parent.getEntries().empty());
    EXPECT_EQ(parent.getEntries().front().name, "Pack");
    const Entry* file = parent.findEntry("Pack/Presets/a.kfp");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size, 3u);
    EXPECT_EQ(file->crc, uint32_t(crc32(0, reinterpret_cast<const Bytef*>("abc"), 3)));
    // Files get a checksum of their content; for a folder the field tests false.
    EXPECT_FALSE(parent.findEntry("Pack/Presets")->crc);

    DIR::Reader archive;
    // A path that ends in a slash has no real last component, yet the names must still start right
    // below the folder.
    ASSERT_TRUE(archive.load(pack.string() + "/", QV_FileArchive::Reader::Archive, {}));
    EXPECT_TRUE(archive.findEntry("Presets/a.kfp"));
    EXPECT_FALSE(archive.findEntry("Pack"));
    EXPECT_EQ(viewText(*archive.loadFile("Presets/a.kfp")), "abc");
    // As with the zip reader, an empty file gives a view of size zero and a missing one gives no
    // view.
    EXPECT_EQ(archive.loadFile("Presets/empty.kfp")->size(), 0u);
    EXPECT_FALSE(archive.loadFile("missing"));

    const fs::path existing = temp.file("a.kfp");
    FileFixtures::writeFile(existing, "mine");
    // The folder reader keeps the same rule against overwriting. Here it matters that some reason
    // is set, not its wording.
    EXPECT_FALSE(archive.extractFile("Presets/a.kfp", existing));
    EXPECT_FALSE(archive.lastError.empty());
    EXPECT_EQ(FileFixtures::readFile(existing), "mine");
    EXPECT_TRUE(archive.extractFile("Presets/a.kfp", temp.file("b.kfp")));
    EXPECT_EQ(FileFixtures::readFile(temp.file("b.kfp")), "abc");
}

TEST(FileArchive, FilterSeesStoredOrWalkedPaths) {
    TempFolder temp;
    const fs::path zipArchive = writeSampleZip(temp);
    FileFixtures::writeFile(temp.file("Pack/Presets/a.kfp"), "abc");
    FileFixtures::writeFile(temp.file("Pack/__MACOSX/Presets/._a.kfp"), "junk");

    std::vector<std::string> seen;
    // Returning true leaves the entry out. Each path offered is recorded first, so rejected ones
    // are in the list too.
    const QV_FileArchive::Reader::Filter rejectMacOS = [&](const fs::path& path) {
        seen.push_back(path.string());
        return path.string().find("__MACOSX") != std::string::npos;
    };
    // The folder has to come last: seen is cleared at the start of each pass, so the check after
    // the loop looks at the folder's paths.
    for (const fs::path& source : {zipArchive, fs::path(temp.file("Pack"))}) {
        SCOPED_TRACE(source.string());
        seen.clear();
        std::unique_ptr<QV_FileArchive::Reader> reader = createReader(source);
        ASSERT_TRUE(reader->load(source, QV_FileArchive::Reader::Archive, rejectMacOS));
        for (const Entry& entry : reader->getEntries()) EXPECT_EQ(entry.name.find("__MACOSX"), std::string::npos);
        // Without this, a reader that listed nothing would pass the name check above.
        EXPECT_FALSE(reader->getEntries().empty());
    }
    // The zip filter saw the stored name, the folder filter the walked path.
    EXPECT_NE(std::find(seen.begin(), seen.end(), temp.file("Pack/Presets/a.kfp")), seen.end());

    // Members left out by the filter do not shift which member a name reads.
    ZIP::Reader zipReader;
    // Leaves out the third of four members. "__MACOSX/._Lead.kfp" then stands at index 2 of the
    // list but still at index 3 in the archive, so reading by list position would return the empty
    // text file instead of "lead".
    ASSERT_TRUE(zipReader.load(zipArchive, QV_FileArchive::Reader::Archive,
                               [](const fs::path& path) { return path.string().find("Docs") == 0; }));
    EXPECT_EQ(viewText(*zipReader.loadFile("__MACOSX/._Lead.kfp")), "lead");
}

TEST(FileArchive, ZipWriterCommitsInBatchesAndLibzipReadsItBack) {
    TempFolder temp;
    const fs::path archive = temp.file("big.krl-soundset");
    std::unique_ptr<Writer> writer = createWriter(Type::Soundset);
    EXPECT_EQ(writer->getExtension(), ".krl-soundset");
    ASSERT_TRUE(writer->create(archive));

    std::vector<std::vector<uint8_t>> contents;
    // Member i holds 100 + i bytes of value i, so both length and content differ from member to
    // member and a mix-up shows in the checksum. All buffers are filled before the first addFile
    // and outlive close(), because the writer reads them late.
    for (int i = 0; i < 250; ++i) contents.emplace_back(size_t(100 + i), uint8_t(i));
    for (int i = 0; i < 250; ++i) {
        ASSERT_TRUE(writer->addFile("f" + std::to_string(i), contents[size_t(i)], false));
        // Commits after members 99 and 199, which leaves the last 50 to close(). The writer must
        // go on accepting files after a commit.
        if (i % 100 == 99) {
            ASSERT_TRUE(writer->commit());
        }
    }
    ASSERT_TRUE(writer->close());

    int error = 0;
    // Opens the result with libzip itself, so a mistake shared by this code's own reader and
    // writer cannot hide. ZIP_CHECKCONS adds stricter consistency checks on opening.
    zip_t* read = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(zip_get_num_entries(read, 0), 250);
    for (int i = 0; i < 250; ++i) {
        zip_stat_t stat;
        ASSERT_EQ(zip_stat(read, ("f" + std::to_string(i)).c_str(), 0, &stat), 0);
        const std::vector<uint8_t>& bytes = contents[size_t(i)];
        EXPECT_EQ(stat.crc, uint32_t(crc32(0, bytes.data(), uInt(bytes.size()))));
    }
    zip_close(read);
}

TEST(FileArchive, ZipWriterRefusesWhatItMustNotTouch) {
    TempFolder temp;
    const fs::path existing = temp.file("taken.zip");
    FileFixtures::writeFile(existing, "not a zip");
    ZIP::Writer writer(".zip");
    {
        // The block ends this capture before the next one starts further down.
        LogCapture log;
        EXPECT_FALSE(writer.create(existing));
        EXPECT_EQ(log.text(), "ERROR: Archive " + existing.string() + " already exists.\n");
    }
    EXPECT_EQ(FileFixtures::readFile(existing), "not a zip");
    // The refused create left nothing open, so there is nothing to commit or close. The same
    // writer can still create another archive afterwards.
    EXPECT_FALSE(writer.commit());
    EXPECT_FALSE(writer.close());

    ASSERT_TRUE(writer.create(temp.file("new.zip")));
    LogCapture log;
    // The message names the archive that is already open, not the one asked for, and the open one
    // stays usable for the additions below.
    EXPECT_FALSE(writer.create(temp.file("other.zip")));
    EXPECT_EQ(log.text(), "ERROR: Zip archive already open at " + temp.file("new.zip") + ".\n");

    // A plain file added by path is read only when the archive is written.
    FileFixtures::writeFile(temp.file("note.txt"), "hello");
    EXPECT_TRUE(writer.addFile("note.txt", fs::path(temp.file("note.txt")), false));
    // The last argument decides about a name already in the archive: false refuses the second
    // file, true accepts it.
    EXPECT_FALSE(writer.addFile("note.txt", fs::path(temp.file("note.txt")), false));
    EXPECT_TRUE(writer.addFile("note.txt", fs::path(temp.file("note.txt")), true));
    // A missing source is refused on adding, although the content of an existing one is read
    // later.
    EXPECT_FALSE(writer.addFile("gone.txt", fs::path(temp.file("gone.txt")), false));
    ASSERT_TRUE(writer.close());
    ZIP::Reader reader;
    ASSERT_TRUE(reader.load(temp.file("new.zip"), QV_FileArchive::Reader::Archive, {}));
    EXPECT_EQ(viewText(*reader.loadFile("note.txt")), "hello");
}

TEST(FileArchive, TypesDecideReadersAndWriters) {
    TempFolder temp;
    FileFixtures::writeFile(temp.file("folder/config.json"), "{}");
    struct Case {
        std::string path;
        Type type;
    };
    // Only the folder exists on disk; the other paths are judged by their extension alone. The
    // match is case-sensitive and needs the dot, so "a.ZIP" and "zip" have no type.
    const Case cases[] = {
        {temp.file("folder"), Type::Directory},  {temp.file("a.krl-locale"), Type::Locale},
        {temp.file("a.krl-soundset"), Type::Soundset}, {temp.file("a.zip"), Type::Zip},
        {temp.file("a.ZIP"), Type::None},        {temp.file("a.kfp"), Type::None},
        {temp.file("zip"), Type::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(getArchiveType(c.path), c.type);
        EXPECT_EQ(createReader(c.path) != nullptr, c.type != Type::None);
    }
    // A folder can be read as an archive but not written as one.
    EXPECT_FALSE(createWriter(Type::Directory));
    EXPECT_FALSE(createWriter(Type::None));
    EXPECT_EQ(createWriter(Type::Locale)->getExtension(), ".krl-locale");
    EXPECT_TRUE(folderHasConfig(temp.file("folder")));
    // The configuration must lie directly in the folder asked about; here it is one level further
    // down.
    EXPECT_FALSE(folderHasConfig(temp.path()));

    ZIP::Reader broken;
    LogCapture log;
    // Uses the zip reader directly, since createReader picks by path and would give none for a
    // .json file. The expected text stops at the dash, leaving the reason after it open.
    EXPECT_FALSE(broken.load(temp.file("folder/config.json"), QV_FileArchive::Reader::Archive, {}));
    EXPECT_TRUE(log.contains("ERROR: Could not open archive " + temp.file("folder/config.json") + " - "));
}

TEST(FileArchive, EntryNamesThatLeaveTheirFolderAreUnsafe) {
    // Dots count only as a whole component: "a..b" and "..hidden" pass, while "." and ".." fail
    // wherever they stand. Backslashes separate like slashes, and a leading separator or an empty
    // name fails.
    const std::map<std::string, bool> cases = {
        {"Presets/Bank/Lead.kfp", true}, {"Presets/..hidden", true},     {"a..b", true},
        {"../x", false},                 {"Presets/../../x", false},     {"Presets\\..\\..\\x", false},
        {"/etc/passwd", false},          {"\\\\server\\share", false},   {"./Presets/a.kfp", false},
        {"Presets/.", false},            {"", false},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(isSafeEntryName(name), safe) << name;

    // A component is a single name, so any separator fails, and so do a colon and a zero byte.
    // Unlike an entry name, it may be empty. The zero byte needs the explicit length 3, or the
    // string would end after "a".
    const std::map<std::string, bool> components = {
        {"Talvin2", true}, {"", true}, {"..", false}, {".", false}, {"../x", false},
        {"a\\b", false},   {"c:", false}, {std::string("a\0b", 3), false},
    };
    for (const auto& [value, safe] : components) EXPECT_EQ(isSafePathComponent(value), safe) << value;
}

}  // namespace QV_FileArchive
