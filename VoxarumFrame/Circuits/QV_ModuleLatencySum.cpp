#include "VoxarumFrame/Circuits/QV_ModuleLatencySum.h"

#include "VoxarumFrame/Circuits/QV_AudioObject.h"
#include "VoxarumFrame/Objects/QV_Tree.h"

// Pre-order, as the recursive sum goes: a module, its children's lists, then its following siblings. The walk
// stops at the first node of a list that is no module, as the recursive sum does.
void QV_ModuleLatencySum::collect(QV_AudioObject* first) {
    for (QV_AudioObject* module = first; module; module = module->nextModule()) {
        const size_t index = entries_.size();
        entries_.push_back({module, 0});
        if (QV_AudioObject* child = module->firstChildModule()) collect(child);
        entries_[index].childrenEnd = entries_.size();
    }
}

int32_t QV_ModuleLatencySum::sum(QV_AudioObject* root) {
    const uint64_t generation = QV_Tree::linkGeneration();
    if (!collected_ || root != root_ || generation != generation_) {
        entries_.clear();
        if (root) collect(root);
        root_ = root;
        generation_ = generation;
        collected_ = true;
    }
    int32_t total = 0;
    for (size_t i = 0; i < entries_.size();) {
        QV_AudioObject* module = entries_[i].module;
        if (const int32_t own = module->getModuleLatency(); own != 0 && module->isActive()) total += own;
        i = module->isContainer() ? i + 1 : entries_[i].childrenEnd;
    }
    return total;
}
