#pragma once
// Modal alerts of the editor: a fixed set of buttons that answers a button code, or the caller's own button titles
// that answers the title chosen. Texts flagged for translation, and button titles, go through the view manager's
// locale first. Main thread only; the call returns when the user has answered.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_Files/EditorServices/QV_EditorServices.h"

namespace Platform::AppKit {
class AlertPresenter;
}

namespace QV_Alerts {
// Button codes; a kind is the set of its buttons.
enum AlertButton : int { kOK = 1, kCancel = 2, kYes = 4, kNo = 8 };
// Kinds.
constexpr int kButtonsOK = 1;
constexpr int kButtonsOKCancel = 3;
constexpr int kButtonsYesNo = 12;
constexpr int kButtonsYesNoCancel = 14;
// What an alert answers when no button was chosen: it was not shown, or nobody answered it.
constexpr int kNoAnswer = -1;
// Styles: 3 the platform's default, 4 critical, any other informational.
constexpr int kStyleInformational = 2;
constexpr int kStyleDefault = 3;
constexpr int kStyleCritical = 4;
}  // namespace QV_Alerts

// A title or message; a non-zero flag asks for translation (the text is then a key of the locale's table).
struct AlertText {
    std::string text;
    int32_t flag = 0;
};

// Answers the code of the button chosen; none when the alert could not be shown or nobody answered it.
std::optional<int> showAlert(QV_EditorServices* host, const AlertText& title, const AlertText& message, int kind,
                             int style);
// The same without a view manager: nothing is translated.
std::optional<int> showAlert(const std::string& title, const std::string& message, int kind, int style);
// Answers the chosen button's title exactly as given (untranslated); empty when the alert could not be shown or
// nobody answered it, which callers take as their cancel.
std::string showAlertWithButtons(QV_EditorServices* host, const AlertText& title, const AlertText& message,
                                 const std::vector<std::string>& buttons, int style);
// The common engine of showAlert; locale may be null.
std::optional<int> runAlert(QV_EditorServices* locale, const AlertText& title, const AlertText& message, int kind,
                            int style);
// Shows the texts as they stand with the buttons (translated when a locale is given); answers the index chosen,
// -1 when the alert could not be shown or nobody answered it.
int runAlertPanel(QV_EditorServices* locale, const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons, int style);
// What the platform answers an alert: the process's answer queue when it holds an answer or there is no presenter,
// else the presenter (the editor's window). Off the main thread nothing is shown. An alert nobody answered answers
// QV_Alerts::kNoAnswer, logged: no button's consequence is taken on the user's behalf.
int answerAlertOnPlatform(const QV_EditorServices::AlertRequest& request, bool onGuiThread,
                          Platform::AppKit::AlertPresenter* presenter = nullptr);

// A question with the buttons in the given order; title and text are translated. Answers the chosen button's
// title as given.
std::string QV_showQuestion(QV_EditorServices* host, const std::string& title, const std::string& text,
                            const std::vector<std::string>& buttons, int style);
