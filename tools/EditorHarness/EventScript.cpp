/*
 * Turns script text into a list of commands, or into one error that names the first bad line. Each
 * line is split into words, and a parser made for that line picks a method by the first word,
 * which checks the word count before it reads any argument. A failing check stores its reason and
 * returns false, and that reason travels up to the caller, which drops the commands gathered so
 * far. Nothing here touches the editor, so a script can be checked in full before it runs.
 */
#include "EditorHarness/EventScript.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace EditorHarness {

namespace {

using Platform::AppKit::Key;
namespace PhysicalModifier = Platform::AppKit::PhysicalModifier;

// Splits a line into words; false (with the reason) on an unterminated quote. '#' outside quotes ends the line.
bool splitEventScriptLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
    // Quotes and '#' are special only where a word begins: a#b is one word, and a quote inside a
    // bare word is kept as a plain character. A closing quote ends its word at once, so "a"b gives
    // two words, and "" gives an empty one.
    size_t at = 0;
    while (at < line.size()) {
        const char c = line[at];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            bool closed = false;
            for (++at; at < line.size(); ++at) {
                // A backslash escapes only a quote or another backslash; before other characters
                // it stays in the word, so "C:\dir" keeps its backslash.
                if (line[at] == '\\' && at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\')) {
                    word += line[++at];
                } else if (line[at] == '"') {
                    closed = true;
                    ++at;
                    break;
                } else {
                    word += line[at];
                }
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
        } else {
            while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') word += line[at++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

// Takes the whole word or nothing: "12px" stops short of the end and is refused, as is an empty
// word or one with a leading plus. from_chars ignores the locale, so the decimal sign is a point
// everywhere. It also accepts "inf" and "nan", which the isfinite test turns away.
std::optional<double> eventScriptNumber(const std::string& word) {
    double value = 0.0;
    const char* end = word.data() + word.size();
    auto [stop, failure] = std::from_chars(word.data(), end, value);
    if (failure != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<uint32_t> eventScriptModifier(const std::string& word) {
    if (word == "shift") return PhysicalModifier::kShift;
    if (word == "ctrl") return PhysicalModifier::kCtrl;
    if (word == "alt") return PhysicalModifier::kAlt;
    if (word == "super") return PhysicalModifier::kSuper;
    return std::nullopt;
}

struct EventScriptKeyName {
    const char* name;
    Key key;
};
// Names match by exact case, and "Enter" is a second name for Return.
constexpr EventScriptKeyName kEventScriptKeyNames[] = {
    {"Return", Key::Return}, {"Enter", Key::Return},   {"Escape", Key::Escape}, {"Tab", Key::Tab},
    {"BackSpace", Key::BackSpace}, {"Delete", Key::Delete}, {"Left", Key::Left}, {"Right", Key::Right},
    {"Up", Key::Up},         {"Down", Key::Down},
};

// Bytes of the UTF-8 sequence that starts with the byte; 0 for a byte no sequence starts with.
size_t utf8SequenceLength(unsigned char lead) {
    // Judges by the lead byte alone: 0xC3 announces two bytes, while a continuation byte (0x80 to
    // 0xBF) gives 0. The bytes that follow are not examined.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Parses the words of one line. The word list must not be empty, since the first word is read
// unchecked as the command; parseEventScript skips blank lines for that reason.
class EventScriptLineParser {
public:
    EventScriptLineParser(std::vector<std::string> words, int line) : words_(std::move(words)), line_(line) {}

    // The command, or nullopt with error set.
    std::optional<EventCommand> parse(std::string& error) {
        EventCommand command;
        command.line = line_;
        const std::string& verb = words_[0];
        bool good = false;
        if (verb == "size") good = parseSize(command);
        else if (verb == "scale") good = parseScale(command);
        else if (verb == "script") good = parseText(command, CommandKind::Script, "a script file name or none");
        else if (verb == "tick") good = parseTick(command);
        else if (verb == "press") good = parsePoint(command, CommandKind::Press);
        else if (verb == "rpress") good = parsePoint(command, CommandKind::RightPress);
        else if (verb == "drag") good = parsePoint(command, CommandKind::Drag);
        else if (verb == "release") good = parsePoint(command, CommandKind::Release);
        else if (verb == "wheel") good = parseWheel(command);
        else if (verb == "key") good = parseKey(command);
        else if (verb == "menu") good = parseMenu(command);
        else if (verb == "alert") good = parseAlert(command);
        else if (verb == "dialog") good = parseDialog(command);
        else if (verb == "drop") good = parseDrop(command);
        else if (verb == "snapshot") good = parseText(command, CommandKind::Snapshot, "a picture name");
        else if (verb == "expect") good = parseExpect(command);
        else fail("unknown command '" + verb + "'");
        if (!good) {
            error = error_;
            return std::nullopt;
        }
        return command;
    }

private:
    // Returns false so that a check can store its reason and leave in one statement.
    bool fail(const std::string& reason) {
        error_ = reason;
        return false;
    }
    bool usage(const char* form) { return fail(words_[0] + " takes " + form); }

    // The index must lie inside the word list, so callers test the word count first. The out value
    // is left alone on failure.
    bool number(size_t index, double& out, const char* what) {
        std::optional<double> value = eventScriptNumber(words_[index]);
        if (!value) return fail(std::string(what) + " '" + words_[index] + "' is no number");
        out = *value;
        return true;
    }
    // Modifiers from the index to the end of the line.
    bool modifiersFrom(size_t index, uint32_t& out) {
        // An index just past the last word is fine and means no modifiers. Bits are combined with
        // OR, so naming one twice changes nothing.
        for (size_t i = index; i < words_.size(); ++i) {
            std::optional<uint32_t> bit = eventScriptModifier(words_[i]);
            if (!bit) return fail("unknown modifier '" + words_[i] + "' (shift, ctrl, alt, super)");
            out |= *bit;
        }
        return true;
    }

    bool parseSize(EventCommand& command) {
        command.kind = CommandKind::Size;
        if (words_.size() != 3) return usage("a width and a height");
        if (!number(1, command.x, "width") || !number(2, command.y, "height")) return false;
        // The limits are inclusive and apply before the scale, so fractions such as 640.5 pass.
        if (command.x < 1.0 || command.y < 1.0 || command.x > 8192.0 || command.y > 8192.0)
            return fail("size must be 1 to 8192 points each way");
        return true;
    }
    bool parseScale(EventCommand& command) {
        command.kind = CommandKind::Scale;
        if (words_.size() != 2) return usage("one value");
        if (!number(1, command.value, "scale")) return false;
        if (command.value < 0.5 || command.value > 4.0) return fail("scale must be 0.5 to 4");
        return true;
    }
    bool parseText(EventCommand& command, CommandKind kind, const char* what) {
        command.kind = kind;
        if (words_.size() != 2 || words_[1].empty()) return usage(what);
        command.text = words_[1];
        return true;
    }
    bool parseTick(EventCommand& command) {
        command.kind = CommandKind::Tick;
        // A bare "tick" means one. The upper limit below keeps the conversion to int in range, and
        // the floor comparison refuses counts such as 2.5.
        command.count = 1;
        if (words_.size() > 2) return usage("an optional count");
        if (words_.size() == 2) {
            double count = 0;
            if (!number(1, count, "count")) return false;
            if (count < 1 || count > 100000 || count != std::floor(count)) return fail("tick count must be 1 to 100000");
            command.count = int(count);
        }
        return true;
    }
    bool parsePoint(EventCommand& command, CommandKind kind) {
        command.kind = kind;
        if (words_.size() < 3) return usage("a point and optional modifiers");
        // The && chain stops at the first bad word, so the error names the leftmost one.
        // Coordinates have no range check, which lets a drag leave the editor on any side,
        // negative values included.
        return number(1, command.x, "x") && number(2, command.y, "y") && modifiersFrom(3, command.modifiers);
    }
    bool parseWheel(EventCommand& command) {
        command.kind = CommandKind::Wheel;
        // Both deltas must be written even when one is zero: "wheel 10 20 0 -1" scrolls on one
        // axis only.
        if (words_.size() < 5) return usage("a point, dx, dy and optional modifiers");
        return number(1, command.x, "x") && number(2, command.y, "y") && number(3, command.dx, "dx") &&
               number(4, command.dy, "dy") && modifiersFrom(5, command.modifiers);
    }
    bool parseKey(EventCommand& command) {
        command.kind = CommandKind::Key;
        if (words_.size() < 2 || words_[1].empty()) return usage("a character or a key name and optional modifiers");
        const std::string& key = words_[1];
        for (const EventScriptKeyName& named : kEventScriptKeyNames)
            if (key == named.name) command.key = named.key;
        // No name matched, so the word must be exactly one UTF-8 character: "é" is two bytes and
        // its lead byte says two, while "tab" is three bytes with a lead byte that says one and is
        // refused. A blank or '#' works as a key when quoted.
        if (command.key == Key::None) {
            const size_t length = utf8SequenceLength(static_cast<unsigned char>(key[0]));
            if (length == 0 || length != key.size())
                return fail("key '" + key + "' is neither one character nor a key name");
            command.key = Key::Character;
            command.text = key;
        }
        return modifiersFrom(2, command.modifiers);
    }
    bool parseMenu(EventCommand& command) {
        command.kind = CommandKind::Menu;
        if (words_.size() != 2 || words_[1].empty()) return usage("an entry path, an index or - to dismiss");
        // The order of the tests decides the meaning: "-" dismisses, a word that is wholly a
        // number is an index, and the rest is a path. "12" is therefore an index but "Font/12" a
        // path, and "-1" is an error rather than a path.
        if (words_[1] == "-") {
            command.dismiss = true;
        } else if (std::optional<double> index = eventScriptNumber(words_[1])) {
            if (*index < 0 || *index != std::floor(*index)) return fail("menu index must be a whole number >= 0");
            command.index = int(*index);
        } else {
            command.text = words_[1];
        }
        return true;
    }
    bool parseAlert(EventCommand& command) {
        command.kind = CommandKind::Alert;
        if (words_.size() != 2) return usage("a button number");
        double button = 0;
        if (!number(1, button, "button")) return false;
        if (button < 0 || button > 3 || button != std::floor(button)) return fail("alert button must be 0 to 3");
        // The button travels in count, the field that tick uses for its repeats.
        command.count = int(button);
        return true;
    }
    bool parseDialog(EventCommand& command) {
        command.kind = CommandKind::Dialog;
        if (words_.size() != 3) return usage("a value name and a value, or press and a button");
        // "press" in this place always selects the button form, so a field with that tag cannot be
        // set from a script. The value may be an empty quoted word, which is how a field is
        // cleared.
        if (words_[1] == "press") command.dialogPress = true;
        else command.name = words_[1];
        command.text = words_[2];
        return true;
    }
    bool parseDrop(EventCommand& command) {
        command.kind = CommandKind::Drop;
        // Three words leave the point at 0, 0; four are refused because a point needs both
        // coordinates.
        if ((words_.size() != 3 && words_.size() != 5) || (words_[1] != "file" && words_[1] != "text"))
            return usage("file or text, the path or text, and an optional point");
        command.name = words_[1];
        command.text = words_[2];
        if (words_.size() == 5) return number(3, command.x, "x") && number(4, command.y, "y");
        return true;
    }
    bool parseExpect(EventCommand& command) {
        if (words_.size() >= 2 && words_[1] == "param") {
            command.kind = CommandKind::ExpectParam;
            if (words_.size() != 4) return fail("expect param takes MODULE:PARAMETER and a value");
            const size_t colon = words_[2].find(':');
            // Both sides of the first colon must be non-empty: ":A", "A:" and "A" are refused.
            if (colon == 0 || colon == std::string::npos || colon + 1 == words_[2].size())
                return fail("expect param wants MODULE:PARAMETER, not '" + words_[2] + "'");
            command.name = words_[2];
            return number(3, command.value, "value");
        }
        if (words_.size() >= 2 && words_[1] == "log") {
            command.kind = CommandKind::ExpectLog;
            // An empty text is refused because it would be found in every log.
            if (words_.size() != 3 || words_[2].empty()) return fail("expect log takes one text");
            command.text = words_[2];
            return true;
        }
        return fail("expect takes param or log");
    }

    std::vector<std::string> words_;
    int line_;
    std::string error_;
};

}  // namespace

EventScriptParse parseEventScript(std::string_view text) {
    EventScriptParse result;
    int lineNumber = 0;
    size_t start = 0;
    // The <= gives the text after a final newline a turn as an empty line, and an empty script one
    // pass with no words. When no newline is left, end is the text's size, so start moves past it
    // and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++lineNumber;
        std::vector<std::string> words;
        std::string error;
        if (splitEventScriptLine(text.substr(start, end - start), words, error) && !words.empty()) {
            EventScriptLineParser parser(std::move(words), lineNumber);
            if (std::optional<EventCommand> command = parser.parse(error)) result.commands.push_back(std::move(*command));
        }
        // One bad line discards the good ones before it, so a caller never holds half a script.
        if (!error.empty()) {
            result.commands.clear();
            result.error = "line " + std::to_string(lineNumber) + ": " + error;
            return result;
        }
        start = end + 1;
    }
    return result;
}

}  // namespace EditorHarness
