/*
 * Runs the reading, parsing and writing of preference text files on real files in a maker's
 * folder. A typical test puts text on disk or passes it straight to the parser, then compares the
 * calls a recording storage received with the expected ones and looks for messages in the captured
 * log. The writing tests go the other way and compare the file's bytes. Further tests replace the
 * file in the middle of a read and kill writes half way, to check which content is read and which
 * temporary files remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VoxarumFrame/Preferences/QV_PreferenceEntry.h"
#include "VoxarumFrame/Preferences/QV_Preferences.h"
#include "tests/VoxarumFrame/Filesystem/KilledWrites.h"
#include "tests/VoxarumFrame/Midi/PreferenceFixtures.h"
#include "VoxarumFrame/Filesystem/QV_ReplacingFile.h"
#include "VoxarumFrame/Filesystem/QV_WriterLeftovers.h"
#include "support/LogCapture.h"

namespace PreferenceFileTests {

using namespace PreferenceFixtures;

namespace {

// One setPreference call with all its arguments. The defaulted comparison covers every field, so
// comparing vectors checks the values, the number of calls and their order at once.
struct StoredProperty {
    std::string group, key, value;
    int typeId;
    int kind;
    bool write;
    bool operator==(const StoredProperty&) const = default;
};

// Keeps its own copies of the texts, so they can be compared after the reader has released its
// buffers.
class RecordingStorage : public QV_IPreferencesStorage {
public:
    void setPreference(const char* group, const char* key, const char* value, int typeId, int kind,
                       bool write) override {
        stored.push_back({group, key, value, typeId, kind, write});
    }
    // Answers that no preference is known, whatever is asked.
    const char* getPreference(const char*, const char*, int) override { return nullptr; }
    void setAuthor(const char* text) override { authors.push_back(text); }

    std::vector<StoredProperty> stored;
    std::vector<std::string> authors;
};

class PreferenceFile : public ::testing::Test {
protected:
    // The file that loadPreferences tries first. The name below is read only if this one yields
    // nothing.
    fs::path current() { return maker_.file("com.Maker.Sub.Preferences.txt"); }
    fs::path older() { return maker_.file("com.Maker.Sub.UIprefs.txt"); }

    MakersFolder maker_;
    RecordingStorage storage_;
    LogCapture log_;
};

}  // namespace

// A missing current file is an ordinary state, as on a first start, so it must not leave an error
// in the log.
TEST_F(PreferenceFile, WithoutCurrentFileTheOlderOneIsReadAndNothingIsLogged) {
    writeFile(older(), "V_PROPERTY name='Preference' id='1' value='Old:Key:Value'\n");
    QV_Preferences::loadPreferences(maker_.description, storage_);
    EXPECT_EQ(storage_.stored, (std::vector<StoredProperty>{{"Old", "Key", "Value", 1, 0, false}}));
    EXPECT_FALSE(log_.contains("ERROR"));
    // The loading flag must be down again once the call has returned.
    EXPECT_FALSE(QV_Preferences::isLoading());
}

// A file of size zero counts as unreadable, not as a valid empty set of preferences. That is why
// the fallback still happens here.
TEST_F(PreferenceFile, AnEmptyCurrentFileIsLoggedAndTheOlderOneIsRead) {
    writeFile(current(), "");
    writeFile(older(), "V_PROPERTY name='Preference' id='0' value='Old:Key:Value'\n");
    QV_Preferences::loadPreferences(maker_.description, storage_);
    EXPECT_TRUE(log_.contains("Can't determine size of file '" + current().string() + "': "));
    ASSERT_EQ(storage_.stored.size(), 1u);
    EXPECT_EQ(storage_.stored[0].group, "Old");
}

// The two files are not merged: once the current one has been read, nothing from the older one
// reaches the storage.
TEST_F(PreferenceFile, AReadableCurrentFileKeepsTheOlderOneUnread) {
    writeFile(current(), "V_PROPERTY name='Preference' id='0' value='New:Key:Value'\n");
    writeFile(older(), "V_PROPERTY name='Preference' id='0' value='Old:Key:Value'\n");
    QV_Preferences::loadPreferences(maker_.description, storage_);
    ASSERT_EQ(storage_.stored.size(), 1u);
    EXPECT_EQ(storage_.stored[0].group, "New");
}

TEST_F(PreferenceFile, AFileThatCannotBeOpenedIsLoggedOnlyWhenItExists) {
    fs::create_directories(current());  // a folder by that name exists but reads as no file
    EXPECT_FALSE(QV_Preferences::readPreferenceFile("com.Maker.Sub.Preferences.txt", maker_.description, storage_));
    EXPECT_TRUE(storage_.stored.empty());
    // A name that does not exist gives the same false result, but its name must not turn up in the
    // log.
    EXPECT_FALSE(QV_Preferences::readPreferenceFile("missing.txt", maker_.description, storage_));
    EXPECT_FALSE(log_.contains("missing.txt"));
}

// Another instance replaces the file (a new file renamed over it) while a start reads it: the start reads the file
// it opened, whole, whichever size the new one has. The replacement lands right after the open, through the seam.
TEST_F(PreferenceFile, AFileReplacedWhileItIsReadIsReadAsItWasOpened) {
    const std::string opened = "V_PROPERTY name='Preference' id='1' value='Group:Key:Opened'\n";
    // The larger file would show up as an additional G:K:V entry if the new content were read. The
    // smaller one, a single byte, would cut the text short if the size were taken from the path
    // after the open.
    const struct {
        const char* name;
        std::string replacement;
    } cases[] = {
        {"by a larger file", opened + std::string(200, '\n') + "V_PROPERTY name='Preference' id='1' value='G:K:V'\n"},
        {"by a smaller file", "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(current(), opened);
        // A fresh storage for each case, so entries of the first cannot satisfy the second.
        RecordingStorage storage;
        int replaced = 0;
        // Writing beside the file and renaming puts a different file under the name, while the one
        // already open keeps its content. Writing straight into the path would change the opened
        // file itself.
        QV_Preferences::setOpenedObserverForTesting([&](const std::string& path) {
            writeFile(path + ".new", c.replacement);
            fs::rename(path + ".new", path);
            ++replaced;
        });
        const bool read = QV_Preferences::readPreferenceFile("com.Maker.Sub.Preferences.txt", maker_.description,
                                                             storage);
        // The observer refers to locals of this loop pass, so it has to be removed before they go
        // out of scope.
        QV_Preferences::setOpenedObserverForTesting(nullptr);
        // Shows that the replacement really took place, and once only. Without it the case would
        // pass without testing anything.
        EXPECT_EQ(replaced, 1);
        EXPECT_TRUE(read);
        EXPECT_EQ(storage.stored, (std::vector<StoredProperty>{{"Group", "Key", "Opened", 1, 0, false}}));
        EXPECT_EQ(readFile(current()), c.replacement);
    }
}

TEST_F(PreferenceFile, AnOversizedFileIsRefusedUnread) {
    // One byte over the limit, the smallest size that has to be refused.
    writeFile(current(), std::string(QV_Preferences::kMaxFileSize + 1, 'x'));
    EXPECT_FALSE(QV_Preferences::readPreferenceFile("com.Maker.Sub.Preferences.txt", maker_.description, storage_));
    EXPECT_TRUE(log_.contains("is too large"));
}

TEST_F(PreferenceFile, LinesAreParsedByTheirRules) {
    struct Case {
        const char* line;
        std::vector<StoredProperty> stored;
        // Text the log must contain. Null means that the line must leave the log completely empty.
        const char* log;
    };
    // A value must split at its unescaped colons into exactly three strings. "A:B:C:D" gives four
    // and is refused. An escaped colon does not split, and its backslash is kept. A leading colon
    // belongs to the first string, so ":G:K:V" has the group ":G" while ":Key:Value" is one string
    // short. The group "AudioPrefs", in that exact case, yields kind 3 and the others 0. A missing
    // id reads as 0, quotes are optional, and a line without a value, or with another name, is
    // passed over silently.
    const Case cases[] = {
        {"V_PROPERTY name='Preference' id='2' value='Group:Key:Value'", {{"Group", "Key", "Value", 2, 0, false}}, nullptr},
        {"V_PROPERTY name='Preference' id='2' value='AudioPrefs:Key:Value'", {{"AudioPrefs", "Key", "Value", 2, 3, false}}, nullptr},
        {"V_PROPERTY name='Preference' id='0' value='audioprefs:Key:Value'", {{"audioprefs", "Key", "Value", 0, 0, false}}, nullptr},
        {"V_PROPERTY name='Preference' id='2' value='A:B:C:D'", {},
         "Detected strange number of strings for prefs property 'A:B:C:D'"},
        {"V_PROPERTY name='Preference' id='0' value='Gr\\:p:Key:Va\\:lue'", {{"Gr\\:p", "Key", "Va\\:lue", 0, 0, false}}, nullptr},
        {"V_PROPERTY name='Preference' id='0' value=':G:K:V'", {{":G", "K", "V", 0, 0, false}}, nullptr},
        {"V_PROPERTY name='Preference' id='0' value=':Key:Value'", {},
         "Detected strange number of strings for prefs property ':Key:Value'"},
        {"V_PROPERTY name='Preference' value='Group:Key:Value'", {{"Group", "Key", "Value", 0, 0, false}}, nullptr},
        {"V_PROPERTY name=Preference id=5 value=Group:Key:Value", {{"Group", "Key", "Value", 5, 0, false}}, nullptr},
        {"V_PROPERTY name='Preference' id='0' value='Group:Key:a b'", {{"Group", "Key", "a b", 0, 0, false}}, nullptr},
        {"V_PROPERTY name='Preference' id='0'", {}, nullptr},
        {"V_PROPERTY name='Other' id='0' value='Group:Key:Value'", {}, nullptr},
        {"v_property name='Preference' id='0' value='Group:Key:Value'", {},
         "setPreferencesFromText error: expecting \"V_PROPERTY\" got \"v_property\""},
        {"", {}, "setPreferencesFromText error: expecting \"V_PROPERTY\" got \"\""},
        {"V_PROPERTY name='Author' id='0' value='Somebody'", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RecordingStorage storage;
        log_.clear();
        // The length includes the terminating null, hence the + 1.
        QV_Preferences::setPreferencesFromText(c.line, int(std::strlen(c.line)) + 1, storage);
        EXPECT_EQ(storage.stored, c.stored);
        if (c.log) EXPECT_TRUE(log_.contains(c.log)) << log_.text();
        else EXPECT_EQ(log_.text(), "");
    }
}

TEST_F(PreferenceFile, AnAuthorLineSetsTheAuthorOnly) {
    // The line has 49 characters, and the terminating null makes 50.
    QV_Preferences::setPreferencesFromText("V_PROPERTY name='Author' id='0' value='A. Person'", 50, storage_);
    EXPECT_TRUE(storage_.stored.empty());
    EXPECT_EQ(storage_.authors, std::vector<std::string>{"A. Person"});
}

TEST_F(PreferenceFile, BadLinesAreSkippedAndTheRestIsRead) {
    // Mixes a line with a wrong start, an empty line, a value of four strings ending in \r\n and a
    // line of 400 characters with two good ones. The last good line has no line end and must still
    // be read.
    writeFile(current(),
              "garbage\n\nV_PROPERTY name='Preference' id='0' value='A:B:C:D'\r\n"
              "V_PROPERTY name='Preference' id='1' value='G:K:V'\n" +
                  std::string(400, 'x') + "\nV_PROPERTY name='Preference' id='3' value='G:K:W'");
    QV_Preferences::loadPreferences(maker_.description, storage_);
    EXPECT_EQ(storage_.stored, (std::vector<StoredProperty>{{"G", "K", "V", 1, 0, false}, {"G", "K", "W", 3, 0, false}}));
    EXPECT_TRUE(log_.contains("got \"garbage\""));
}

// Entries are written in the order of the linked list, not sorted, with the author line in front.
TEST_F(PreferenceFile, WritingListsTheAuthorThenEveryEntry) {
    // Its type id is left as constructed and comes out as id='0' in the last line.
    QV_PreferenceEntry second;
    std::strcpy(second.group, "AudioPrefs");
    std::strcpy(second.key, "ShortModuleName");
    std::strcpy(second.value, "YES");
    QV_PreferenceEntry first;
    std::strcpy(first.group, "View");
    std::strcpy(first.key, "Zoom");
    std::strcpy(first.value, "150");
    first.typeId = 7;
    // The writer gets only the head and reaches the second entry through this link.
    first.next = &second;
    EXPECT_TRUE(QV_Preferences::writePreferenceFile("com.Maker.Sub.Preferences.txt", &first, maker_.description, "Me"));
    EXPECT_EQ(readFile(current()),
              "V_PROPERTY name='Author' id='0' value='Me'\n"
              "V_PROPERTY name='Preference' id='7' value='View:Zoom:150'\n"
              "V_PROPERTY name='Preference' id='0' value='AudioPrefs:ShortModuleName:YES'\n");
    EXPECT_EQ(fs::directory_iterator(maker_.folder())->path(), current()) << "no temporary file is left";
}

// A write killed before its rename leaves its temporary file beside the preferences. The next start, which reads
// them, or the next write of them removes it once it is older than a running write could be; the temporary file of
// a write still running, other files' temporaries and the user's files with like names stay.
TEST_F(PreferenceFile, LeftoversOfKilledWritesGoAtTheNextStartOrWriteAndNothingElse) {
    using namespace std::chrono_literals;
    using namespace KilledWrites;
    const char* const name = "com.Maker.Sub.Preferences.txt";
    // A null list still writes a file holding the author line, which is enough for these checks.
    const auto write = [&] { return QV_Preferences::writePreferenceFile(name, nullptr, maker_.description, "Me"); };
    ASSERT_TRUE(write());
    const fs::path folder = maker_.folder();
    // Each name misses the form of this file's temporaries in one respect: no middle part, a
    // capital F in it, another ending, or another file's name in front.
    for (const char* other : {"com.Maker.Sub.Preferences.txt.tmp", "com.Maker.Sub.Preferences.txt.0a1b-2c3d-4e5F.tmp",
                              "com.Maker.Sub.Preferences.txt.bak", "Notes.txt.0a1b-2c3d-4e5f.tmp"})
        writeFile(folder / other, "the user's own");
    // Stays open until the end of the test and stands for another instance in the middle of its
    // write.
    QV_ReplacingFile running(current());
    ASSERT_TRUE(running.isOpen());
    running.write("x", 1);
    // Gives every file present an age of one hour. The running write's temporary file must be kept
    // at that age.
    for (const std::string& entry : namesIn(folder)) changedAgo(folder / entry, 1h);
    // What must survive both clean-ups: the preferences, the look-alikes and the temporary file of
    // the running write.
    const std::set<std::string> kept = namesIn(folder);

    // Finds the name of the leftover by comparing the folder before and after a killed write.
    // Exactly one new file is expected. With none, an empty name is returned, because the first
    // element of an empty set must not be read.
    const auto leftOver = [&] {
        const std::set<std::string> before = namesIn(folder);
        killDuringWrite([&] { write(); });
        std::set<std::string> added = namesIn(folder);
        for (const std::string& entry : before) added.erase(entry);
        EXPECT_EQ(added.size(), 1u);
        return added.empty() ? std::string() : *added.begin();
    };
    // Both leftovers are made before either is aged. Were the first already old, the write that
    // makes the second could remove it.
    const std::string old = leftOver(), recent = leftOver();
    // Twice the limit puts the age clearly beyond it, whatever time the test itself takes.
    changedAgo(folder / old, 2 * QV_WriterLeftovers::kRunningWriteLimit);

    QV_Preferences::loadPreferences(maker_.description, storage_);
    std::set<std::string> expected = kept;
    expected.insert(recent);
    EXPECT_EQ(namesIn(folder), expected) << "a start removes the old leftover only";
    // The author comes from the completed write, so the load read the real file as well as
    // clearing up.
    EXPECT_EQ(storage_.authors, std::vector<std::string>{"Me"});

    changedAgo(folder / recent, 2 * QV_WriterLeftovers::kRunningWriteLimit);
    ASSERT_TRUE(write());
    EXPECT_EQ(namesIn(folder), kept) << "a write removes it once it is old";
    // The commit can succeed only if its temporary file was left alone. It comes last because it
    // replaces the preferences and changes the folder's contents.
    EXPECT_TRUE(running.commit());
}

// The quote in this author would end the value early, and the rest would read as a further id. The
// author is therefore dropped and logged, while the file is still written.
TEST_F(PreferenceFile, AnAuthorTheFileCannotHoldIsLeftOut) {
    QV_Preferences::writePreferenceFile("com.Maker.Sub.Preferences.txt", nullptr, maker_.description, "x' id='5");
    EXPECT_EQ(readFile(current()), "V_PROPERTY name='Author' id='0' value=''\n");
    EXPECT_TRUE(log_.contains("Can't store author 'x' id='5' in UI Preferences"));
}

TEST_F(PreferenceFile, AnEmptyListWritesTheAuthorLineAlone) {
    QV_Preferences::writePreferenceFile("com.Maker.Sub.Preferences.txt", nullptr, maker_.description, "");
    EXPECT_EQ(readFile(current()), "V_PROPERTY name='Author' id='0' value=''\n");
    // A null list is reported in the log but does not stop the write.
    EXPECT_TRUE(log_.contains("myPrefRec == NULL"));
}

// With the folder blocked, writing and reading both return false, and the failed write is logged.
TEST_F(PreferenceFile, WithoutTheMakersFolderNothingIsStored) {
    maker_.block();
    EXPECT_FALSE(QV_Preferences::writePreferenceFile("com.Maker.Sub.Preferences.txt", nullptr, maker_.description, ""));
    EXPECT_TRUE(log_.contains("Can't store UI Preferences"));
    EXPECT_FALSE(QV_Preferences::readPreferenceFile("com.Maker.Sub.Preferences.txt", maker_.description, storage_));
}

TEST(PreferenceTexts, OnlyTextsThatReadBackAreStorable) {
    struct Case {
        const char* group;
        const char* key;
        const char* value;
        bool storable;
    };
    const Case cases[] = {
        {"View", "Zoom", "150", true},         {"View", "Zoom", "", true},
        {"Gr\\:p", "Key", "a\\:b", true},      {"View", "Zoom", "a b", true},
        {"", "Zoom", "1", false},              {"View", "Zo:om", "1", false},
        {"View\\", "Zoom", "1", false},        {"View", "Zoom", "it's", false},
        {"View", "Zoom", "a//b", false},       {"View", "Zoom", "a/*b", false},
        {"View", "Zoom", "a\tb", false},       {"View", "Zoom", "a=b", false},
        {"View", "Zoom", "a\nb", false},       {"View", "Zoom", "a/b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + "|" + c.key + "|" + c.value);
        EXPECT_EQ(QV_Preferences::splitsBackAsWritten(c.group, c.key, c.value), c.storable);
    }
}

}  // namespace PreferenceFileTests
