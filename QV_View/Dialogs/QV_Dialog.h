#pragma once
// Showing a JSON dialog inside the editor: by name from the current locale's "dialogs" folder, or from a parsed
// description. Not modal: showDialog returns once the dialog is on screen, and the callback gets the action and
// the values later, when a button or a key ends the dialog. The view manager owns the one open dialog.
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

namespace Impl {
std::unique_ptr<Delegate> createDelegate(QV_ViewMan* viewMan, const Callback& callback);
}

}  // namespace QV_Dialog
