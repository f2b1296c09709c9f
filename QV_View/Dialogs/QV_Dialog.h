#pragma once
// Showing a JSON dialog inside the editor: by name from the current locale's "dialogs" folder, or from a parsed
// description. Not modal: showDialog returns once the dialog is on screen, and the callback gets the action and
// the values later, when a button or a key ends the dialog. The view manager owns the one open dialog.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "QV_View/Dialogs/QV_DialogDelegate.h"
#include "QV_View/Dialogs/QV_DialogTypes.h"

class QV_ViewMan;

namespace QV_Dialog {

// Descriptions larger than this are refused: they come from locale folders and archives.
inline constexpr size_t kMaxDescriptionBytes = 1024 * 1024;

void showDialog(QV_ViewMan* viewMan, const nlohmann::json& json, std::string_view name, const Callback& callback,
                const std::map<std::string, std::string>& values);
void showDialog(QV_ViewMan* viewMan, std::string_view name, const Callback& callback,
                const std::map<std::string, std::string>& values);
// The views of a laid-out tree, depth first, each control before its children.
void createViews(const ControlDescription& control, Delegate& delegate);

// The one open dialog of a view manager, held as its modal dialog; null when none is open.
Delegate* openDialog(const QV_ViewMan* viewMan);
// Hands the delegate to the view manager (the dialog still open is deleted without its callback) and sets its
// modal-input flag; returns the delegate.
Delegate* setDialog(QV_ViewMan* viewMan, std::unique_ptr<Delegate> delegate);
// Deletes the open dialog's delegate and clears the modal-input flag.
void closeDialog(QV_ViewMan* viewMan);
// The key handler while the modal-input flag is set: the open dialog, else the view manager's text input.
bool interceptKey(QV_ViewMan* viewMan, uint32_t charCode, uint32_t modifiers);

namespace Impl {
// The delegate that shows and runs a dialog; the platform's room of the editor (Linux/) defines it.
std::unique_ptr<Delegate> createDelegate(QV_ViewMan* viewMan, const Callback& callback);
}

}  // namespace QV_Dialog
