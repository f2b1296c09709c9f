#pragma once
// Draw procedures that other views install on a control to draw on top of it: at most one per owner, run after
// the control's own drawing with the control, the owner's key and the context. Order between owners is not
// defined.
#include <functional>
#include <unordered_map>

class QV_Context;

template <class Control>
class QV_IDraw {
public:
    using Procedure = std::function<void(Control*, void*, QV_Context*)>;

    QV_IDraw() { drawProcedures_.max_load_factor(1.0f); }
    // Replaces the owner's procedure.
    void insertDrawProcedure(void* owner, Procedure procedure) { drawProcedures_[owner] = std::move(procedure); }
    void eraseDrawProcedure(void* owner) { drawProcedures_.erase(owner); }
    size_t getNumDrawProcedures() const { return drawProcedures_.size(); }

protected:
    void runDrawProcedures(Control* control, QV_Context* context) {
        for (auto& [owner, procedure] : drawProcedures_)
            if (procedure) procedure(control, owner, context);
    }

private:
    std::unordered_map<void*, Procedure> drawProcedures_;
};
