// The published-parameter table: default mapping, the product's file, and bad lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>

#include "VoxarumFrame/Filesystem/QV_ProductDirectory.h"
#include "VoxarumFrame/PatchState/QV_CustomParams.h"
#include "VoxarumFrame/AudioMan/QV_IAudioManQueries.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "support/LogCapture.h"

namespace CustomParamTableTests {

namespace {

// Ten automatable parameters P0 ... P9 in OSC (P0-P4) and ENV (P5-P9), ids 100 + automation index, plus a
// parameter that is not automatable and one in a module whose name is too long for the file.
class QueriesAudioMan : public QV_IAudioManQueries {
public:
    // Modules are added first because parameters refer to them by index: 0 is OSC, 1 is ENV, 2 is
    // LONGNAME.
    QueriesAudioMan() {
        std::strcpy(description.manufacturer, "Quill");
        std::strcpy(description.sub, "Talvin3");
        addModule("OSC");
        addModule("ENV");
        addModule("LONGNAME");
        for (int i = 0; i < 10; ++i) {
            std::string name = "P" + std::to_string(i);
            addParameter(i < 5 ? 0 : 1, name.c_str(), ("Long Name " + name).c_str(), true);
        }
        // Hide takes id 110 but no automation index, so the parameter after it has id 111 and
        // automation index 10. Its name P0 also exists in OSC, so a lookup must match the module
        // as well.
        addParameter(0, "Hide", "Hidden", false);
        addParameter(2, "P0", "Elsewhere", true);
    }

    // Eleven of the twelve parameters are automatable: P0 to P9 and the one in LONGNAME.
    int32_t getParameterCount(bool automatable) override { return automatable ? 11 : int32_t(parameters.size()); }
    // The index means two things: an automation index when automatable is true, otherwise a
    // ParamID such as 103. The extra flag check matters for index -1, which Hide carries as its
    // publishedIndex and which must not find it.
    QV_ParameterInfo* getParameterInfo(int32_t index, bool automatable) override {
        for (QV_ParameterInfo& p : parameters)
            if ((automatable ? p.publishedIndex : p.ParamID) == index && (!automatable || isAutomatable(p)))
                return &p;
        return nullptr;
    }
    QV_ParameterInfo* findParameter(const char* module, const char* parameter) override {
        for (QV_ParameterInfo& p : parameters)
            if (std::strcmp(modules[size_t(p.moduleID)].shortName, module) == 0 &&
                std::strcmp(p.shortName, parameter) == 0)
                return &p;
        return nullptr;
    }
    QV_ModuleInfo* getModuleInfo(int32_t index) override {
        return index >= 0 && size_t(index) < modules.size() ? &modules[size_t(index)] : nullptr;
    }
    const QV_ProcessDescription* getPluginInfo() override { return &description; }

    QV_ProcessDescription description;
    std::vector<QV_ModuleInfo> modules;
    std::vector<QV_ParameterInfo> parameters;

private:
    static bool isAutomatable(const QV_ParameterInfo& p) { return p.flags & QV_ParamFlag::k_automatable; }
    void addModule(const char* name) {
        QV_ModuleInfo info{};
        std::strcpy(info.shortName, name);
        modules.push_back(info);
    }
    void addParameter(int module, const char* shortName, const char* longName, bool automatable) {
        QV_ParameterInfo p;
        std::strcpy(p.shortName, shortName);
        std::strncpy(p.longName, longName, sizeof p.longName - 1);
        p.moduleID = module;
        // The id is taken from the size before the push, so the first parameter gets 100.
        p.ParamID = 100 + int32_t(parameters.size());
        p.flags = automatable ? QV_ParamFlag::k_automatable : 0;
        p.publishedIndex = automatable ? automatableCount_++ : -1;
        parameters.push_back(p);
    }
    int32_t automatableCount_ = 0;
};

class CustomParamTableTest : public ::testing::Test {
protected:
    // Puts the text where the table looks for the product's file; the file name carries the
    // manufacturer and sub names set in QueriesAudioMan. An earlier file is replaced, and the
    // temporary stream closes at the end of the statement, so the text is complete on disk before
    // build reads it.
    void writeFile(const std::string& text) {
        std::optional<boost::filesystem::path> folder;
        QV_getProductDirectory(folder, 8, 1, &audioMan.description, 0);
        ASSERT_TRUE(folder);
        std::ofstream((*folder / "com.Quill.Talvin3.publicparams.txt").string(), std::ios::binary) << text;
    }
    // Both steps are needed in this order: setup fills the table from the audio manager's
    // parameters, then createCrossReference applies the file and settles the numbers. File and
    // parameter names must be in place before the call.
    void build() {
        table.setup(&audioMan);
        table.createCrossReference(&audioMan);
    }
    // Automation index behind each published number.
    std::vector<int> slots() {
        std::vector<int> result;
        for (int n = 0; n < table.getCount(); ++n) result.push_back(table.getSlotOfPublished(n));
        return result;
    }

    QueriesAudioMan audioMan;
    CustomParamTable table;
    LogCapture log;
};

// With no file the mapping is the identity, so published number 3 is P3 with id 100 + 3. The
// eleventh slot is the parameter in LONGNAME, which needs no file line to be published.
TEST_F(CustomParamTableTest, WithoutAFileNumbersAreAutomationIndices) {
    build();
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(table.getInternalIDFromPublished(3), 103);
    EXPECT_STREQ(table.getPublishedName(3), "Long Name P3");
    EXPECT_STREQ(table.getItems()[3].moduleParam, "OSC:P3");
    EXPECT_STREQ(table.getName(), "CustomParamTable");
    EXPECT_FALSE(log.contains("LOADING CUSTOM PARAMS"));
}

// P7 takes number 3, and the others fill the free numbers in automation order: P3 to P6 move up to
// 4 to 7, while P8 onwards keep theirs.
TEST_F(CustomParamTableTest, AFileMovesParametersAndTheRestFillTheGaps) {
    writeFile("3:ENV:P7 \"Cutoff Seven\"\n");
    build();
    EXPECT_TRUE(log.contains("LOADING CUSTOM PARAMS"));
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2, 7, 3, 4, 5, 6, 8, 9, 10}));
    EXPECT_EQ(table.getInternalIDFromPublished(3), 107);
    EXPECT_STREQ(table.getPublishedName(3), "Cutoff Seven");
    EXPECT_STREQ(table.getPublishedName(4), "Long Name P3");
    // getItems is indexed by automation index, unlike getPublishedName, which takes the published
    // number: item 7 is P7, now published as 3.
    EXPECT_EQ(table.getItems()[7].publishedNumber, 3);
    EXPECT_STREQ(table.getItems()[7].moduleParam, "ENV:P7");
}

TEST_F(CustomParamTableTest, OrderWarningsAndRepeatedLines) {
    // A number is in order when it is one more than the number on the line before, counting from
    // -1. So 3, 5 and the second 5 are reported, while 6 after 5 is not, even though the line with
    // the second 5 was refused.
    writeFile("3:OSC:P4 \"Four\"\n5:ENV:P9 \"Nine\"\n5:ENV:P8 \"Eight\"\n6:ENV:P9 \"Nine again\"\n");
    build();
    EXPECT_TRUE(log.contains("WARNING(CustomParamTable::createCrossReference): Out Of order: Param 3 after -1"));
    EXPECT_TRUE(log.contains("WARNING(CustomParamTable::createCrossReference): Out Of order: Param 5 after 3"));
    EXPECT_TRUE(log.contains("WARNING(CustomParamTable::createCrossReference): Out Of order: Param 5 after 5"));
    EXPECT_TRUE(
        log.contains("WARNING(CustomParamTable::createCrossReference): double assignemnt to Param 5 - ignored"));
    EXPECT_FALSE(log.contains("Param 6 after"));
    // The first line to claim a number wins: 5 stays with P9 (id 109), and P8 has to take a free
    // number.
    EXPECT_EQ(table.getInternalIDFromPublished(3), 104);
    EXPECT_EQ(table.getInternalIDFromPublished(5), 109);
    EXPECT_STREQ(table.getPublishedName(5), "Nine");
    // A second number for a parameter that has one is refused: every automation index keeps exactly one number.
    EXPECT_TRUE(log.contains("ENV P9 already has Param 5 - Param 6 ignored")) << log.text();
    // Sorting drops the order and leaves the set: each automation index from 0 to 10 must turn up
    // exactly once.
    std::vector<int> mapped = slots();
    std::sort(mapped.begin(), mapped.end());
    EXPECT_EQ(mapped, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(CustomParamTableTest, ANumberAtTheTopOfTheRangeIsOnlyOutOfTheTable) {
    // The first number is the largest a 32-bit signed integer holds, so one more than it cannot be
    // formed. The line lies outside the table, yet the next line is still compared with it and
    // then applied.
    writeFile("2147483647:OSC:P4 \"Four\"\n0:OSC:P0 \"Zero\"\n");
    build();
    EXPECT_TRUE(log.contains("Out Of order: Param 0 after 2147483647")) << log.text();
    EXPECT_STREQ(table.getPublishedName(0), "Zero");
}

TEST_F(CustomParamTableTest, BadLinesAreSkipped) {
    struct Case {
        const char* line;
        const char* warning;  // null: skipped without a warning
        bool applied;
    };
    const Case cases[] = {
        {"2:OSC:Hide \"Hidden\"", "non-automatable parameter OSC Hide can not be assigned automation slot", false},
        {"2:OSC:P4 Four\"", nullptr, false},                // no opening quote
        {"2:OSC:P4 \"Four", nullptr, true},                 // no closing quote
        {"2:OSC:P4\"Four\"", nullptr, true},                // no blank before the quote
        {"2:LONGNAME:P0 \"Zero\"", nullptr, false},         // module name of 8 characters
        {"2:ENV:P4 \"Four\"", nullptr, false},              // no such parameter in that module
        {"2:OSCP4 \"Four\"", nullptr, false},               // no colon after the module
        {"20:OSC:P4 \"Four\"", nullptr, false},             // number outside the table
        {"-1:OSC:P4 \"Four\"", nullptr, false},
        {"two:OSC:P4 \"Four\"", nullptr, false},
        {"", nullptr, false},
        // Lines are read up to 63 characters: this one loses its closing quote and is still taken.
        {"2:OSC:P4 \"A display name that runs on well beyond the line limit of the file\"", nullptr, true},
    };
    // Each case follows two good lines for numbers 0 and 1, so that number 2 is next in order and
    // the outcome depends on the tested line alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new table per case keeps the numbers given out by one case from reaching the next.
        CustomParamTable fresh;
        log.clear();
        writeFile(std::string("0:OSC:P0 \"Zero\"\n1:OSC:P1 \"One\"\n") + c.line + "\n");
        fresh.setup(&audioMan);
        fresh.createCrossReference(&audioMan);
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning)) << log.text();
        }
        // An applied line puts P4 at number 2; a skipped one leaves P2 there by default.
        EXPECT_EQ(fresh.getSlotOfPublished(2), c.applied ? 4 : 2);
        // A bad line must not undo the good ones before it.
        EXPECT_STREQ(fresh.getPublishedName(1), "One");
    }
}

// Names from the file and names from the parameter itself are both cut to 23 characters: the 26 of
// the quoted name lose their last three.
TEST_F(CustomParamTableTest, NamesAreCutToTheItemField) {
    writeFile("0:OSC:P0 \"A name of twenty-six chars\"\n");
    // Changed before build, because the table takes its default names from the parameters while it
    // is being set up.
    std::strcpy(audioMan.parameters[1].longName, "A long name of twenty-eight");
    build();
    EXPECT_STREQ(table.getPublishedName(0), "A name of twenty-six ch");
    EXPECT_STREQ(table.getPublishedName(1), "A long name of twenty-e");
}

TEST_F(CustomParamTableTest, UnreadableFilesKeepTheDefaultMapping) {
    // An empty file counts as one that cannot be loaded: it is reported as an error, and the table
    // falls back to the mapping it has without a file.
    writeFile("");
    build();
    EXPECT_TRUE(log.contains("Error(CustomParamTable::createCrossReference): Can't load Published"));
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(CustomParamTableTest, OutOfRangeQueries) {
    build();
    // The table holds numbers 0 to 10, so -1 and 11 are the nearest values outside it on either
    // side.
    for (int n : {-1, 11, 1000}) {
        log.clear();
        EXPECT_EQ(table.getInternalIDFromPublished(n), 0);
        EXPECT_EQ(log.text(), "CustomParamTable::getInternalIDFromPublished out of bounds!\n");
        log.clear();
        EXPECT_EQ(table.getPublishedName(n), nullptr);
        EXPECT_TRUE(log.contains("out of bounds")) << log.text();
    }
    // A table that was never set up has no entries, so even number 0 is out of range and gets the
    // same answers: id 0 and a null name.
    CustomParamTable empty;
    EXPECT_EQ(empty.getInternalIDFromPublished(0), 0);
    EXPECT_EQ(empty.getPublishedName(0), nullptr);
}

}  // namespace

}  // namespace CustomParamTableTests
