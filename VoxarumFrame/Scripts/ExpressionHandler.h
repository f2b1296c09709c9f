#pragma once
// Per-note expression values (volume, pan, tuning...) as hosts send them: a short list keyed by note, channel
// and note id, where -1 in any key matches everything. Entries that nobody has read for a while are dropped
// when new ones arrive, so the list never grows past its fixed size. Render thread only; never allocates.

#include <cstdint>

class ExpressionHandler {
public:
    static constexpr int32_t kEntries = 64;
    static constexpr uint64_t kStaleUnits = 15;

    struct Entry {
        int32_t note;
        int32_t channel;
        int32_t noteId;
        double value;
        uint64_t inserted;
        uint64_t lastUsed;
    };

    ExpressionHandler();
    // Overrides release only what they add.
    virtual ~ExpressionHandler() = default;
    // The value of a voice for which no entry matches.
    virtual void setDefault(double value) { defaultValue = value; }
    // Empties the list; the default stays.
    virtual void reset();

    void setExpression(int32_t note, int32_t channel, int32_t noteId, uint64_t stamp, double value);
    // The newest matching entry's value (marking it used at `stamp`), else the default. Inline for the empty list:
    // every voice asks in every chunk, and most notes carry no expression.
    double lookup(int32_t note, int32_t channel, int32_t noteId, uint64_t stamp) {
        return entryCount > 0 ? lookupEntries(note, channel, noteId, stamp) : defaultValue;
    }
    // Drops entries of exactly this identity inserted more than kStaleUnits before `stamp`; returns how many.
    // `onPurge`, when given, hears the index each entry had before its removal.
    int32_t purgeStale(int32_t note, int32_t channel, int32_t noteId, uint64_t stamp,
                       void (*onPurge)(int32_t index) = nullptr);

    double getDefault() const { return defaultValue; }
    int32_t count() const { return entryCount; }
    const Entry& entry(int32_t index) const { return entries[index]; }

private:
    double lookupEntries(int32_t note, int32_t channel, int32_t noteId, uint64_t stamp);

    double defaultValue = 0.0;
    int32_t entryCount = 0;
    Entry entries[kEntries];
};
