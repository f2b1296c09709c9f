#pragma once
// One item of the editor's deferred work: a function the view timer runs on a later tick, given the control host
// that runs it, with the key and kind that decide whether it may be merged with items of the same purpose.
#include <cstdint>
#include <functional>

class QV_ControlHost;

namespace QV_Exec {

// What the function answers: Yes keeps the item for the next tick, anything else ends it.
enum class Repeat : int32_t { Yes = 0, No = 1 };

enum class Kind : int32_t {
    Always = 0,                 // runs on every tick while it answers Yes
    LastOfKey = 1,              // of the items of one key queued before a tick, only the last runs
    WhenReleased = 2,           // waits until a Release item of its key is queued
    LastOfKeyWhenReleased = 3,  // both rules
    Release = 4,                // never runs; releases the waiting items of its key
};

struct Item {
    std::function<Repeat(QV_ControlHost*)> function;
    uint64_t key = 0;  // the owner's address or the address of a static tag; 0 when unused
    int32_t kind = int32_t(Kind::Always);
};

}  // namespace QV_Exec
