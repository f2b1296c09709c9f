#pragma once
// Scripted answers to the editor's JSON dialogs, for tests and the offscreen harness: each answer is a list of
// steps (fill a field, toggle a box, press a button, send a key) given to the open dialog as a user would, through
// the Linux delegate's own rules. Main thread only.
#include <deque>
#include <string>
#include <vector>

class QV_ViewMan;

namespace QV_Dialog {

class Responder {
public:
    struct Step {
        enum class Kind { SetText, Toggle, Press, Key };
        Kind kind = Kind::Press;
        std::string name;  // the tag of a field or box, the title of a button
        std::string text;
        unsigned int code = 0;
        unsigned int modifiers = 0;
    };
    using Answer = std::vector<Step>;

    static Step setText(const std::string& tag, const std::string& text) { return {Step::Kind::SetText, tag, text}; }
    static Step toggle(const std::string& tag) { return {Step::Kind::Toggle, tag, {}}; }
    static Step press(const std::string& title) { return {Step::Kind::Press, title, {}}; }
    static Step key(unsigned int code, unsigned int modifiers = 0) {
        return {Step::Kind::Key, {}, {}, code, modifiers};
    }

    void queue(Answer answer) { answers_.push_back(std::move(answer)); }
    size_t pending() const { return answers_.size(); }
    // Gives the next answer to the view manager's open dialog; false, and the answer kept, when none is open.
    bool answer(QV_ViewMan& viewMan);
    // One step at once; false when no dialog is open or it has no such field, box or button.
    static bool apply(QV_ViewMan& viewMan, const Step& step);

private:
    std::deque<Answer> answers_;
};

}  // namespace QV_Dialog
