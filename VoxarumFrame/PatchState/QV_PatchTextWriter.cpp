// The patch text writer: meta block, header, the two source vocabularies, then one section per module with
// one line per saved parameter. Pieces go to a report callback; the writer keeps no text of its own.
#include <cstdio>
#include <cstring>
#include <string>

#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/PatchState/QV_PatchState.h"
#include "VoxarumFrame/PatchState/QV_PatchStateCore.h"
#include "VoxarumFrame/Parameters/QV_ParameterCoreHost.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/PatchState/QV_StatePendingMark.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/Base/QV_StandardOutput.h"

namespace {

// line() formats into a buffer of this size, so meta texts, which may be longer, go straight to
// put().
constexpr int kLineSize = 256;
// Must stay in the order of MetaText, because writeMeta uses one index for both. The quote opened
// here is closed by writeMeta.
constexpr const char* kWrittenMetaKeys[QV_PatchStateCore::kMetaCount] = {
    "Bank:\n'", "Author:\n'", "Description:\n'", "Usage:\n'", "Categories:\n'", "Features:\n'", "Character:\n'"};
// Bank, Author, Description and Usage may hold anything a user types; the others are tag lists.
constexpr int kEscapedMetaTexts = 4;

// Half away from zero, in float arithmetic as the stored value is a float.
int32_t roundHalfAway(float value) {
    // The constant is the largest float below 0.5. Adding 0.5 itself to 0.49999997 would round up
    // to 1 in float arithmetic, while this sum stays below 1 and truncates to 0. Exact halves
    // still round outward: 2.5 gives 3 and -2.5 gives -3.
    float shifted = value + (value < 0 ? -0.49999997f : 0.49999997f);
    return static_cast<int32_t>(shifted);
}

// Two decimals, and no sign on a value that shows as zero: "-0.00" reads back as negative zero, which is written
// "0.00", so a state restored from its own text would no longer give the same text.
void writeTwoDecimals(char (&out)[48], float value) {
    QV_STD::snprintf(out, sizeof out, "%.2f", double(value));
    // For -0.004 the text is "-0.00" and becomes "0.00", whereas "-0.01" keeps its sign. The
    // length moved is that of the old text, which takes the terminator along, and the ranges
    // overlap, hence memmove.
    if (out[0] == '-' && strspn(out + 1, "0.") == strlen(out + 1)) memmove(out, out + 1, strlen(out));
}

const char* infoShortName(const QV_ModuleInfo* info) { return info ? info->shortName : ""; }

// The list ends at its first -1 or at the end of the array.
bool listsSubModule(const QV_ModuleInfo* info, int32_t moduleId) {
    if (!info) return false;
    for (int16_t entry : info->subModules) {
        if (entry == -1) break;
        if (entry == moduleId) return true;
    }
    return false;
}

// Carries the state of a single pass over the parameter table. run() sets the options, writes the
// header and walks the table; enterModule opens sections and writeParameter fills them. The core
// and host are borrowed and must outlive the writer.
class TextWriter {
public:
    TextWriter(QV_PatchStateCore* c, QV_ParameterCoreHost* h, QV_PatchState::ReportProc r, void* u, int32_t* bytes)
        : core(c), host(h), report(r), user(u), binaryDataSize(bytes) {}

    void run();

private:
    void put(const char* text) { report(core, text, user); }
    template <typename... Arguments>
    void line(const char* format, Arguments... arguments) {
        // The buffer is reused by the next line, so a report callback that needs the text
        // afterwards has to copy it.
        QV_STD::snprintf(buffer, sizeof buffer, format, arguments...);
        put(buffer);
    }

    void writeMeta();
    void writeHeader();
    bool belongsToSelection(const QV_ParameterInfo& record);
    // False when the module is left out (compressed whole patch) and the parameter is skipped.
    bool enterModule(const QV_ParameterInfo& record);
    void writeParameter(int32_t id, QV_ParameterInfo& record);
    void writeInteger(int32_t id, const QV_ParameterInfo& record, float value);

    QV_PatchStateCore* core;
    QV_ParameterCoreHost* host;
    QV_PatchState::ReportProc report;
    void* user;
    // The caller's total, to which writeParameter adds an allowance of maxValue + 16 for a binary
    // parameter.
    int32_t* binaryDataSize;
    char buffer[kLineSize] = {};
    bool comments = false;
    // Module whose preset is written, or 0 for the whole patch.
    int32_t selected = 0;
    QV_AudioObject* selectedModule = nullptr;
    bool numberedSelection = false;
    // Remembers enterModule's decision for the rest of a module. The first parameter of a left-out
    // module gets false from enterModule, but the following ones get true because the module is
    // already current, so run() must test this flag too.
    bool moduleWrite = true;
    // Number of the next binary chunk; the text refers to binary data by this number.
    int32_t chunkCounter = 0;
};

// Writes the descriptive texts as a comment block. The block is left out when one of the texts is
// null or all of them are empty.
void TextWriter::writeMeta() {
    char* texts[QV_PatchStateCore::kMetaCount];
    bool any = false;
    for (int k = 0; k < QV_PatchStateCore::kMetaCount; ++k) {
        texts[k] = core->metaText(static_cast<QV_PatchStateCore::MetaText>(k));
        if (!texts[k]) return;
        any = any || texts[k][0];
    }
    if (!any) return;
    put("/*@Meta\n\n");
    for (int k = 0; k < QV_PatchStateCore::kMetaCount; ++k) {
        if (!texts[k][0]) continue;
        put(kWrittenMetaKeys[k]);
        // The escaped string is a temporary that lives until put returns, which covers the
        // callback.
        if (k < kEscapedMetaTexts) put(QV_STD::escapeString(texts[k]).c_str());
        else put(texts[k]);
        put("'\n\n");
        if (k != QV_PatchStateCore::kAuthor) continue;
        // MidiA keeps the first author a patch was saved with; MidiP the file name it had when another author
        // first saved it.
        char* firstAuthor = core->firstAuthor();
        char* earlierName = core->earlierFileName();
        // On the first save the author is copied here, so the comparison below finds them equal
        // and earlierName stays empty. A later save under another author records the file name
        // once, since a name already there is kept.
        if (!firstAuthor[0]) QV_STD::snprintf(firstAuthor, QV_PatchStateCore::kMidiACapacity - 1, "%s", texts[k]);
        if (strcmp(firstAuthor, texts[k]) != 0 && !earlierName[0])
            QV_STD::snprintf(earlierName, QV_PatchStateCore::kMidiPCapacity - 1, "%s", core->patchFileName());
    }
    put("*/\n\n");
}

void TextWriter::writeHeader() {
    const QV_ProcessDescription* info = host->getPluginInfo();
    // The product name, not the display name with its version: readers compare it with their own.
    char name[sizeof info->sub + 1] = {};
    // The local array is one byte longer than the field and zeroed, so the name is terminated even
    // if the field is full. Without a description it stays empty.
    if (info) memcpy(name, info->sub, sizeof info->sub);
    line("#QV=%s\n", name);
    line("#Vers=%X\n", host->getBlockPatchVersion());
    put("#Endian=little\n");
    if (comments) put("\n/*\n\n\tModulator Reference Table\n\n*/\n\n");
    int32_t sources = core->sourceCount();
    // Source parameters are stored as positions in this table. Its names let a reader map those
    // positions to its own order.
    line("#nm=%d\n", sources);
    for (int32_t i = 0; i < sources; ++i) line("#ms=%s\n", core->sourceName(i));
    int32_t compact = core->compactSourceCount();
    line("#nv=%d\n", compact);
    for (int32_t i = 0; i < compact; ++i) line("#mv=%s\n", core->compactSourceName(i));
}

// With a module selected, accepts that module's parameters and those of the modules below it that
// belong to its preset.
bool TextWriter::belongsToSelection(const QV_ParameterInfo& record) {
    if (!selected || record.moduleID == selected) return true;
    QV_AudioObject* owner = host->getModuleById(record.moduleID);
    if (!owner) {
        QV_STD::printMessage("ALERT: Module with ID %d is NULL", record.moduleID);
        return false;
    }
    // Climbs the parent chain until it meets the selected module. A container takes in all its
    // descendants; another kind of module takes those named in its subModules list.
    for (QV_AudioObject* ancestor = owner->parentModule(); ancestor; ancestor = ancestor->parentModule()) {
        if (ancestor->getModuleId() != selected) continue;
        return (ancestor->flags & QV_ModuleFlag::k_container) ||
               listsSubModule(host->getModuleInfo(selected), owner->getModuleId());
    }
    return false;
}

// Starts a new section when the record's module differs from the current one. Parameters of a
// module must therefore stand together in the table, or its section would be opened again.
bool TextWriter::enterModule(const QV_ParameterInfo& record) {
    int32_t& current = core->currentModuleId();
    if (record.moduleID == current) return true;
    // Set before the activity test, so the later parameters of a left-out module do not repeat it.
    current = record.moduleID;
    const QV_ModuleInfo* info = host->getModuleInfo(record.moduleID);
    QV_AudioObject* module = host->getModuleById(record.moduleID);
    if (module) {
        if (module->isActive()) {
            moduleWrite = true;
        } else if (core->patchCompression() && !selected) {
            // Inactive modules are dropped from compressed whole patches, but a preset of a
            // selected module keeps them.
            moduleWrite = false;
            return false;
        }
    }
    if (comments) line("\n/*\n\n\t%s\n\n*/\n\n", info ? info->longName : "");
    if (!selected) {
        line("#cm=%s\n", infoShortName(info));
    } else if (record.moduleID != selected) {
        // If the selected module's short name matches the numbered form, its submodules are
        // written without their first digit.
        if (numberedSelection && module) line("#cm=%s\n", module->getShortNameWithoutFirstDigit().c_str());
        else line("#cm=%s\n", infoShortName(info));
    } else {
        // The selected module itself appears under its base name.
        line("#cm=%s\n", selectedModule ? selectedModule->getBaseName().c_str() : infoShortName(info));
    }
    return true;
}

// Writes a value's name in quotes if the host lists one for it, otherwise the rounded number.
void TextWriter::writeInteger(int32_t id, const QV_ParameterInfo& record, float value) {
    char valueText[48];
    int32_t rounded = roundHalfAway(value);
    const QV_ValueName* names = nullptr;
    int32_t nameCount = 0;
    if (record.flags & QV_ParamFlag::k_namedValue) nameCount = host->getParameterValueStrings(id, &names);
    // Position of the value in the name list: with a minimum of 1, a value of 3 gives entry 2, the
    // third name. The reader adds the minimum back.
    int32_t entry = roundHalfAway(value - record.minValue);
    if (names && entry >= 0 && entry < nameCount)
        QV_STD::snprintf(valueText, sizeof valueText, "'%s'", names[entry]);
    else
        QV_STD::snprintf(valueText, sizeof valueText, "%d", rounded);
    if (!comments) {
        line("%s=%s\n", record.shortName, valueText);
        return;
    }
    const QV_ValueName* list = nullptr;
    // This list serves the trailing comment and is separate from the host's names above, so a
    // plain number can still be explained there.
    int32_t listCount = core->stateValueStrings(id, &list);
    if (list && entry >= 0 && entry < listCount)
        line("%s=%s\t\t\t\t// %s=%s\n", record.shortName, valueText, record.longName, list[entry]);
    else
        line("%s=%s\t\t\t\t// %s\n", record.shortName, valueText, record.longName);
}

void TextWriter::writeParameter(int32_t id, QV_ParameterInfo& record) {
    float value = core->stateValue(id);
    switch (record.style & 0xFF) {
        case QV_ParamStyle::k_integer:
            writeInteger(id, record, value);
            break;
        case QV_ParamStyle::k_float:
        case QV_ParamStyle::k_xy: {
            char valueText[48];
            writeTwoDecimals(valueText, value);
            if (comments) line("%s=%s\t\t\t// %s\n", record.shortName, valueText, record.longName);
            else line("%s=%s\n", record.shortName, valueText);
            break;
        }
        case QV_ParamStyle::k_binary:
            *binaryDataSize += static_cast<int32_t>(record.maxValue) + 16;
            if (comments) line("%s=%d\t\t\t\t// binary data for %s\n", record.shortName, chunkCounter, record.longName);
            else line("%s=%d\n", record.shortName, chunkCounter);
            // Counted in writing order, so the binary block must hold its chunks in the same order
            // for the numbers to fit.
            ++chunkCounter;
            // The mark records that this parameter's data is still due in the binary block.
            QV_setStatePending(record, true);
            break;
        case QV_ParamStyle::k_target: {
            int32_t target = static_cast<int32_t>(value);
            QV_ParameterInfo* table = core->stateTable();
            // An index outside the table, such as the -1 of an unset target, is written as
            // "none:assigned", which applyTarget reads back as -1.
            if (target < 0 || target >= core->stateParameterCount()) {
                if (comments) line("%s=none:assigned\t// %s\n", record.shortName, record.longName);
                else line("%s=none:assigned\n", record.shortName);
                break;
            }
            const char* moduleName = infoShortName(host->getModuleInfo(table[target].moduleID));
            if (comments)
                line("%s=%s:%s\t// %s\n", record.shortName, moduleName, table[target].shortName, record.longName);
            else
                line("%s=%s:%s\n", record.shortName, moduleName, table[target].shortName);
            break;
        }
        default:
            break;
    }
}

// Settles the options, writes the opening parts and then goes through the table once in order. The
// meta block belongs to whole patches and is left out for a selected module.
void TextWriter::run() {
    selected = core->selectedModule();
    comments = core->patchFormat() == 2;
    if (!selected) writeMeta();
    writeHeader();

    // Forgets the module left current by earlier work; otherwise the first section could lack its
    // #cm line.
    core->currentModuleId() = -1;
    if (selected) {
        QV_STD::printToStandardOutput("ParaMan selectedModule: %d\n", selected);
        selectedModule = host->getModuleById(selected);
        numberedSelection = selectedModule && selectedModule->compareShortNameWithBaseName();
    }
    uint32_t skipMask = QV_ParamFlag::k_hidden | QV_ParamFlag::k_displayOnly;
    // Instance settings are written unless the core asks for a text without them.
    if (core->noInstanceSettings()) skipMask |= QV_ParamFlag::k_instanceSetting;

    int32_t count = core->stateParameterCount();
    QV_ParameterInfo* table = core->stateTable();
    // Marks left by a run that wrote no binary block must not reach the next block.
    for (int32_t id = 0; table && id < count; ++id)
        if (QV_ParamStyle::isBinary(table[id].style)) QV_setStatePending(table[id], false);

    for (int32_t id = 0; table && id < count; ++id) {
        QV_ParameterInfo& record = table[id];
        if (!belongsToSelection(record)) continue;
        // Tested before enterModule, so a module with nothing to save gets no section line.
        if (record.style == QV_ParamStyle::k_meter || (record.flags & skipMask)) continue;
        if (!enterModule(record)) continue;
        if (!moduleWrite) continue;
        writeParameter(id, record);
        // The lock line follows its parameter's line and names the module too, so it can be
        // resolved without the current section.
        if (record.flags & QV_ParamFlag::k_locked)
            line("#lock=%s:%s\n", infoShortName(host->getModuleInfo(record.moduleID)), record.shortName);
    }
}

}  // namespace

// Writes the patch text through the callback during this call. A fresh writer each time makes
// chunk numbers start at 0 again, and without a callback nothing is written except the message.
void QV_PatchState::createSetting(ReportProc report, void* user) {
    if (!report) {
        std::fputs("QV_ParaMan::createSetting: inParamReportProc is NULL!", stdout);
        std::fflush(stdout);
        return;
    }
    TextWriter writer(core, host, report, user, &binaryDataSize);
    writer.run();
}
