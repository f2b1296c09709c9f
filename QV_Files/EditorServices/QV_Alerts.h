#pragma once
// Modal alerts of the editor. Titles and texts flagged as translatable go through the view manager's locale
// tables first; button texts always do.
#include <string>
#include <utility>
#include <vector>

class QV_EditorServices;

namespace QV_Alerts {
// Button sets of showAlert.
constexpr int kButtonsOK = 1;
constexpr int kButtonsOKCancel = 3;
constexpr int kButtonsYesNo = 12;
// Styles.
constexpr int kStyleInformational = 2;
constexpr int kStyleDefault = 3;
constexpr int kStyleCritical = 4;
}  // namespace QV_Alerts

using QV_AlertText = std::pair<std::string, bool>;  // text, translatable

// Answers the index of the button pressed; 0 without a view manager (nothing can be shown).
int showAlert(QV_EditorServices* viewMan, const QV_AlertText& title, const QV_AlertText& text, int buttonSet, int style);
// Answers the pressed button's text as given; empty without a view manager or when the platform answers an index
// outside the buttons.
std::string showChoiceAlert(QV_EditorServices* viewMan, const QV_AlertText& title, const QV_AlertText& message,
                            const std::vector<std::string>& buttons, int style);

// A question with the buttons in the given order; title and text are translated. Answers the chosen button's
// title as given; empty without a view manager.
std::string QV_showQuestion(QV_EditorServices* viewMan, const std::string& title, const std::string& text,
                            const std::vector<std::string>& buttons, int style);
