/*
 * Keeps a two-way numbering between published parameter numbers and automation slots, with a
 * display record for each slot. setup sizes everything to the parameter count and marks the
 * entries unassigned with -1, assign ties one number to one slot in both directions, and fillGaps
 * hands leftover numbers to leftover slots. The order matters: assign writes into arrays that
 * setup allocates, and filling gaps early would take slots a later assign may want.
 */
#include "VoxarumFrame/PatchState/QV_CustomParams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "VoxarumFrame/AudioMan/QV_IAudioManQueries.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {


// Names longer than the 24-byte field keep their first 23 characters.
void copyItemName(char (&target)[ParamTableItem::kNameSize], const char* text, size_t sourceCapacity) {
    // Bounded by the source as well, so a fixed-width field without a closing zero is not read
    // past its end.
    size_t length = strnlen(text, std::min(sourceCapacity, sizeof target - 1));
    memcpy(target, text, length);
    target[length] = 0;
}

}  // namespace

CustomParamTable::~CustomParamTable() { releaseArrays(); }

void CustomParamTable::releaseArrays() {
    if (slotOfPublished_) QV_MemoryRecord::free(slotOfPublished_, kSource, 25);
    if (internalOfPublished_) QV_MemoryRecord::free(internalOfPublished_, kSource, 28);
    // Cleared so that the destructor does not free the arrays again after a setup that found no
    // parameters.
    slotOfPublished_ = nullptr;
    internalOfPublished_ = nullptr;
}

void CustomParamTable::setup(QV_IAudioManQueries* audioMan) {
    int32_t count = audioMan ? audioMan->getParameterCount(true) : 0;
    count_ = count > 0 ? count : 0;
    items_.resize(static_cast<size_t>(count_));
    releaseArrays();
    if (count_ == 0) return;
    size_t bytes = static_cast<size_t>(count_) * sizeof(int32_t);
    slotOfPublished_ = static_cast<int32_t*>(QV_MemoryRecord::allocate(bytes, 16, kSource, -1));
    internalOfPublished_ = static_cast<int32_t*>(QV_MemoryRecord::allocate(bytes, 16, kSource, -1));
    for (int32_t i = 0; i < count_; ++i) {
        // resize keeps existing items, so a repeated setup has to reset the fields here.
        ParamTableItem& item = items_[static_cast<size_t>(i)];
        item.index = i;
        item.publishedNumber = -1;
        item.moduleParam[0] = 0;
        item.slot = -1;
        item.internalId = -1;
        const QV_ParameterInfo* parameter = audioMan->getParameterInfo(i, true);
        copyItemName(item.name, parameter ? parameter->longName : "", sizeof parameter->longName);
        slotOfPublished_[i] = -1;
        internalOfPublished_[i] = -1;
    }
}

void CustomParamTable::assign(QV_IAudioManQueries* audioMan, int32_t publishedNumber,
                              const QV_ParameterInfo& parameter, const char* displayName) {
    // Used as an index without a check: the slot and `publishedNumber` must both lie in 0 to
    // count_ - 1, and setup must have run.
    int32_t slot = parameter.publishedIndex;
    ParamTableItem& item = items_[static_cast<size_t>(slot)];
    item.publishedNumber = publishedNumber;
    slotOfPublished_[publishedNumber] = slot;
    internalOfPublished_[publishedNumber] = parameter.ParamID;
    // Without a display name the item keeps the long name that setup copied.
    if (displayName) copyItemName(item.name, displayName, SIZE_MAX);
    item.slot = slot;
    item.internalId = parameter.ParamID;
    const QV_ModuleInfo* module = audioMan->getModuleInfo(parameter.moduleID);
    // The extra zeroed byte ends a short name that fills its whole field. A missing module leaves
    // this part empty, so the text begins with ":".
    char moduleName[sizeof module->shortName + 1] = {};
    if (module) memcpy(moduleName, module->shortName, sizeof module->shortName);
    char parameterName[sizeof parameter.shortName + 1] = {};
    memcpy(parameterName, parameter.shortName, sizeof parameter.shortName);
    QV_STD::snprintf(item.moduleParam, sizeof item.moduleParam, "%s:%s", moduleName, parameterName);
}

void CustomParamTable::fillGaps(QV_IAudioManQueries* audioMan) {
    // Slots are handed out in ascending order and the cursor never goes back. With four parameters
    // and number 0 already on slot 2, numbers 1, 2 and 3 get slots 0, 1 and 3.
    int32_t cursor = -1;
    for (int32_t n = 0; n < count_; ++n) {
        if (slotOfPublished_[n] != -1) continue;
        for (int32_t s = cursor + 1; s < count_; ++s) {
            if (items_[static_cast<size_t>(s)].publishedNumber != -1) continue;
            QV_ParameterInfo* parameter = audioMan->getParameterInfo(s, true);
            if (parameter) {
                // The item is the parameter at automation index s, whatever its record says.
                QV_ParameterInfo record = *parameter;
                record.publishedIndex = s;
                assign(audioMan, n, record, nullptr);
            }
            // Moves on even when the slot has no parameter record; number n then stays unassigned
            // and the next number tries a later slot.
            cursor = s;
            break;
        }
    }
}

int32_t CustomParamTable::getInternalIDFromPublished(int32_t publishedNumber) const {
    if (publishedNumber < 0 || publishedNumber >= count_) {
        QV_STD::printMessage("CustomParamTable::getInternalIDFromPublished out of bounds!");
        return 0;
    }
    // A number in range but unassigned gives -1, unlike the 0 for one out of range.
    return internalOfPublished_[publishedNumber];
}

const char* CustomParamTable::getPublishedName(int32_t publishedNumber) const {
    if (publishedNumber < 0 || publishedNumber >= count_ || slotOfPublished_[publishedNumber] < 0) {
        QV_STD::printMessage("CustomParamTable::getPublishedName out of bounds!");
        return nullptr;
    }
    // Points into items_, so the name is valid only until setup runs again or the table is
    // destroyed.
    return items_[static_cast<size_t>(slotOfPublished_[publishedNumber])].name;
}
