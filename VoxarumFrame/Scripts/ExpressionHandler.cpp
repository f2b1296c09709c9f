/*
 * Keeps expression values in a list ordered from oldest to newest: setExpression appends, and
 * lookupEntries searches from the end, so the newest match wins. A lookup also refreshes the
 * lastUsed stamp of the entry it finds, which keeps setExpression from dropping it as stale.
 * purgeStale goes by the insertion stamp instead, so there a lookup protects nothing.
 */
#include "VoxarumFrame/Scripts/ExpressionHandler.h"

ExpressionHandler::ExpressionHandler() {
    for (Entry& e : entries) e = Entry{};
    ExpressionHandler::reset();
}

void ExpressionHandler::reset() {
    for (Entry& e : entries) e = Entry{-1, -1, -1, 0.0, 0, 0};
    entryCount = 0;
}

void ExpressionHandler::setExpression(int32_t note, int32_t channel, int32_t noteId, uint64_t stamp,
                                      double value) {
    if (note == -1 && channel == -1 && noteId == -1) {
        // A global value overrides every per-note one.
        entries[0] = Entry{-1, -1, -1, value, stamp, stamp};
        entryCount = 1;
        return;
    }
    int32_t kept = 0;
    for (int32_t k = 0; k < entryCount; ++k) {
        const Entry& e = entries[k];
        // The channel is not tested, so a channel-wide entry does not age out here either.
        const bool global = e.note == -1 && e.noteId == -1;
        // An entry last used at 100 survives a stamp of 115 and is dropped at 116. The subtraction
        // is unsigned, so a stamp before lastUsed counts as stale too.
        const bool fresh = stamp - e.lastUsed <= kStaleUnits;
        const bool sameKey = e.note == note && e.channel == channel;
        const bool sameId = noteId != -1 && e.noteId == noteId;
        if ((global || fresh) && !sameKey && !sameId) entries[kept++] = e;
    }
    entryCount = kept;
    // A full list gives up its oldest entry, even a global one.
    if (entryCount == kEntries) {
        for (int32_t k = 1; k < kEntries; ++k) entries[k - 1] = entries[k];
        --entryCount;
    }
    entries[entryCount++] = Entry{note, channel, noteId, value, stamp, stamp};
}

double ExpressionHandler::lookupEntries(int32_t note, int32_t channel, int32_t noteId, uint64_t stamp) {
    for (int32_t k = entryCount - 1; k >= 0; --k) {
        Entry& e = entries[k];
        // An entry with a note id matches by that id alone; its note and channel are ignored.
        const bool match = e.noteId != -1 ? e.noteId == noteId
                                          : (e.channel == -1 || e.channel == channel) &&
                                                (e.note == -1 || e.note == note);
        if (match) {
            e.lastUsed = stamp;
            return e.value;
        }
    }
    return defaultValue;
}

int32_t ExpressionHandler::purgeStale(int32_t note, int32_t channel, int32_t noteId, uint64_t stamp,
                                      void (*onPurge)(int32_t index)) {
    int32_t kept = 0;
    int32_t removed = 0;
    for (int32_t k = 0; k < entryCount; ++k) {
        const Entry& e = entries[k];
        const bool same = e.note == note && e.channel == channel && e.noteId == noteId;
        if (same && stamp - e.inserted > kStaleUnits) {
            // The removed entry still lies at index k during this call.
            if (onPurge) onPurge(k);
            ++removed;
            continue;
        }
        entries[kept++] = e;
    }
    entryCount = kept;
    return removed;
}
