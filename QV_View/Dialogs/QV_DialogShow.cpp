/*
 * Puts a dialog described in JSON on screen. The overload that takes only a name loads the
 * description through the locale's reader, checks its size and parses it, then hands the JSON to
 * the other overload. That one turns it into records, lets the layout compute the rectangles, and
 * has the delegate create the root and then a view for each control of a visible type. Layout must
 * come before creation, because root and views are placed by the rectangles it leaves in the
 * records.
 */
#include "QV_View/Dialogs/QV_Dialog.h"

#include <exception>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "QV_Files/Archives/QV_FileArchive.h"
#include "QV_View/Dialogs/QV_DialogLayout.h"
#include "QV_View/Dialogs/QV_DialogParse.h"
#include "QV_View/Locale/QV_Locale.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_STD_Unicode.h"

namespace QV_Dialog {

namespace {

template <typename... Args>
void logShowing(fmt::format_string<Args...> format, Args&&... args) {
    QV_STD::printText(fmt::format(format, std::forward<Args>(args)...).c_str());
}

}  // namespace

// Walks the control tree depth first, so a control's view is added before those of its children.
// Stacks, spacers and other types without a case add no view, yet their children are still
// visited.
void createViews(const ControlDescription& control, Delegate& delegate) {
    const QV_Rect rect = viewRect(control);
    const bool isDefault = control.isDefault();
    const std::string text = control.text.value_or("");
    const std::string tag = control.tag.value_or("");
    const int maxTextSize = control.maxTextSize.value_or(0);
    const std::optional<int> tabIndex = control.tabIndex;
    switch (control.type) {
    case ControlType::Label: delegate.addLabel(rect, text); break;
    case ControlType::Button:
        delegate.addButton(rect, text, control.action.value_or(""), isDefault, tabIndex);
        break;
    case ControlType::CheckBox: delegate.addCheckBox(rect, control.value.value_or(""), tag, text, tabIndex); break;
    case ControlType::TextInput: {
        // The cleaning works on a copy, so the description keeps its text; the multiline case
        // passes its text unchanged.
        std::string cleaned = text;
        QV_STD::removeControlCharacters(cleaned);
        delegate.addTextInput(rect, cleaned, tag, maxTextSize, control.action, isDefault, tabIndex);
        break;
    }
    case ControlType::MultilineTextInput:
        delegate.addMultilineTextInput(rect, text, tag, maxTextSize, control.action, isDefault, tabIndex);
        break;
    case ControlType::ScrollableText: delegate.addScrollableText(rect, text); break;
    default: break;
    }
    for (const ControlDescription& child : control.children) createViews(child, delegate);
}

void showDialog(QV_ViewMan* viewMan, const nlohmann::json& json, std::string_view name, const Callback& callback,
                const std::map<std::string, std::string>& values) {
    if (!viewMan) return;
    Translator translator = [viewMan](const std::string& key) { return viewMan->getLocaleString(key); };
    DialogDescription description = parseDescription(json, name, values, translator);
    // The delegate is registered with viewMan before layout starts, so a failure in any later step
    // finds it as the open dialog and can close it.
    Delegate* delegate = setDialog(viewMan, Impl::createDelegate(viewMan, callback));
    try {
        layoutDialog(description, *delegate);
        delegate->createRoot(description.rect, description.text);
        createViews(description.root, *delegate);
        // Nothing of the delegate is touched after show: an answer given at once may already have deleted it.
        delegate->show();
    } catch (const std::exception& error) {
        logShowing("Error: while displaying dialog '{}' '{}'", name, error.what());
        // Only the pointer is compared, never followed: if the dialog was already closed or
        // replaced, whatever is open now stays open.
        if (openDialog(viewMan) == delegate) closeDialog(viewMan);
    }
}

void showDialog(QV_ViewMan* viewMan, std::string_view name, const Callback& callback,
                const std::map<std::string, std::string>& values) {
    if (!viewMan) return;
    QV_Locale* locale = viewMan->getLocale();
    std::unique_ptr<QV_FileArchive::Reader> reader = locale ? locale->getReader() : nullptr;
    if (!reader) return;
    const std::string path = fmt::format("dialogs/{}.json", name);
    std::optional<QV_FileView::Buffer> data = reader->loadFile(path);
    if (!data || data->size() == 0 || !data->data()) {
        logShowing("ERROR(showDialog): Can't find '{}' in dialogs '{}'.", path, reader->getPath().string());
        return;
    }
    if (data->size() > kMaxDescriptionBytes) {
        logShowing("ERROR(showDialog): '{}' in dialogs '{}' is larger than {} bytes.", path,
                   reader->getPath().string(), kMaxDescriptionBytes);
        return;
    }
    try {
        const auto* bytes = reinterpret_cast<const char*>(data->data());
        // The flags make a syntax error throw into the catch below and keep comments in the JSON
        // illegal. The end pointer bounds the parse, so the buffer needs no terminating zero.
        const nlohmann::json json = nlohmann::json::parse(bytes, bytes + data->size(), nullptr, true, false);
        showDialog(viewMan, json, name, callback, values);
    } catch (const std::exception& error) {
        logShowing("ERROR(dialog): Could not parse dialogs named '{}'. Error: {}", name, error.what());
    }
}

}  // namespace QV_Dialog
