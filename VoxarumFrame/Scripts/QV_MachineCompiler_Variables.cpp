// Life of a QV_MachineCompiler and its variable store: variables by name, scopes, arrays and the final dump.

#include <cstring>

#include "VoxarumFrame/Scripts/QV_MachineCompiler.h"
#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// The label under which script arrays appear in the allocation records.
constexpr const char* kArrayLabel = "VoxarumFrame/QV_PScript";
// Allocation and release of an array kind pass the same line number, so createVariable and
// releaseArrays must both use this constant for float arrays and the next one for int arrays.
constexpr int kFloatArrayLine = 215;
constexpr int kIntArrayLine = 237;

// Reads next before deleting the node that holds it. The caller's pointer is left dangling, so a
// caller that keeps its list afterwards must set the head to null itself.
void deleteList(ScriptVariable* head) {
    while (head != nullptr) {
        ScriptVariable* next = head->next;
        delete head;
        head = next;
    }
}

// Serves both array kinds, since float and int32_t elements take 4 bytes each. The count is
// widened to size_t before the multiplication, so a large count does not overflow an int. A null
// block and a thrown message both reach createVariable as nullptr.
void* allocateArray(int count, int line) {
    try {
        void* block = QV_MemoryRecord::allocate(size_t(count) * 4, 16, kArrayLabel, line);
        if (block != nullptr) memset(block, 0, size_t(count) * 4);
        return block;
    } catch (const char*) {
        return nullptr;  // the allocator has logged its assertion line
    }
}
}  // namespace

QV_MachineCompiler::QV_MachineCompiler() : code_(new ByteCode[kCodeSize + 1]()) {}

// Frees the same things as teardown but prints nothing. After a teardown the lists, scopes and
// arrays are already null, so nothing is freed twice.
QV_MachineCompiler::~QV_MachineCompiler() {
    for (NameList& list : lists_) deleteList(list.head);
    deleteList(retired_);
    while (scope_ != nullptr) {
        ExpScope* parent = scope_->parent;
        delete scope_;
        scope_ = parent;
    }
    releaseArrays();
}

// Visits every slot instead of trusting nextSlot_, and nulls each pointer, so a repeated call
// finds nothing left to free.
void QV_MachineCompiler::releaseArrays() {
    for (int slot = 0; slot < kArrayCount; ++slot) {
        if (floatArrays_[slot] != nullptr) QV_MemoryRecord::free(floatArrays_[slot], kArrayLabel, kFloatArrayLine);
        if (intArrays_[slot] != nullptr) QV_MemoryRecord::free(intArrays_[slot], kArrayLabel, kIntArrayLine);
        floatArrays_[slot] = nullptr;
        intArrays_[slot] = nullptr;
        floatArrayCounts_[slot] = 0;
        intArrayCounts_[slot] = 0;
    }
}

void QV_MachineCompiler::initialise(KeyWordMan* keywordManager) {
    for (int k = 0; k < 32; ++k) clearEntry(k);
    prePointer_ = 0;
    for (NameList& list : lists_) {
        deleteList(list.head);
        list.head = nullptr;
    }
    deleteList(retired_);
    retired_ = nullptr;
    memset(floatVariables_, 0, sizeof floatVariables_);
    memset(intVariables_, 0, sizeof intVariables_);
    releaseArrays();
    // Slots are handed out from 0 again. This must go with releaseArrays, because createVariable
    // overwrites the pointer in a new slot without freeing what was there.
    memset(nextSlot_, 0, sizeof nextSlot_);
    codeLength_ = 0;
    instructionPointer_ = 0;
    chainCounter_ = 0;
    keywordManager_ = keywordManager;
    while (scope_ != nullptr) {
        ExpScope* parent = scope_->parent;
        delete scope_;
        scope_ = parent;
    }
    scope_ = new ExpScope(nullptr, 1, this);
    scopeDepth_ = 0;
}

void QV_MachineCompiler::teardown() {
    // The dump reads the array elements through their slots, so it has to run before the storage
    // is released.
    dumpVariables();
    // The dump frees the records; the element storage of the arrays goes here so that nothing outlives the patch.
    releaseArrays();
}

void QV_MachineCompiler::enterScope() {
    // Raised before anything is declared in the block, so that createVariable stamps the new depth
    // on its variables and can tell them from those of the enclosing block.
    ++scopeDepth_;
    if (scope_ == nullptr) scope_ = new ExpScope(nullptr, 0, this);
    scope_->enter();
}

void QV_MachineCompiler::leaveScope() {
    // One ExpScope can cover several nested levels: it is removed only when leave() returns false,
    // and its parent then takes over.
    if (scope_ != nullptr && !scope_->leave()) {
        ExpScope* parent = scope_->parent;
        delete scope_;
        scope_ = parent;
    }
    for (int list = 0; list < kNameLists - 1; ++list) {
        // New variables go to the front of a list, so those of the closing depth form its
        // beginning and the loop can stop at the first older one. The depth is compared before it
        // is lowered below.
        while (lists_[list].head != nullptr && lists_[list].head->depth == scopeDepth_) {
            ScriptVariable* variable = lists_[list].head;
            lists_[list].head = variable->next;
            // The record is moved, not deleted, so that the final dump can still print it. Its
            // slot is not handed out again either: two sibling blocks that each declare x get two
            // different slots.
            variable->next = retired_;
            retired_ = variable;
        }
    }
    --scopeDepth_;
}

ScriptVariable* QV_MachineCompiler::findVariable(const char* name) const {
    const size_t length = strlen(name);
    // An empty name would make length - 1 wrap around to a huge list index.
    if (length == 0) return nullptr;
    // Lists are keyed by name length: "gain" with 4 characters is in list 3, and lengths of
    // kNameLists or more share the last list. createVariable must use the same formula, or names
    // would not be found. The newest match comes first, so an inner declaration hides an outer
    // one.
    const size_t list = length > kNameLists ? kNameLists - 1 : length - 1;
    for (ScriptVariable* variable = lists_[list].head; variable != nullptr; variable = variable->next)
        if (strcmp(variable->name, name) == 0) return variable;
    return nullptr;
}

ScriptVariable* QV_MachineCompiler::createVariable(const char* name, int baseKind, int count, int key) {
    const size_t length = strlen(name);
    if (length == 0) return nullptr;
    // Kinds are 0 float, 1 int, 2 float array and 3 int array. A base kind of 1 with a count of 8
    // gives 3; a count of 0 or less leaves a scalar.
    const int kind = count > 0 ? baseKind + 2 : baseKind;
    const size_t list = length > kNameLists ? kNameLists - 1 : length - 1;
    // Only a declaration of the same scope is the same variable; one of an enclosing scope is shadowed.
    for (ScriptVariable* variable = lists_[list].head; variable != nullptr; variable = variable->next) {
        if (strcmp(variable->name, name) != 0 || variable->depth != scopeDepth_) continue;
        // Repeating an identical declaration returns the existing record with its value untouched.
        // A different kind, count or key is refused.
        if (variable->kind == kind && variable->count == count && variable->key == key) return variable;
        QV_STD::printMessage("ERROR can't redeclare variable %s", name);
        return nullptr;
    }
    if (kind > 3 || kind < 0) {
        QV_STD::printMessage("ERROR can't create variable %s of type %d", name, kind);
        return nullptr;
    }
    // Each kind has its own counter, so a float and an int may both own slot 0. The counter moves
    // only at the end, so a failed creation uses up no slot.
    int slot = nextSlot_[kind];
    switch (kind) {
    case 0:
        if (slot >= kVariableCount) {
            QV_STD::printMessage("OUT OF MEMORY ERROR: can't create float %s", name);
            return nullptr;
        }
        floatVariables_[slot] = 0.0f;
        break;
    case 1:
        if (slot >= kVariableCount) {
            QV_STD::printMessage("OUT OF MEMORY ERROR: can't create int %s", name);
            return nullptr;
        }
        intVariables_[slot] = 0;
        break;
    default: {
        const bool isFloat = kind == 2;
        if (slot >= kArrayCount) {
            QV_STD::printMessage(isFloat ? "OUT OF MEMORY ERROR: can't create float array %s"
                                         : "OUT OF MEMORY ERROR: can't create int array %s",
                                 name);
            return nullptr;
        }
        void* block = allocateArray(count, isFloat ? kFloatArrayLine : kIntArrayLine);
        if (block == nullptr) {
            QV_STD::printMessage(isFloat ? "OUT OF MEMORY ERROR: can't create float array %s[ %d ]"
                                         : "OUT OF MEMORY ERROR: can't create int array %s[ %d ]",
                                 name, count);
            return nullptr;
        }
        if (isFloat) {
            floatArrays_[slot] = static_cast<float*>(block);
            floatArrayCounts_[slot] = count;
        } else {
            intArrays_[slot] = static_cast<int32_t*>(block);
            intArrayCounts_[slot] = count;
        }
        break;
    }
    }
    auto* variable = new ScriptVariable{};
    // The record was zero-initialised and the last byte is never written, so a name that is too
    // long is cut but still terminated.
    strncpy(variable->name, name, sizeof variable->name - 1);
    variable->slot = slot;
    variable->kind = kind;
    variable->count = count;
    variable->key = key;
    variable->depth = scopeDepth_;
    // Inserting at the front gives the newest-first order that findVariable and leaveScope depend
    // on.
    variable->next = lists_[list].head;
    lists_[list].head = variable;
    ++nextSlot_[kind];
    return variable;
}

void QV_MachineCompiler::dumpVariables() {
    auto dump = [this](ScriptVariable* head) {
        for (ScriptVariable* v = head; v != nullptr; v = v->next) {
            int32_t count = 0;
            switch (v->kind) {
            case 0: QV_STD::printMessage("%s = %.2f", v->name, double(floatVariables_[v->slot])); break;
            case 1: QV_STD::printMessage("%s = %d", v->name, intVariables_[v->slot]); break;
            case 2: {
                const float* elements = floatArray(v->slot, &count);
                if (elements == nullptr) QV_STD::printMessage("Aaargh! %s is NULL", v->name);
                // The element index is printed after a blank, as a space flag would print it; the framework's
                // formatter has no flags, so the blank is part of the text.
                for (int32_t k = 0; elements != nullptr && k < count; ++k)
                    QV_STD::printMessage("%s[  %d ] = %f", v->name, k, double(elements[k]));
                break;
            }
            default: {
                const int32_t* elements = intArray(v->slot, &count);
                if (elements == nullptr) QV_STD::printMessage("Aaargh! %s is NULL", v->name);
                for (int32_t k = 0; elements != nullptr && k < count; ++k)
                    QV_STD::printMessage("%s[  %d ] = %d", v->name, k, elements[k]);
                break;
            }
            }
        }
    };
    for (int list = 0; list < kNameLists - 1; ++list) {
        dump(lists_[list].head);
        deleteList(lists_[list].head);
        // Cleared because the destructor and initialise walk these lists again.
        lists_[list].head = nullptr;
    }
    dump(retired_);
    deleteList(retired_);
    retired_ = nullptr;
    // Names of 32 characters or more are refused by the compiler; free the shared last list all the same.
    deleteList(lists_[kNameLists - 1].head);
    lists_[kNameLists - 1].head = nullptr;
    while (scope_ != nullptr) {
        ExpScope* parent = scope_->parent;
        delete scope_;
        scope_ = parent;
    }
    if (keywordManager_ != nullptr) keywordManager_->clear();
}
