/*
 * Checks the locale at run time: choosing a language, reading its string tables, translating keys
 * and rebuilding from sources in development mode. The fixture creates the locale with neither
 * archives nor sources, so tests start from a broken installation and add the files they need.
 * Failures are observed through the captured log and through alerts and dialogs recorded by the
 * host, where alerts appear only after a tick. An archive may be a plain folder named like one,
 * which lets a test write string files straight into it.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "QV_View/Locale/QV_Locale.h"
#include "QV_View/Locale/QV_LocaleImpl.h"
#include "tests/QV_View/Locale/LocaleFixtures.h"
#include "support/LogCapture.h"

namespace LocaleTests {

namespace {

using namespace LocaleFixtures;

class Locale : public ::testing::Test {
protected:
    // Runs before any test writes a source, so this first create() finds none; a test that needs
    // development mode calls create() again.
    void SetUp() override { locale.create(&host); }

    boost::filesystem::path archiveFolder() { return folders.localeFolder(host) / "en.krl-locale"; }

    LocaleFolders folders;
    LocaleViewMan host;
    QV_Locale locale;
};

// "en" is the only locale available here, so index 0 is the answer to unknown and empty names too.
TEST_F(Locale, EveryNameAndSystemLanguageEndsAtEnglish) {
    for (const char* name : {"de", "", "en", "fr_FR"}) {
        locale.set(name);
        EXPECT_EQ(locale.impl()->currentLocale.load(), 0) << name;
        EXPECT_EQ(locale.impl()->currentName(), "en") << name;
    }
    struct Case {
        const char* code;
        // The log names the language that was looked for: "de_DE" is cut at the underscore to
        // "de", while "german" has none and stays whole.
        const char* logged;
    } cases[] = {{"de_DE", "de"}, {"en_GB", "en"}, {"de", "de"}, {"german", "german"}, {"", ""}};
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(QV_Locale::Impl::chooseSystemLocale(c.code, {"en"}), 0) << c.code;
        EXPECT_EQ(log.text(), fmt::format("QV_Locale: System Locale '{}' selected Locale 'en'\n", c.logged));
    }
    // With "pt" on offer the shortened "pt_BR" matches it at index 1, so the earlier zeros are the
    // fallback and not a fixed answer.
    EXPECT_EQ(QV_Locale::Impl::chooseSystemLocale("pt_BR", {"en", "pt"}), 1);
}

TEST_F(Locale, WithoutArchiveKeysComeBackAndOneInstallationAlertShowsOnTheNextTick) {
    LogCapture log;
    locale.set("en");
    locale.set("de");
    // Both failed calls have only queued their alert so far; nothing is shown from within set().
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_EQ(log.count("ERROR(QV_Locale::getReader): error while loading dialogs '" + archiveFolder().string() +
                        "'."),
              2u);

    // The braces would be taken for a placeholder if the key were used as a format string, so the
    // key has to come back and be logged unchanged.
    const std::string key = "Save {filename}?";
    EXPECT_EQ(locale.translate(key), key);
    EXPECT_EQ(locale.translate(key), key);
    // Each lookup logs its own line; a missing key is not remembered as already reported.
    EXPECT_EQ(log.count("ERROR(QV_Locale): String 'Save {filename}?' is not in string table of locale 'en'."), 2u);

    host.tick();
    // The second tick shows that the alert does not repeat itself. Two failed set() calls still
    // end in a single alert.
    host.tick();
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].title, "Installation Error!");
    EXPECT_EQ(host.alerts[0].text, "Could not find Locale files.\n Please reinstall or contact vost support.");
    EXPECT_EQ(host.alerts[0].buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(host.alerts[0].style, 4);
}

// A common file with a fault is dropped whole: {"a": "A", "n": 1} leaves nothing of "a". The
// platform file is applied in key order until the fault: with "c" not a text, "b" is kept and "d"
// is lost. A fault in one file does not stop the other from being read. A comment is a parse error
// here, unlike in the source files.
TEST_F(Locale, PlatformStringsAreLaidOverTheCommonOnesKeyByKey) {
    using Table = std::map<std::string, std::string>;
    struct Case {
        const char* common;    // nullptr: no "strings.json"
        const char* platform;  // nullptr: no platform file
        Table expected;
        const char* failedFile;  // the file whose failure is logged; nullptr: none
    } cases[] = {
        {R"({"a": "A", "b": "B"})", R"({"b": "Bl", "c": "C"})", {{"a", "A"}, {"b", "Bl"}, {"c", "C"}}, nullptr},
        {R"({"a": "A", "b": )", R"({"c": "C"})", {{"c", "C"}}, "strings.json"},
        {R"({"a": "A", "n": 1})", R"({"c": "C"})", {{"c", "C"}}, "strings.json"},
        {R"({"a": "A"} // note)", nullptr, {}, "strings.json"},
        {R"({"a": "A"})", R"({"b": "B", "c": 2, "d": "D"})", {{"a", "A"}, {"b", "B"}}, "strings_linux.json"},
        {R"({"a": "A"})", R"(["b"])", {{"a", "A"}}, "strings_linux.json"},
        {nullptr, nullptr, {}, nullptr},
    };
    for (const Case& c : cases) {
        boost::filesystem::remove_all(archiveFolder());
        // The folder starts empty, so a file that is null in this case is really absent and not
        // left over from the one before.
        boost::filesystem::create_directories(archiveFolder());
        if (c.common) writeFile(archiveFolder() / "strings.json", c.common);
        if (c.platform) writeFile(archiveFolder() / "strings_linux.json", c.platform);
        // The macOS file is not this platform's.
        writeFile(archiveFolder() / "strings_mac.json", R"({"a": "mac", "m": "mac"})");
        LogCapture log;
        QV_FileArchive::DIR::Reader reader;
        reader.load(archiveFolder(), QV_FileArchive::Reader::Archive, nullptr);
        locale.impl()->readStrings(reader);
        // The table must hold this case's strings alone; the last case, without files, expects it
        // to be empty although earlier ones filled it.
        EXPECT_EQ(locale.impl()->stringTable, c.expected) << (c.common ? c.common : "none");
        if (c.failedFile) {
            EXPECT_EQ(log.count(fmt::format("ERROR(readStrings): Could not read '{}' file in locale 'en'. Parse error: ",
                                            c.failedFile)),
                      1u)
                << log.text();
        } else {
            EXPECT_EQ(log.count("ERROR(readStrings)"), 0u) << log.text();
        }
    }
}

TEST_F(Locale, DevelopmentModeRebuildsOncePerMousePress) {
    writeFile(folders.sources() / "en" / "config.json", "{}");
    writeFile(folders.sources() / "en" / "strings" / "main.json", R"({"Hello": "Hallo"})");
    boost::filesystem::create_directories(folders.sources() / "german");
    LogCapture log;
    // The sources exist now, so creating the locale again runs a scan that switches development
    // mode on and logs the bad folder name.
    locale.create(&host);
    EXPECT_EQ(locale.impl()->developmentMode, 1);
    const std::string report = "ERROR: Name of locale directory 'german' does not conform to locale name format.\n";
    EXPECT_EQ(log.count(report), 1u);

    int builds = 0;
    // A writer is made for each archive built. "en" is the only source with a valid name, so the
    // count equals the number of rebuilds.
    locale.impl()->makeWriter = [&builds] {
        ++builds;
        return QV_FileArchive::createWriter(QV_FileArchive::Type::Locale);
    };
    locale.set("en");
    EXPECT_EQ(builds, 1);
    // Drops reports shown so far, so that the count below covers the rebuild by the press alone.
    host.dialogs.clear();

    writeFile(folders.sources() / "en" / "strings" / "main.json", R"({"Hello": "Servus"})");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(locale.translate("Hello"), "Hallo");  // no press, no rebuild
    EXPECT_EQ(builds, 1);

    // The new press count makes the first translate() rebuild and reload; the other two see the
    // same count and use the table, hence two builds and one report.
    host.presses = 1;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(locale.translate("Hello"), "Servus");
    EXPECT_EQ(builds, 2);
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].name, "QV_Locale.report");
    EXPECT_EQ(host.dialogs[0].values, (std::map<std::string, std::string>{{"ReportText", report}}));

    // Without the sources the next scan ends development mode.
    boost::filesystem::remove_all(folders.sources());
    host.presses = 2;
    // The text still comes back after the sources are gone, because ending development mode does
    // not discard the strings built before.
    EXPECT_EQ(locale.translate("Hello"), "Servus");
    EXPECT_EQ(locale.impl()->developmentMode, 0);
}

}  // namespace

}  // namespace LocaleTests
