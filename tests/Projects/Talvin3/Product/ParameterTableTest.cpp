// The engaged product's parameter table, one line per parameter in table order, against the checked-in
// golden/parameter-table.txt: a changed declaration, a product adjustment that no longer applies or a parameter
// that moved shows up as a diff. PINDRA3_WRITE_GOLDEN=1 rewrites the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "tests/Projects/Talvin3/Product/GoldenFiles.h"
#include "tests/Projects/Talvin3/Product/ProductTestSupport.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {

constexpr const char* kFile = "parameter-table.txt";

// The short name followed by its aliases, separated by '|'.
std::string namesOf(const QV_ParameterInfo& record) {
    std::string names;
    for (size_t at = 0; at < sizeof record.shortName && record.shortName[at];) {
        const std::string name(record.shortName + at, strnlen(record.shortName + at, sizeof record.shortName - at));
        names += (names.empty() ? "" : "|") + name;
        at += name.size() + 1;
    }
    return names;
}

std::string tableText(Pindra3_AudioMan& man) {
    std::string text =
        "# The engaged product's parameters: module, names, \"long name\", style, flags, flags2, "
        "minimum..maximum, default, unit kind, order, menu name\n";
    const int32_t count = man.getParameterCount(false);
    for (int32_t p = 0; p < count; ++p) {
        const QV_ParameterInfo* record = man.getParameterInfo(p, false);
        if (!record) {
            text += "missing record\n";
            continue;
        }
        // By the module's record: modules named without a long name (the effect slots) share an empty one, so a
        // look-up of the module object by name could answer with another of them.
        const QV_ModuleInfo* module = man.getModuleInfo(record->moduleID);
        char line[256];
        std::snprintf(
            line, sizeof line, "%s %s \"%.*s\" style=0x%x flags=0x%x flags2=0x%x %g..%g default=%g unit=%d order=%d\n",
            module ? module->shortName : "?", namesOf(*record).c_str(), int(sizeof record->longName),
            record->longName, unsigned(record->style), record->flags, record->flags2, double(record->minValue),
            double(record->maxValue), double(record->defaultValue), record->unitKind, record->order);
        text += line;
        if (record->flags2 & QV_ParamFlag2::k_hasMenuName) {
            text.back() = ' ';
            text += "menu=" + std::string(record->menuName, strnlen(record->menuName, sizeof record->menuName)) + "\n";
        }
    }
    return text;
}

using ParameterTable = ProductFixture;

TEST_F(ParameterTable, MatchesTheCheckedInTable) {
    LogCapture log;
    const std::string measured = tableText(host->engine());
    if (GoldenFiles::writing()) {
        ASSERT_TRUE(GoldenFiles::write(kFile, measured)) << GoldenFiles::path(kFile);
        std::printf("wrote %s\n", GoldenFiles::path(kFile).c_str());
        return;
    }
    const std::string stored = GoldenFiles::read(kFile);
    ASSERT_FALSE(stored.empty()) << GoldenFiles::path(kFile) << " is missing";
    // Line by line, so that a failure names the parameters that changed.
    std::istringstream want(stored), got(measured);
    std::string a, b;
    int line = 0, reported = 0;
    for (;;) {
        const bool more = bool(std::getline(want, a));
        if (!bool(std::getline(got, b)) && !more) break;
        ++line;
        if (a != b && ++reported <= 10)
            ADD_FAILURE() << "line " << line << "\n  stored:  " << a << "\n  product: " << b;
        a.clear();
        b.clear();
    }
    EXPECT_EQ(reported, 0) << "lines differ from " << GoldenFiles::path(kFile);
}

}  // namespace
