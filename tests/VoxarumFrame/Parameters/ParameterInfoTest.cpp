/*
 * Pins down how a QV_ParameterInfo record is built, extended, copied and refused, together with
 * the style codes and converter names used beside it. The tests make a record, pass it through the
 * with... methods or fillTable, and then compare fields or raw bytes. Raw bytes matter because one
 * name field holds several names separated by zeros. LogCapture shows whether a name that was cut
 * or refused was also reported.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/ValueTexts/QV_ValueToString.h"
#include "support/LogCapture.h"

namespace ParameterInfoTests {

namespace {

// Takes an explicit size so that zero bytes inside the field take part in the comparison; a plain
// C string would stop at the first one.
std::string field(const char* bytes, size_t size) { return std::string(bytes, size); }

// Every byte of the two records up to their last member: a copy need not keep the tail padding after it (clang's
// copies leave it as it was), so its bytes say nothing.
bool sameRecord(const QV_ParameterInfo& a, const QV_ParameterInfo& b) {
    // This relies on hasAliases being the last member: a field added behind it would escape the
    // comparison unless the offset is moved. Floats are compared by their bits, so 0.0 and -0.0
    // count as different.
    constexpr size_t kUsed = offsetof(QV_ParameterInfo, hasAliases) + sizeof a.hasAliases;
    return memcmp(&a, &b, kUsed) == 0;
}

}  // namespace

TEST(ParameterInfo, MakeFillsTheDeclarationDefaults) {
    LogCapture log;
    QV_ParameterInfo info = QV_ParameterInfo::make("Swing", "Swing", 1, 0, 0.0f, 100.0f, 0.0f);
    EXPECT_EQ(info.ParamID, 0);
    EXPECT_STREQ(info.shortName, "Swing");
    EXPECT_STREQ(info.longName, "Swing");
    EXPECT_EQ(info.style, 1);
    EXPECT_EQ(info.minValue, 0.0f);
    EXPECT_EQ(info.maxValue, 100.0f);
    EXPECT_EQ(info.defaultValue, 0.0f);
    EXPECT_EQ(info.moduleID, -1);
    EXPECT_EQ(info.moduleParamIndex, 0);
    EXPECT_EQ(info.publishedIndex, 0);
    EXPECT_EQ(info.order, 0);
    EXPECT_EQ(info.curvation, 0.5f);
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(info.flags2, 0u);
    // All bits are set even though hasAllowedValues is 0, so a fresh record restricts nothing in
    // either field.
    for (uint32_t word : info.allowedValues) EXPECT_EQ(word, 0xFFFFFFFFu);
    EXPECT_EQ(info.hasAllowedValues, 0);
    EXPECT_EQ(info.hasAliases, 0);
    EXPECT_EQ(info.hasAltUnit, 0);
    EXPECT_STREQ(info.unitText, "");
    EXPECT_EQ(field(info.shortName2, 8), std::string(8, '\0'));
    // Five letters plus 27 zeros make up the 32 bytes of the field. Aliases are later placed in
    // that zeroed rest, so leftovers there would be taken for names.
    EXPECT_EQ(field(info.shortName + 5, 27), std::string(27, '\0')) << "the rest of the name field stays zero";
    EXPECT_EQ(log.text(), "");
}

TEST(ParameterInfo, UnitTextFollowsTheUnitKind) {
    const struct {
        int kind;
        const char* text;
    } cases[] = {{0, ""}, {1, ":1"}, {2, ""}, {3, ""}, {4, "%"}, {5, "Hz"}, {6, "ms"}, {7, "dB"},
                 {8, ""}, {9, ""}, {10, ""}, {11, ""}, {12, ""}, {-1, ""}};
    // Kinds without a text, including -1 and 12, must still give a real string, since EXPECT_STREQ
    // fails on a null pointer. The record and the static lookup have to agree.
    for (const auto& c : cases) {
        EXPECT_STREQ(QV_ParameterInfo::make("P", "P", 0, c.kind, 0, 1, 0).unitText, c.text) << "kind " << c.kind;
        EXPECT_STREQ(QV_ParameterInfo::unitTextForKind(c.kind), c.text) << "kind " << c.kind;
    }
}

// The two limits act differently. A short name of 8 characters is reported but kept whole, and
// cutting starts at the ninth, so "FarTooLongName" becomes "FarTooLo". A long name of 60
// characters is reported and loses its last one, because byte 59 must hold the closing zero.
TEST(ParameterInfo, OverlongNamesAreLoggedAndCut) {
    {
        LogCapture log;
        QV_ParameterInfo info = QV_ParameterInfo::make("Seven77", std::string(59, 'L').c_str(), 0, 0, 0, 1, 0);
        EXPECT_EQ(log.text(), "") << "7-character short and 59-character long names are fine";
        EXPECT_STREQ(info.shortName, "Seven77");
        EXPECT_EQ(std::string(info.longName), std::string(59, 'L'));
    }
    {
        LogCapture log;
        QV_ParameterInfo info = QV_ParameterInfo::make("Eight888", std::string(60, 'L').c_str(), 0, 0, 0, 1, 0);
        EXPECT_TRUE(log.contains("Error! short name is too long!"));
        EXPECT_TRUE(log.contains("Error! long name is too long!"));
        EXPECT_EQ(field(info.shortName, 9), std::string("Eight888") + '\0') << "all 8 characters are kept";
        EXPECT_EQ(std::string(info.longName), std::string(59, 'L'));
        EXPECT_EQ(info.longName[59], '\0');
    }
    {
        LogCapture log;
        QV_ParameterInfo info = QV_ParameterInfo::make("FarTooLongName", "x", 0, 0, 0, 1, 0);
        EXPECT_EQ(field(info.shortName, 9), std::string("FarTooLo") + '\0');
    }
}

// Each alias goes one byte behind the zero that ends the previous name: "DftAct" fills bytes 0 to
// 5, "VibAct" starts at 7 and "Third" at 14. Adding an alias therefore never disturbs the names
// before it.
TEST(ParameterInfo, AliasesFollowTheShortName) {
    QV_ParameterInfo info = QV_ParameterInfo::make("DftAct", "Default Active", 0, 0, 0, 1, 0).withAlias("VibAct");
    EXPECT_EQ(field(info.shortName, 16), std::string("DftAct\0VibAct\0\0\0", 16));
    EXPECT_EQ(info.hasAliases, 1);

    info.withAlias("Third");
    EXPECT_EQ(field(info.shortName, 20), std::string("DftAct\0VibAct\0Third\0", 20));
}

TEST(ParameterInfo, AliasWithoutRoomLeavesTheRecordUnchanged) {
    QV_ParameterInfo info = QV_ParameterInfo::make("A", "A", 0, 0, 0, 1, 0);
    // No two consecutive zero bytes among the first 24 positions.
    for (int i = 0; i < 24; ++i) info.shortName[i] = (i % 2) ? 0 : 'x';
    // Byte 23 is zero after the loop, and so would be byte 24; this letter breaks up the pair. The
    // free bytes from 25 on do not help, because a place for an alias is not looked for that far
    // back.
    info.shortName[24] = 'x';
    QV_ParameterInfo before = info;
    QV_ParameterInfo copy = info.withAlias("New");
    EXPECT_TRUE(sameRecord(info, before));
    EXPECT_TRUE(sameRecord(copy, before));
    EXPECT_EQ(info.hasAliases, 0);
}

TEST(ParameterInfo, AliasesNeverRunPastTheField) {
    LogCapture log;
    QV_ParameterInfo info = QV_ParameterInfo::make("Short7x", "x", 0, 0, 0, 1, 0);
    // Each alias is cut to 7 letters and takes 8 bytes with its zero, so the short name and two
    // aliases fill 24 bytes. A third would put letters in bytes 24 to 30 and leave a single zero
    // at the end, which the check on byte 30 rules out.
    for (int i = 0; i < 6; ++i) info.withAlias("LongAliasName");
    EXPECT_TRUE(log.contains("Error! alias is too long!"));
    EXPECT_EQ(info.shortName[30], 0);
    EXPECT_EQ(info.shortName[31], 0) << "the name list still ends with two zero bytes";
    EXPECT_EQ(field(info.shortName, 24), std::string("Short7x\0LongAli\0LongAli\0", 24));
}

TEST(ParameterInfo, MenuNameUpToFourteenCharacters) {
    QV_ParameterInfo info = QV_ParameterInfo::make("P", "P", 0, 0, 0, 1, 0);
    {
        LogCapture log;
        info.setMenuName("Fourteen chars");
        EXPECT_EQ(log.text(), "");
        EXPECT_STREQ(info.menuName, "Fourteen chars");
        EXPECT_EQ(info.flags2 & QV_ParamFlag2::k_hasMenuName, QV_ParamFlag2::k_hasMenuName);
    }
    // A record without a menu name is needed to show that a refusal sets neither text nor flag.
    // Unlike short and long names, a menu name that is too long is not cut but dropped whole.
    QV_ParameterInfo fresh = QV_ParameterInfo::make("P", "P", 0, 0, 0, 1, 0);
    LogCapture log;
    fresh.setMenuName("Fifteen chars!!");
    EXPECT_EQ(log.text(), "ALERT: Menu Name too long Fifteen chars!!\n");
    EXPECT_STREQ(fresh.menuName, "");
    EXPECT_EQ(fresh.flags2 & QV_ParamFlag2::k_hasMenuName, 0u);

    info.setMenuName("Fifteen chars!!");
    EXPECT_STREQ(info.menuName, "Fourteen chars") << "a refused name keeps the previous one";
}

TEST(ParameterInfo, BuildersChangeTheRecordAndReturnACopy) {
    QV_ParameterInfo info = QV_ParameterInfo::make("P", "P", 0, 0, 0, 1, 0);
    // The call changes info itself and also returns a copy. That is what makes chaining work: each
    // further call acts on the copy before it, and the last copy carries all the changes.
    QV_ParameterInfo copy = info.withFlags(QV_ParamFlag::k_automatable);
    EXPECT_EQ(info.flags, QV_ParamFlag::k_automatable);
    EXPECT_TRUE(sameRecord(copy, info));
    // Setting the same flag twice must leave the word as it is, so flags are combined by bits and
    // not added up.
    info.withFlags(QV_ParamFlag::k_automatable);
    EXPECT_EQ(info.flags, QV_ParamFlag::k_automatable);

    QV_ParameterInfo chained = QV_ParameterInfo::make("Rate", "Rate", 1, 5, 0, 1, 0)
                                   .withFlags(QV_ParamFlag::k_assignable)
                                   .withFlags2(QV_ParamFlag2::k_hostModulatable)
                                   .withOrder(12)
                                   .withIndex(6)
                                   .withSecondShortName("SecondName");
    EXPECT_EQ(chained.flags, 0x8u);
    EXPECT_EQ(chained.flags2, 0x20u);
    EXPECT_EQ(chained.order, 12);
    // withIndex fills altUnitKind and raises hasAltUnit; it touches neither the order nor an index
    // field.
    EXPECT_EQ(chained.altUnitKind, 6);
    EXPECT_EQ(chained.hasAltUnit, 1);
    EXPECT_EQ(field(chained.shortName2, 8), "SecondNa");
    // The second short name uses all 8 bytes with no closing zero, as "SecondNa" shows. A shorter
    // name must clear the rest, or "ondNa" would stay behind "Sec".
    chained.withSecondShortName("Sec");
    EXPECT_EQ(field(chained.shortName2, 8), std::string("Sec\0\0\0\0\0", 8));
}

// Rows name their flags; the words they stand for are what stored patches and hosts have always seen.
TEST(ParameterInfo, RowsBuildWhatTheBuildersBuild) {
    using namespace QV_ParamFlag;
    const QV_ParameterRow rows[] = {
        {"Src", "Source", QV_ParamStyle::k_integer, 0, 0, 0, sourceKind(14) | k_sourceSelector,
         QV_ParamFlag2::k_modRouting, 9000},
        {"Rate", "Rate", QV_ParamStyle::k_float, -5, 5, 0, k_modulatable | k_hidden},
        {"Cmd", "Command", QV_ParamStyle::k_binary, 0, 8, 1, k_hiddenNotify | k_reservedBit12 | k_noMidiLearn},
        {"Scale", "Scale", QV_ParamStyle::k_integer, -5, 10, 0, k_instanceSetting | k_noMidiLearn | k_noUndoOrHint},
    };
    // Written as plain numbers on purpose: built from the named flags, the expected words would
    // change along with them and the test could not notice.
    const struct {
        uint32_t flags, flags2;
        int32_t order;
    } words[] = {{0xE0014, 0x1000, 9000}, {0x10F, 0, 0}, {0x1001180, 0, 0}, {0x21008000, 0, 0}};
    QV_ParameterInfo table[4];
    ASSERT_EQ(QV_ParameterInfo::fillTable(table, rows, 4), table);
    for (int i = 0; i < 4; ++i) {
        // The expected record comes from make with unit kind 0, since a row carries no unit.
        // Comparing whole records also proves that fillTable leaves the other fields at their
        // defaults. The size 4 is repeated in the table, the call and the loop, and must follow
        // the number of rows.
        QV_ParameterInfo expected =
            QV_ParameterInfo::make(rows[i].shortName, rows[i].longName, rows[i].style, 0, rows[i].minimum,
                                   rows[i].maximum, rows[i].defaultValue);
        expected.flags = words[i].flags;
        expected.flags2 = words[i].flags2;
        expected.order = words[i].order;
        EXPECT_TRUE(sameRecord(table[i], expected)) << rows[i].shortName;
    }
}

TEST(ParameterInfo, CopyCheckedRefusesNonIntegerModulationSources) {
    QV_ParameterInfo target;
    QV_ParameterInfo selector =
        QV_ParameterInfo::make("Src", "Source", 0, 0, 0, 10, 0).withFlags(QV_ParamFlag::k_sourceSelector);
    QV_ParameterInfo::copyChecked(target, selector);
    EXPECT_TRUE(sameRecord(target, selector));

    LogCapture log;
    QV_ParameterInfo floating =
        QV_ParameterInfo::make("Src2", "Source", 1, 0, 0, 10, 0).withFlags(QV_ParamFlag::k_sourceSelector);
    const char* expected = "Assert failed at VoxarumFrame/QV_Types line 238: \"ModSources must be integers!\"";
    try {
        // The check comes before the copy, so a refused record leaves the target alone. The
        // failure is thrown as a plain character pointer, which is why the handler below catches
        // that type and not std::exception.
        QV_ParameterInfo::copyChecked(target, floating);
        FAIL() << "no assertion";
    } catch (const char* line) {
        EXPECT_STREQ(line, expected);
    }
    EXPECT_TRUE(log.contains(expected));
    EXPECT_STREQ(target.shortName, "Src") << "the destination keeps its record";
}

TEST(ParameterInfo, StylesAndBinaryTest) {
    EXPECT_TRUE(QV_ParamStyle::isBinary(QV_ParamStyle::k_binary));
    EXPECT_TRUE(QV_ParamStyle::isBinary(QV_ParamStyle::k_meterBlock));
    EXPECT_TRUE(QV_ParamStyle::isBinary(QV_ParamStyle::k_text));
    EXPECT_FALSE(QV_ParamStyle::isBinary(QV_ParamStyle::k_target));
    // 260 is 0x104 and 1540 is 0x604, so both styles share 4 as their low byte.
    EXPECT_EQ(QV_ParamStyle::k_meterBlock, 260);
    EXPECT_EQ(QV_ParamStyle::k_text, 1540);
}

TEST(ConverterTypeNames, ExactNamesByKind) {
    using namespace QV_ValueToString;
    // Lookup is by exact spelling: "Balace" is the name that kind 10 answers to, while another
    // spelling, a lower-case first letter or a shortened name gives no result instead of a default
    // kind.
    EXPECT_EQ(converterTypeFromName("Balace"), 10);
    EXPECT_EQ(converterTypeFromName("Generic"), 0);
    EXPECT_EQ(converterTypeFromName("Custom"), 11);
    EXPECT_EQ(converterTypeFromName("Balance"), std::nullopt);
    EXPECT_EQ(converterTypeFromName("generic"), std::nullopt);
    EXPECT_EQ(converterTypeFromName("Hert"), std::nullopt);
    EXPECT_EQ(converterTypeFromName(""), std::nullopt);
    EXPECT_STREQ(getConverterTypeNames(3), "");
    EXPECT_STREQ(getConverterTypeNames(9), "");
    EXPECT_STREQ(getConverterTypeNames(8), "InchPerSecond");
    EXPECT_STREQ(getConverterTypeNames(6), "Milliseconds");
}

}  // namespace ParameterInfoTests
