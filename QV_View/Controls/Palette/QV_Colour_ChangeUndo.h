#pragma once
// The undo step of one colour's change: channels, name, status flags, element flag, hue, saturation, value and
// location before and after. A gradient's elements are colours of their own; a command that changes them
// records one step per element.
#include <array>

#include "QV_View/Objects/QV_UndoObject.h"

class QV_Colour;

class QV_Colour_ChangeUndo : public QV_UndoObject {
public:
    // The colour belongs to the editor's colour list, which never frees a colour (deleting only marks it).
    QV_Colour_ChangeUndo(QV_Colour* colour, const char* stepName);

    // A change: any channel differs exactly, or the name, the active flag or the mutability.
    bool commit() override;
    void undo() override;
    void redo() override;

private:
    struct State {
        std::array<float, 4> rgba{};
        char name[32] = {};
        bool active = false;
        bool mutableColour = false;
        bool element = false;
        float hue = 0.0f;
        float saturation = 0.0f;
        float value = 0.0f;
        float location = 0.0f;
    };
    State capture() const;
    void restore(const State& state);

    QV_Colour* colour_;
    State before_;
    State after_;
};
