/*
 * Draws a new stamp from one atomic counter on construction and after each change to the vector.
 */
#include "QV_View/Interface/QV_ModulePresetLists.h"

#include <atomic>

#include "QV_Files/PresetList/QV_ModulePresetList.h"

namespace {

uint64_t nextPresetListsStamp() {
    // The increment comes first, so the first stamp is 1 and 0 is never handed out.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

ModulePresetLists::ModulePresetLists() : stamp_(nextPresetListsStamp()) {}

void ModulePresetLists::push_back(std::unique_ptr<ModulePresetList> list) {
    lists_.push_back(std::move(list));
    stamp_ = nextPresetListsStamp();
}

void ModulePresetLists::pop_back() {
    // The vector must not be empty here.
    lists_.pop_back();
    stamp_ = nextPresetListsStamp();
}
