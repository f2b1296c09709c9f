#pragma once
// Which internal parameter stands behind each host (published) number, and under which name the host shows it.
// By default published number n is the automatable parameter with automation index n under its long name; the
// product's "com.<manufacturer>.<sub>.publicparams.txt" in the machine-wide maker's folder can move chosen
// parameters to chosen numbers and rename them. Built once per process on the main thread, read-only after that.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "VoxarumFrame/Objects/QV_Object.h"

class QV_IAudioManQueries;
struct QV_ParameterInfo;

// One automatable parameter of the table.
class ParamTableItem : public QV_Object {
public:
    static constexpr int kNameSize = 24;  // at most 23 characters

    ParamTableItem() = default;
    ParamTableItem(const ParamTableItem&) = default;

    int32_t publishedNumber = -1;  // -1 while none is assigned
    int32_t index = 0;             // automation index, the item's position in the table
    char name[kNameSize] = {};     // the name the host is to show
    char moduleParam[kNameSize] = {};  // "<module short name>:<parameter short name>"
    int32_t slot = -1;             // the automation index again, once a number is assigned
    int32_t internalId = -1;       // the parameter's id, once a number is assigned
};

class CustomParamTable : public QV_Object {
public:
    static constexpr int kMaxLineLength = 63;
    // Larger files are refused unread: a real table has one short line per automatable parameter.
    static constexpr size_t kMaxFileSize = 1u << 20;

    CustomParamTable() = default;
    CustomParamTable(const CustomParamTable&) = delete;
    ~CustomParamTable() override;

    const char* getName() const override { return "CustomParamTable"; }

    // Sizes the table to the automatable parameters, every item under its long name, no number assigned.
    void setup(QV_IAudioManQueries* audioMan);
    // Applies the product's published-parameter file, then gives the unassigned numbers the free automation
    // indices in ascending order.
    void createCrossReference(QV_IAudioManQueries* audioMan);

    // The internal id behind published number n; 0 with a log line for a number outside the table.
    int32_t getInternalIDFromPublished(int32_t publishedNumber) const;
    // The host name of published number n; null with a log line for a number outside the table.
    const char* getPublishedName(int32_t publishedNumber) const;

    int32_t getCount() const { return count_; }
    const std::vector<ParamTableItem>& getItems() const { return items_; }
    // The automation index behind published number n, -1 while unassigned (n must be inside the table).
    int32_t getSlotOfPublished(int32_t publishedNumber) const { return slotOfPublished_[publishedNumber]; }

private:
    // Allocation label of the table's memory as the memory report shows it.
    static constexpr const char* kSource = "VoxarumFrame/QV_CustomParams";

    void readFile(QV_IAudioManQueries* audioMan, const char* text);
    bool applyLine(QV_IAudioManQueries* audioMan, char* line, int32_t& previous);
    void assign(QV_IAudioManQueries* audioMan, int32_t publishedNumber, const QV_ParameterInfo& parameter,
                const char* displayName);
    void fillGaps(QV_IAudioManQueries* audioMan);
    void releaseArrays();

    int32_t count_ = 0;
    std::vector<ParamTableItem> items_;
    int32_t* slotOfPublished_ = nullptr;      // tracked memory, count entries
    int32_t* internalOfPublished_ = nullptr;  // tracked memory, count entries
};
