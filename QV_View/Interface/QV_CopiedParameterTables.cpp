/*
 * Makes two passes over the records: the first counts the automatable ones and picks the
 * modulation source, the second fills the table, whose size has to be known by then.
 */
#include "QV_View/Interface/QV_CopiedParameterTables.h"

#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

QV_CopiedParameterTables QV_CopiedParameterTables::build(const QV_ParameterInfo* records, int32_t count) {
    QV_CopiedParameterTables tables;
    int32_t published = 0;
    for (int32_t i = 0; records && i < count; ++i) {
        const QV_ParameterInfo& record = records[i];
        if (record.isBinary()) continue;
        if (record.flags & QV_ParamFlag::k_automatable) ++published;
        // A later record wins only if its range encloses the kept one: 0 to 20 replaces 0 to 10,
        // but 5 to 30 doesn't replace 0 to 20. The pointer refers into the caller's records, which
        // must outlive it.
        const QV_ParameterInfo* kept = tables.modulationSource;
        if (record.style == QV_ParamStyle::k_integer && (record.flags & QV_ParamFlag::k_modSource) &&
            (!kept || (record.minValue <= kept->minValue && record.maxValue >= kept->maxValue)))
            tables.modulationSource = &record;
    }
    tables.automatable.assign(size_t(published), -1);
    for (int32_t i = 0; records && i < count; ++i) {
        const QV_ParameterInfo& record = records[i];
        // If two records claim the same published index, the later one stays.
        if (!record.isBinary() && (record.flags & QV_ParamFlag::k_automatable) && record.publishedIndex >= 0 &&
            record.publishedIndex < published)
            tables.automatable[size_t(record.publishedIndex)] = i;
    }
    return tables;
}
