/*
 * Holds a piece of text, draws it and lets the user edit it. Text lives in the fixed array `text`,
 * or in the allocated `longText` once the capacity set by port 0's parameter or by the meta
 * display exceeds kShortCapacity. Setters, parameter values, dialog results and meta data are
 * copied in, and each such change empties the derived caches, which the next draw refills by
 * shortening or wrapping. Drawing also measures the height of block text, and with metaDisplay on
 * the timer then moves the label and its parent towards that height. In edit mode, keys and menus
 * change the style instead.
 */
#include "QV_View/Controls/Text/QV_View_Label.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <regex>

#include "QV_Files/Sqlite/QV_TextSplitting.h"
#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Drawing/QV_Context.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/Input/QV_MenuTable.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD_Text.h"
#include "VoxarumFrame/Base/QV_IMenuBuilder.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

namespace {
constexpr int32_t kLabelTextStyles[] = {0x604};
constexpr int32_t kLabelMenuStyles[] = {0x804};
const QV_PortDescriptor kLabelPorts[] = {{0, "Text", 1, kLabelTextStyles}, {1, "Menu", 1, kLabelMenuStyles}};
const QV_ViewControl::SlotName kLabelColours[] = {"LabelBackground", "Text"};
const QV_ViewControl::SlotName kLabelGraphics[] = {"LabelBackground"};
// The position is the value of textTruncation: 0 is "none", 1 is "left", the value draw tests
// before it asks for a text abbreviated at the front.
const QV_View_Property::NameCell kLabelTruncationNames[] = {"none", "left", ""};

// Just these two spellings count; "Yes", "1" and null are all false.
bool labelIsYes(const char* value) { return value && (std::strcmp(value, "yes") == 0 || std::strcmp(value, "YES") == 0); }

// Memory from this aligned form of new must go back through the matching aligned delete, hence the
// pair of helpers. The zeroing makes a new buffer a valid empty string at once.
char* labelAllocateAligned(int32_t bytes) {
    auto* buffer = static_cast<char*>(::operator new(size_t(bytes), std::align_val_t{16}));
    std::memset(buffer, 0, size_t(bytes));
    return buffer;
}
// Null is accepted, so a label that never needed a long buffer can be destroyed the same way.
void labelFreeAligned(char* buffer) {
    if (buffer) ::operator delete(buffer, std::align_val_t{16});
}

// Where a piece may be broken: the end of the text kept on the line and where the next line starts.
struct LabelBreakPoint {
    // The two differ where a space is dropped at the break; after punctuation they are equal.
    size_t end;
    size_t next;
};

// For "a b-c" this gives {1,2} at the space, {4,4} behind the hyphen and {5,5} for the end of the
// text. A piece with no break character gives an empty list, which the caller must handle itself.
std::vector<LabelBreakPoint> labelFindBreakPoints(const std::string& piece) {
    std::vector<LabelBreakPoint> breaks;
    for (size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        // A space belongs to neither line, whereas punctuation stays at the end of the line it
        // closes.
        if (c == ' ') breaks.push_back({i, i + 1});
        else if (c == ',' || c == '-' || c == '.' || c == ':' || c == ';') breaks.push_back({i + 1, i + 1});
    }
    // Without this closing entry the words behind the last break point would be lost. A piece that
    // ends in a space or punctuation already has it.
    if (!breaks.empty() && breaks.back().next != piece.size()) breaks.push_back({piece.size(), piece.size()});
    return breaks;
}

// Whether a byte begins a UTF-8 character (it is not a continuation byte).
bool labelStartsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Removes the last whole UTF-8 character before position `end`; answers the new end.
size_t labelDropCharacterBefore(const std::string& text, size_t end) {
    // Stepping back from 0 would wrap the unsigned position around.
    if (end == 0) return 0;
    // In "aé", three bytes long, end 3 steps back over the continuation byte at 2 to the lead byte
    // at 1, so the answer is 1 and "a" remains.
    size_t start = end - 1;
    while (start > 0 && !labelStartsCharacter(text[start])) --start;
    return start;
}
}  // namespace

// The destination needs room for maxBytes + 1 bytes, because the terminator is not counted. A null
// source gives an empty string, a null destination is ignored.
void QV_copyTextCut(char* destination, const char* source, size_t maxBytes) {
    if (!destination) return;
    if (!source) {
        destination[0] = '\0';
        return;
    }
    size_t kept = QV_MenuTable::utf8PrefixLength(source, maxBytes);
    // A source that itself ends inside a character loses that character.
    size_t lead = kept;
    while (lead > 0 && (static_cast<unsigned char>(source[lead - 1]) & 0xC0) == 0x80) --lead;
    // lead is one past the last lead byte. For the bytes 'a', E2, 82 it is 2: E2 announces three
    // bytes but just two are there, so kept falls from 3 to 1. If no lead byte is found, kept
    // stays as it is.
    if (lead > 0) {
        const auto first = static_cast<unsigned char>(source[lead - 1]);
        const size_t needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        if (kept - (lead - 1) < needed) kept = lead - 1;
    }
    // The ranges may overlap, since a caller can pass the label's own text back in; memcpy would
    // be undefined there.
    std::memmove(destination, source, kept);
    destination[kept] = '\0';
}

QV_ViewControl* QV_View_Label::create(QV_ControlHost* host, const QV_Rect& bounds) {
    return new QV_View_Label(host, bounds);
}

QV_View_Label::QV_View_Label(QV_ControlHost* host, const QV_Rect& bounds) : QV_FontControl(host, bounds) {
    setNumberedName("Label");
    // A new label shows its generated name until a text is set. The last byte of the array is kept
    // for the terminator.
    QV_copyTextCut(text, getName(), kTextSize - 1);
    redraw();
    initControl(0, 2, kLabelPorts, 0, nullptr, 2, kLabelColours, 1, kLabelGraphics, false);
    // Slot 1 is "Text" in kLabelColours. Black goes in just when the slot is still empty after
    // initControl.
    if (!getColour(1)) setColour(controlHost().drawingResources().findColour("black"), 1);
}

// The label owns longText, a raw pointer, so it must be released here.
QV_View_Label::~QV_View_Label() { labelFreeAligned(longText); }

// Both caches are refilled only while empty, so a change of text that skips this call would leave
// the old text on screen.
void QV_View_Label::clearCaches() {
    shortenedText.clear();
    lines.clear();
}

void QV_View_Label::copyIntoText(const char* value) {
    clearCaches();
    QV_copyTextCut(text, value, kTextSize - 1);
    redraw();
}

void QV_View_Label::setText(const char* value) { copyIntoText(value); }

// This string is not bound by kTextSize. Drawing uses it in multi-line mode alone, where
// splitLines prefers it to `text`.
void QV_View_Label::setTextString(const std::string& value) {
    clearCaches();
    textString = value;
    redraw();
}

// Contents are not carried over when the buffer grows, and pointers taken earlier from editBuffer
// or getLongText become invalid. A request for 70000 bytes is reported and cut to 65536.
void QV_View_Label::ensureLongText(int32_t capacity) {
    if (capacity > kMaxCapacity) {
        QV_STD::printMessage("%s: text buffer of %d bytes capped at %d", getName(), capacity, kMaxCapacity);
        capacity = kMaxCapacity;
    }
    // The new buffer is obtained before the old one is freed, so a failed allocation leaves the
    // label with its old buffer and size.
    if (capacity > longTextSize_) {
        char* grown = labelAllocateAligned(capacity);
        labelFreeAligned(longText);
        longText = grown;
        longTextSize_ = capacity;
    }
    // The capacity may be smaller than the allocation: asking for 100 bytes after 4096 keeps the
    // larger buffer but limits values to 100.
    textCapacity = capacity;
}

bool QV_View_Label::connectParameterPort(int port, QV_ParameterInfo* param) {
    if (port == 0 && param) {
        // Clamping comes before the cast because converting a float outside the integer range is
        // undefined. The extra 1 keeps an excessive maximum recognisable: 1e9 becomes 65537, which
        // ensureLongText then reports and caps.
        const auto maximum = int32_t(std::clamp(param->maxValue, 0.0f, float(kMaxCapacity) + 1.0f));
        // The comparison is strict, so a maximum of exactly 32 still uses `text`.
        if (maximum > kShortCapacity) ensureLongText(maximum);
        else textCapacity = maximum;
    }
    return QV_FontControl::connectParameterPort(port, param);
}

void QV_View_Label::setParameterValue(int port, const void* value) {
    QV_FontControl::setParameterValue(port, value);
    // The label sends its own edits as this very pointer. Copying from it would be destructive,
    // because the long buffer is zeroed before the copy and would erase its own source.
    if (port != 0 || !value || value == editBuffer()) return;
    const auto* incoming = static_cast<const char*>(value);
    clearCaches();
    if (textCapacity > kShortCapacity && longText) {
        std::memset(longText, 0, size_t(textCapacity));
        // One byte less than the capacity, since the long buffer may be exactly that long and
        // needs its terminator.
        QV_copyTextCut(longText, incoming, size_t(textCapacity - 1));
    } else {
        // The array is larger than the short capacity, so here all 32 bytes of a 32-byte capacity
        // can hold text. A capacity of 0 leaves the text empty.
        QV_copyTextCut(text, incoming, size_t(std::clamp(textCapacity, 0, kTextSize - 1)));
    }
    redraw();
}

void QV_View_Label::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    // A preset change ends here and is not passed to the base class.
    if (type == QV_Message_PresetChanged) {
        if (metaDisplay) updateMetaDisplay();
        return;
    }
    if (type == QV_ControlMessage::kTextInputEnded) {
        if (isInEditMode()) {
            redraw();
            return;
        }
        QV_ParameterPort* record = getPort(0);
        // The call takes a float pointer, so the address of the characters is passed through it;
        // the bytes are text, not a number.
        if (record && record->parameter) ParameterValueSet(0, reinterpret_cast<float*>(editBuffer()));
        return;
    }
    QV_FontControl::receiveMessage(sender, type, argument, data);
}

QV_ViewControl* QV_View_Label::getControlInPoint(vecT<float> point, bool relative, QV_ViewControl* best) {
    QV_ViewControl* found = QV_FontControl::getControlInPoint(point, relative, best);
    // The answer changes just when the label itself was hit; a child that was found is still
    // returned. Edit mode ignores clickThrough, so the label remains selectable there.
    if (found == this && clickThrough && !isInEditMode()) return nullptr;
    return found;
}

// In edit mode this edits the label's own caption; otherwise it edits the bound parameter's text,
// which needs both a parameter and userEdit. The dialog's answer arrives later, in the callback.
void QV_View_Label::doubleClick(vecT<float> point, uint32_t modifiers) {
    (void)point;
    (void)modifiers;
    std::string title;
    int32_t limit = kShortCapacity;
    char* edited = text;
    if (isInEditMode()) {
        title = "Label Name";
    } else {
        QV_ParameterPort* record = getPort(0);
        if (!record || !record->parameter || !userEdit) return;
        title = editDialogName[0] ? editDialogName : "Label Name";
        // The limit counts the terminator. A capacity of 16 is raised to 32, thus 31 bytes of
        // text, while a capacity of 100 stays 100 and edits the long buffer.
        limit = std::max(textCapacity, kShortCapacity);
        edited = editBuffer();
        // A short buffer holds at most kTextSize bytes whatever the parameter allows.
        if (edited == text) limit = std::min(limit, int32_t(kTextSize));
    }
    const std::map<std::string, std::string> values{
        {"TitleText", title}, {"NameText", edited}, {"NameSize", std::to_string(limit)}};
    // The limit alone picks the dialog: 32 opens the short one, anything larger the long one.
    const char* dialog = limit == kShortCapacity ? "QV_View_Label.edit" : "QV_View_Label.editLong";
    // The callback keeps `this` and the raw buffer pointer, so label and buffer must both still
    // exist when the dialog answers.
    controlHost().runDialog(
        std::string(dialog), values,
        [this, edited, limit](const std::string& action, const std::map<std::string, std::string>& result) {
            // Any other action leaves text and parameter untouched.
            if (action != "Edit") return;
            auto name = result.find("NameText");
            if (name == result.end()) return;
            clearCaches();
            QV_copyTextCut(edited, name->second.c_str(), size_t(limit - 1));
            redraw();
            ParameterValueSet(0, reinterpret_cast<float*>(edited));
        });
}

// The press is offered to the parent, and its answer is remembered because mouseDrag and mouseUp
// forward their events on that condition.
bool QV_View_Label::mouseDown(vecT<float> point, uint32_t modifiers) {
    if (QV_ViewControl* parentControl = getParentControl())
        parentTookMouse = parentControl->mouseDown(point, modifiers);
    return parentTookMouse;
}

bool QV_View_Label::mouseDrag(vecT<float> point, uint32_t modifiers) {
    QV_ViewControl* parentControl = getParentControl();
    return parentTookMouse && parentControl && parentControl->mouseDrag(point, modifiers);
}

void QV_View_Label::mouseUp(vecT<float> point, uint32_t modifiers) {
    QV_ViewControl* parentControl = getParentControl();
    if (parentTookMouse && parentControl) parentControl->mouseUp(point, modifiers);
    // Cleared even when there is no parent, so that a later drag is not forwarded without a new
    // press.
    parentTookMouse = false;
}

bool QV_View_Label::handleKeyEvent(int character, uint32_t modifiers) {
    (void)modifiers;
    if (!isInEditMode()) return false;
    if (character == '+') {
        setFontSize(getFontSize() + 1.0f);
    } else if (character == '-') {
        // At size 3 or below nothing shrinks, yet the key still counts as handled.
        if (getFontSize() > 3.0f) setFontSize(getFontSize() - 1.0f);
    } else {
        return false;
    }
    redraw();
    return true;
}

// Moves the height towards the one draw measured, at most kHeightStep per call. From 100 to 150 it
// takes three steps of 16 and a last one of 2, which also stops the timer. A negative difference
// shrinks the label the same way.
void QV_View_Label::timer() {
    if (!metaDisplay) return;
    const float difference = textHeight - bounds_.h;
    if (difference == 0.0f) return;
    float step = std::clamp(difference, -kHeightStep, kHeightStep);
    if (std::fabs(difference) <= kHeightStep) {
        setTimerEnabled(false);
        step = difference;
    }
    QV_ViewControl* parentControl = getParentControl();
    // The parent is redrawn before and after the change, so both the old and the new area are
    // repainted.
    if (parentControl) parentControl->redraw();
    bounds_.h += step;
    if (parentControl) {
        // The parent changes by the same step, which keeps the space around the label constant.
        parentControl->getBoundsPointer()->h += step;
        parentControl->redraw();
    }
}

// Wraps greedily: each line takes as many words as fit. With room for five equal characters, "aa
// bb cc" passes "aa" and "aa bb", finds the whole too wide, stores "aa bb" and goes on with "cc".
void QV_View_Label::splitLines(QV_Context* context) {
    if (!multiLine || !lines.empty() || !context) return;
    const std::string source = textString.empty() ? std::string(text) : textString;
    if (source.empty()) return;
    // A run of line breaks counts as one separator, so blank lines in the text do not appear.
    // Being static, the pattern is compiled once.
    static const std::regex kLineBreaks("[\n\r]+");
    // Widths depend on the size, so it must be set before anything is measured.
    context->setFontSize(getFontSize());
    const float width = bounds_.w;
    for (const std::string& piece : QV_splitRegex(source, kLineBreaks)) {
        if (context->getTextWidth(piece) < width) {
            lines.push_back(piece);
            continue;
        }
        const std::vector<LabelBreakPoint> breaks = labelFindBreakPoints(piece);
        if (breaks.empty()) {
            // A word without a break point still shows, on a line of its own.
            lines.push_back(piece);
            continue;
        }
        size_t lineStart = 0;
        size_t previousNext = 0;
        std::string current;
        for (const LabelBreakPoint& point : breaks) {
            std::string candidate = piece.substr(lineStart, point.end > lineStart ? point.end - lineStart : 0);
            // The test for an empty current keeps a first word that is wider than the label from
            // producing an empty line; that word stays whole and overlong.
            if (context->getTextWidth(candidate) > width && !current.empty()) {
                lines.push_back(current);
                // The new line begins behind the last break that fitted, which also skips the
                // space there.
                lineStart = previousNext;
                candidate = piece.substr(lineStart, point.end > lineStart ? point.end - lineStart : 0);
            }
            current = candidate;
            previousNext = point.next;
        }
        // The loop stores a line when the next one begins, so the last line is still pending here.
        if (!current.empty()) lines.push_back(current);
    }
}

std::string QV_View_Label::shortenFromEnd(QV_Context* context, const std::string& shown, float maxWidth) const {
    // Too short to shorten, or no room even for the dots: clipped as it is.
    if (shown.size() < 4 || context->measureText("...") > maxWidth) return shown;
    size_t end = shown.size();
    // Three characters, not bytes, make way for the dots: "Filter Cutoff" is first tried as
    // "Filter Cut...".
    for (int i = 0; i < 3; ++i) end = labelDropCharacterBefore(shown, end);
    std::string result = shown.substr(0, end) + "...";
    // The loop ends at the latest with "..." alone, which the check above has shown to fit.
    while (end > 0 && context->measureText(result.c_str()) > maxWidth) {
        end = labelDropCharacterBefore(shown, end);
        result = shown.substr(0, end) + "...";
    }
    return result;
}

// Paints the background graphic, then the fill colour, then the text, so the fill lies over the
// graphic. Text takes one of four routes: wrapped lines, the long buffer, a block, or a single
// line.
void QV_View_Label::draw(QV_Context* context) {
    if (!context) return;
    const QV_Rect r = bounds_;
    context->setFont(getFont());
    context->setFontSize(getFontSize());
    if (QV_Graphic* background = getGraphic(0)) background->paint(context, &r, 0, 0, 1.0f, 0.0f, 1.0f);
    if (QV_Colour* fill = getColour(0)) {
        context->setColour(fill);
        context->fillRect(r);
    }
    if (QV_Colour* colour = getColour(1)) context->setColour(colour);
    else context->setColour(0x000000FFu);
    // The clip reaches half a height below the label: at height 20, text is cut off at 30.
    const QV_Rect clip{r.x, r.y, r.w, r.h * 1.5f};
    const QV_Rect textRect{r.x, r.y + getFontVOffset(), r.w, r.h};
    if (multiLine) {
        splitLines(context);
        context->saveState();
        context->setClipRect(clip);
        for (size_t i = 0; i < lines.size(); ++i) {
            // lineHeight must be set for this mode: at 12 the third line starts 24 lower, while at
            // its default of 0 all lines share one position.
            const QV_Rect lineRect{r.x, r.y + getFontVOffset() + float(i) * lineHeight, r.w, lineHeight};
            context->drawText(lines[i].c_str(), &lineRect, getFontAlignment(), getFontVAlignment());
        }
        context->restoreState();
        return;
    }
    const float scale = context->getScale();
    // measureText is compared in scaled units, whereas abbreviateFront below gets the unscaled
    // width: at width 100 and scale 2 these are 180 and 90.
    const float maxWidth = 0.9f * r.w * scale;
    // The result is cached until the text changes, unlike the shortening from the end, which is
    // redone at each draw.
    if (textTruncation == 1 && shortenedText.empty()) shortenedText = context->abbreviateFront(text, 0.9f * r.w);
    std::string shown = shortenedText.empty() ? std::string(text) : shortenedText;
    QV_ParameterPort* record = getPort(0);
    // A caption without a parameter is not shortened here; it is left to the clip.
    if (record && record->parameter && context->measureText(shown.c_str()) > maxWidth)
        shown = shortenFromEnd(context, shown, maxWidth);
    // Line steps are whole numbers: size 9 gives 13.5, cut to 13.
    const float lineStep = std::trunc(getFontSize() * 1.5f);
    context->saveState();
    context->setClipRect(clip);
    if (textCapacity > kShortCapacity && longText) {
        textHeight = context->drawTextBlock(longText, &textRect, getFontAlignment(), lineStep) + 10.0f;
        context->restoreState();
        // Once the timer has brought the bounds to the measured height, the two are equal and it
        // is not started again from here.
        if (textHeight != r.h) setTimerEnabled(true);
        return;
    }
    if (fitTextToRect) {
        textHeight = context->drawTextBlock(shown.c_str(), &textRect, getFontAlignment(), lineStep) + 10.0f;
    } else {
        context->drawText(shown.c_str(), &textRect, getFontAlignment(), getFontVAlignment());
    }
    context->restoreState();
}

void QV_View_Label::updateMetaDisplay() {
    // This raises the capacity above kShortCapacity, so longText is not null below, and draw and
    // editBuffer switch to it.
    ensureLongText(std::max(textCapacity, kMetaCapacity));
    std::memset(longText, 0, size_t(longTextSize_));
    clearCaches();
    QV_View_Interface* engine = controlHost().getViewInterface();
    QV_ParameterInfo* author = engine ? engine->findParameter("PCore", "MetaA") : nullptr;
    QV_ParameterInfo* category = engine ? engine->findParameter("PCore", "MetaCat") : nullptr;
    // Without both parameters the label stays blank, since the buffer has already been zeroed.
    if (!author || !category) {
        redraw();
        return;
    }
    struct MetaText {
        int32_t index;
        size_t limit;
        const char* missing;
        std::string value;
    };
    // Read in declaration order; joined below in the order the label shows them.
    MetaText texts[6] = {
        {author->ParamID, 126, "Author Param is not available", {}},
        {author->ParamID + 1, 510, "Description Param is not available", {}},
        {author->ParamID + 2, 510, "Usage Param is not available", {}},
        {category->ParamID, 510, "Category Param is not available", {}},
        {category->ParamID + 1, 510, "Features Param is not available", {}},
        {category->ParamID + 2, 510, "Character Param is not available", {}},
    };
    for (MetaText& meta : texts) {
        const auto* value = static_cast<const char*>(engine->getParameterValue(meta.index));
        if (!value) {
            QV_STD::printMessage("%s", meta.missing);
            // The value stays empty, so the join leaves this text out along with its separator.
            continue;
        }
        std::vector<char> buffer(meta.limit + 1, '\0');
        QV_copyTextCut(buffer.data(), value, meta.limit);
        // Unescaping follows the cut, so the limit counts the bytes of the escaped form.
        if (buffer[0]) QV_STD::unescapeString(buffer.data());
        meta.value = buffer.data();
    }
    // Positions in `texts`: description, usage, author, category, features, character.
    constexpr size_t kShown[] = {1, 2, 0, 3, 4, 5};
    // Before unescaping, the six texts at their limits and five separators come to 126 + 5 * 510 +
    // 5 * 2 = 2686 bytes, well below these 4094.
    constexpr size_t kMostCharacters = size_t(kMetaCapacity) - 2;
    std::string joined;
    for (size_t index : kShown) {
        const std::string& value = texts[index].value;
        if (value.empty()) continue;
        if (!joined.empty()) joined += "\n\n";
        joined += value;
    }
    if (joined.empty()) joined = "- no information available -";
    QV_copyTextCut(longText, joined.c_str(), kMostCharacters);
    redraw();
}

// With `open` false the entries are added to a menu the caller has already begun, and the caller
// shows it; with true this method begins and shows its own.
bool QV_View_Label::performEditMenu(vecT<float> point, bool open) {
    QV_IMenuBuilder* menus = controlHost().getMenuBuilder();
    if (!menus) return false;
    if (open) {
        menus->beginMenu(this, point.x, point.y, kEditMenuKind);
        menus->addMenuItem(0, 0, getName(), 0, 0, nullptr);
    }
    // Passing false makes the base class add its entries to this menu instead of opening another.
    QV_FontControl::performEditMenu(point, false);
    auto checkable = [](bool checked) { return QV_IMenuBuilder::kCheckable | (checked ? QV_IMenuBuilder::kChecked : 0); };
    menus->addMenuItem(0, kItemParentClickThrough, "parentClickThrough", 0, checkable(parentTookMouse), nullptr);
    menus->addMenuItem(0, kItemMetaDisplay, "metaDisplay", 0, checkable(metaDisplay), nullptr);
    menus->addMenuItem(0, 0, "-", 0, QV_IMenuBuilder::kSeparator, nullptr);
    menus->addMenuItem(0, kItemAlignLeft, "align left", 0, checkable(getFontAlignment() == 0), nullptr);
    menus->addMenuItem(0, kItemAlignCenter, "align center", 0, checkable(getFontAlignment() == 1), nullptr);
    menus->addMenuItem(0, kItemAlignRight, "align right", 0, checkable(getFontAlignment() == 2), nullptr);
    menus->addMenuItem(0, kItemHasShadow, "hasShadow", 0, checkable(hasShadow), nullptr);
    return open ? menus->showMenu() : true;
}

// Ids not listed here go on to the base class, whose entries share the menu.
bool QV_View_Label::performMenuCommand(vecT<float> point, int kind, bool chosen, QV_MenuItemRecord* item) {
    if (chosen && kind == kEditMenuKind && item) {
        switch (item->id) {
            case kItemParentClickThrough: parentTookMouse = !parentTookMouse; return true;
            case kItemMetaDisplay: metaDisplay = !metaDisplay; return true;
            case kItemHasShadow: hasShadow = !hasShadow; return true;
            case kItemAlignLeft: setFontAlignment(0); redraw(); return true;
            case kItemAlignCenter: setFontAlignment(1); redraw(); return true;
            case kItemAlignRight: setFontAlignment(2); redraw(); return true;
            default: break;
        }
    }
    return QV_FontControl::performMenuCommand(point, kind, chosen, item);
}

void QV_View_Label::outputControl(FILE* file) {
    QV_FontControl::outputControl(file);
    if (!file) return;
    QV_ParameterPort* record = getPort(0);
    // A bound label gets its text from the parameter, so the caption is saved just for an unbound
    // one.
    if (!record || !record->parameter)
        std::fprintf(file, "\nPROPERTY control='%s' name='labeltext' id='%d' value='%s'", getName(), 0, text);
    const std::pair<bool, const char*> flags[] = {{parentLabel, "parentLabel"},
                                                  {metaDisplay, "metaDisplay"},
                                                  {hasShadow, "hasShadow"},
                                                  {clickThrough, "clickThrough"},
                                                  {fitTextToRect, "fitTextToRect"}};
    // A flag that is off is simply left out, which suits setProperty: it can turn these flags on
    // but not off.
    for (const auto& [on, name] : flags)
        if (on) std::fprintf(file, "\nPROPERTY control='%s' name='%s' id='0' value='yes'", getName(), name);
}

void QV_View_Label::setProperty(const char* name, int32_t id, const char* value) {
    QV_FontControl::setProperty(name, id, value);
    if (!name || !value) return;
    int number = 0;
    float real = 0.0f;
    if (std::strcmp(name, "labeltext") == 0) {
        // The lock covers captions from properties; setText still changes the text.
        if (!textLocked) copyIntoText(value);
    } else if (std::strcmp(name, "labelTextAlignment") == 0) {
        // A value that does not parse leaves the current setting alone, as in the branches below.
        if (QV_STD::SScanf(value, "%d", &number) == 1) setFontAlignment(number);
    } else if (std::strcmp(name, "labelTextVAlignment") == 0) {
        if (QV_STD::SScanf(value, "%d", &number) == 1) setFontVAlignment(number);
    } else if (std::strcmp(name, "displayTextSize") == 0) {
        if (QV_STD::SScanf(value, "%f", &real) == 1) setFontSize(real);
    } else if (std::strcmp(name, "displayTextVOffset") == 0) {
        if (QV_STD::SScanf(value, "%f", &real) == 1) setFontVOffset(real);
    } else if (labelIsYes(value)) {
        if (std::strcmp(name, "fitTextToRect") == 0) fitTextToRect = true;
        else if (std::strcmp(name, "parentLabel") == 0) parentLabel = true;
        else if (std::strcmp(name, "hasShadow") == 0) hasShadow = true;
        else if (std::strcmp(name, "clickThrough") == 0) clickThrough = true;
        else if (std::strcmp(name, "metaDisplay") == 0) {
            metaDisplay = true;
            // Filled at once, because the next update would otherwise wait for a preset change.
            updateMetaDisplay();
        }
    }
}

int QV_View_Label::getAttributeNames(QV_View_Property* out) {
    int count = QV_FontControl::getAttributeNames(out);
    const QV_View_Property own[] = {
        QV_View_Property::yesNo("clickThrough", &clickThrough, false),
        QV_View_Property::integer("text truncation", &textTruncation, 0, 1, 0, kLabelTruncationNames),
        QV_View_Property::yesNo("user edit", &userEdit, true),
        QV_View_Property::text("edit dialog name", editDialogName),
    };
    // The label's own entries go behind the `count` entries the base class has written to `out`.
    return appendResizeProperties(out, count, own, std::size(own));
}

QV_ViewControl* QV_View_Label::clone(bool withSiblings, QV_ViewControl* parent, float dx, float dy) {
    QV_ViewControl* copy = QV_FontControl::clone(withSiblings, parent, dx, dy);
    // The cast also covers a null copy, which is then returned as it is.
    if (auto* label = dynamic_cast<QV_View_Label*>(copy)) {
        // The mark is set here just when the copy gets a parent, for a name label belongs to the
        // control that carries it.
        if (parent && parentLabel) label->parentLabel = true;
        label->copyIntoText(text);
    }
    return copy;
}

// The pointer leads into the label's own `text`, so it is valid only as long as that label and
// shows later changes. Text held in longText is not returned.
const char* QV_getLabelText(QV_ViewControl* control) {
    if (!control || control->isContainer()) return nullptr;
    if (auto* child = dynamic_cast<QV_View_Label*>(control->getFirstChildControl())) return child->getText();
    if (auto* self = dynamic_cast<QV_View_Label*>(control)) return self->getText();
    return nullptr;
}
