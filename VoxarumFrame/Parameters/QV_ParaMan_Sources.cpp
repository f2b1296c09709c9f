// Which modulation sources some selector uses, and the value texts of modulation-source selectors.
#include <cstring>

#include "VoxarumFrame/Parameters/QV_ParaMan.h"
#include "VoxarumFrame/Render/QV_ProcessBlock.h"

namespace {

constexpr int32_t kLastWordSource = 46;
// A 32-bit float has 23 mantissa bits, so two words hold sources 1 to 46. With the exponent of
// 1.0f kept in place, each word reads as a float from 1.0 up to just under 2.0, whichever sources
// are in the set.
constexpr int32_t kSourcesPerWord = 23;
constexpr uint32_t kOneExponent = 0x3F800000;  // 1.0f: the set lives in the mantissa
constexpr int32_t kMaxListedValues = 128;

bool sourceIsAllowed(const QV_ParameterInfo& record, int32_t value) {
    // Each word covers 32 values: 40 is bit 8 of word 1. The range check comes first because the
    // value indexes the array.
    return value >= 0 && value < 128 && (record.allowedValues[value / 32] >> (value % 32) & 1u);
}

}  // namespace

void QV_ParaMan::setUsageBit(int32_t source, bool on) {
    if (!processBlock || source < 1 || source > kLastWordSource) return;
    int32_t word = source <= kSourcesPerWord ? 0 : 1;
    // Source 1 is bit 0 and source 23 is bit 22 of the first word; source 24 starts again at bit 0
    // of the second. Source 0 means no source and has no bit.
    uint32_t bit = 1u << (source <= kSourcesPerWord ? source - 1 : source - 24);
    std::atomic_ref<uint32_t> cell(processBlock->usageWords[word]);
    if (on) cell.fetch_or(bit | kOneExponent, std::memory_order_relaxed);
    else cell.fetch_and(~bit, std::memory_order_relaxed);
}

void QV_ParaMan::markSourceAlwaysUsed(int32_t source) {
    if (source < 1 || source > kSourceCounters) return;
    sourceUseCount[source].store(kAlwaysUsed, std::memory_order_relaxed);
    setUsageBit(source, true);
}

void QV_ParaMan::countSourceUse(int32_t source, bool up) {
    if (source < 1 || source > kSourceCounters) return;
    std::atomic<int32_t>& counter = sourceUseCount[source];
    int32_t count = counter.load(std::memory_order_relaxed);
    int32_t next;
    do {
        // kAlwaysUsed is sticky: neither direction changes such a counter, and its usage bit is
        // set again.
        if (count == kAlwaysUsed) {
            setUsageBit(source, true);
            return;
        }
        // Counting down stops at 0, so a surplus release cannot make the counter negative.
        next = up ? count + 1 : (count <= 1 ? 0 : count - 1);
    } while (!counter.compare_exchange_weak(count, next, std::memory_order_relaxed));
    // After the exchange succeeds, count still holds the value it replaced. The bit therefore
    // changes on the steps 0 to 1 and 1 to 0, while a step from 2 to 1 leaves it set.
    if (up && count == 0) setUsageBit(source, true);
    if (!up && count <= 1) setUsageBit(source, false);
}

int32_t QV_ParaMan::getSourceUseCount(int32_t source) const {
    return source >= 1 && source <= kSourceCounters ? sourceUseCount[source].load(std::memory_order_relaxed) : 0;
}

void QV_ParaMan::updateSourceUsage(bool recount) {
    if (processBlock) {
        // Both words start again as empty sets, then the always-used sources get their bits back
        // and the other counters drop to 0, so that the loop over the selectors counts from
        // nothing.
        QV_storeShared(processBlock->usageWords[0], kOneExponent);
        QV_storeShared(processBlock->usageWords[1], kOneExponent);
    }
    for (int32_t n = 1; n <= kSourceCounters; ++n) {
        if (sourceUseCount[n].load(std::memory_order_relaxed) == kAlwaysUsed) setUsageBit(n, true);
        else sourceUseCount[n].store(0, std::memory_order_relaxed);
    }
    if (!table || !block) return;
    for (int32_t j = 0; j < parameterCount; ++j) {
        const QV_ParameterInfo& record = table[j];
        const uint32_t flags = flagsOf(j);
        if (!(flags & QV_ParamFlag::k_modSource)) continue;
        auto* pointer = static_cast<int32_t*>(QV_loadShared(block->valuePointers[j]));
        if (!pointer) continue;
        int32_t source = QV_loadShared(*pointer);
        if (source == 0) continue;
        QV_AudioObject* module = moduleOf(j);
        // A selector in an inactive module does not keep its source in use, unless the module's
        // flag says that it wakes while a source is used.
        bool counts = module && (module->isActive() || (module->flags & QV_ModuleFlag::k_activeWhileSourceUsed));
        if (counts) {
            // These selectors store a position in the compact list, which must become a source
            // number before counting. A position outside the list becomes 0, which countSourceUse
            // ignores.
            if (flags & QV_ParamFlag::k_compactSourceList)
                source = source > 0 && source < compactSourceCount ? block->compactToSource[source] : 0;
            countSourceUse(source, true);
        } else if (recount) {
            // With recount set, a selector that does not count goes back to its default, in the
            // core's value and the module's field together so that the two agree.
            int32_t value = static_cast<int32_t>(record.defaultValue);
            block->storeValue(j, float(value));
            QV_storeShared(*pointer, value);
        }
    }
}

int32_t QV_ParaMan::selectorValueTexts(const QV_ParameterInfo& record, const QV_ValueName** list) {
    int32_t low = static_cast<int32_t>(record.minValue);
    int32_t high = static_cast<int32_t>(record.maxValue);
    if (record.flags & QV_ParamFlag::k_compactSourceList) {
        *list = reinterpret_cast<const QV_ValueName*>(compactSources);
        return high + 1 > compactSourceCount ? compactSourceCount : high + 1;
    }
    if (!record.hasAllowedValues) {
        // The list starts at entry 0; it never reaches past the table's g entries.
        *list = reinterpret_cast<const QV_ValueName*>(sourceNames);
        return high - low + 1 > sourceCount ? sourceCount : high - low + 1;
    }
    // Built per call and kept per thread: each thread's next call overwrites it.
    thread_local QV_ValueName names[kMaxListedValues];
    int32_t count = 0;
    for (int32_t v = low; v <= high && count < kMaxListedValues; ++v) {
        // A value that is not allowed shows the nearest allowed one above it, or failing that the
        // nearest below. With 3 and 7 allowed, 5 shows the name of 7, and so does 9.
        int32_t shown = -1;
        for (int32_t up = v; up <= high && shown < 0; ++up)
            if (sourceIsAllowed(record, up)) shown = up;
        for (int32_t down = v - 1; down >= low && shown < 0; --down)
            if (sourceIsAllowed(record, down)) shown = down;
        // With nothing allowed in the whole range, the value shows its own name.
        if (shown < 0) shown = v;
        // Clearing first removes the text of an earlier call; an index outside the source table
        // leaves the entry empty.
        memset(names[count], 0, sizeof names[count]);
        if (shown >= 0 && shown < sourceCount)
            strncpy(names[count], sourceNames[shown].name, QV_ModSourceName::kNameSize);
        ++count;
    }
    *list = names;
    return count;
}
