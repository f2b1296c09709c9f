/*
 * Turns a request for a modal alert into a button index and then into the caller's form of answer,
 * a code or a title. The public calls translate title and message where flagged, then meet in
 * runAlertPanel, which translates the buttons and asks the locale's modal alert, or the platform
 * directly when there is no locale. An index outside the button list becomes -1 there, so its
 * callers need to test only for a negative value before indexing.
 */
#include "QV_Files/EditorServices/QV_Alerts.h"

#include "Platform/AppKit/AlertPanel.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

struct AlertKind {
    std::vector<std::string> titles;
    std::vector<int> codes;
};

// Titles and codes run in parallel because the answer comes back as an index: for kind 12, index 1
// is "No" and gives kNo, 8. An unknown kind is logged and falls back to a single OK.
AlertKind alertKind(int kind) {
    switch (kind) {
        case QV_Alerts::kButtonsOK: return {{"OK"}, {QV_Alerts::kOK}};
        case QV_Alerts::kButtonsOKCancel: return {{"OK", "Cancel"}, {QV_Alerts::kOK, QV_Alerts::kCancel}};
        case QV_Alerts::kButtonsYesNo: return {{"Yes", "No"}, {QV_Alerts::kYes, QV_Alerts::kNo}};
        case QV_Alerts::kButtonsYesNoCancel:
            return {{"Yes", "No", "Cancels"}, {QV_Alerts::kYes, QV_Alerts::kNo, QV_Alerts::kCancel}};
        default:
            QV_STD::printMessage("showAlert: unsupported kind %d", kind);
            return {{"OK"}, {QV_Alerts::kOK}};
    }
}

std::string translatedIfNeeded(QV_EditorServices* locale, const AlertText& text) {
    return locale && text.flag != 0 ? locale->getLocaleString(text.text) : text.text;
}

// The button that Escape chooses: Cancel (or the "Cancels" of the three-button kind), else No, by the titles shown.
int escapeButtonOf(const std::vector<std::string>& buttons) {
    // The outer loop goes through the titles in order of preference, so for "Yes", "No", "Cancels"
    // the result is 2, although "No" stands earlier at 1.
    for (const char* title : {"Cancel", "Cancels", "No"})
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == title) return int(i);
    return -1;
}

}  // namespace

int answerAlertOnPlatform(const QV_EditorServices::AlertRequest& request, bool onGuiThread,
                          Platform::AppKit::AlertPresenter* presenter) {
    if (!onGuiThread) {
        QV_STD::printMessage("alert off the main thread not shown: '%s'", request.title.c_str());
        return QV_Alerts::kNoAnswer;
    }
    const Platform::AppKit::AlertPanelRequest shown{request.title, request.text, request.buttons, request.style,
                                                    escapeButtonOf(request.buttons)};
    Platform::AppKit::AlertAnswerQueue& queue = Platform::AppKit::alertAnswerQueue();
    const Platform::AppKit::AlertPanelAnswer answer =
        queue.pendingAnswers() > 0 || !presenter ? queue.respond(shown) : presenter->present(shown);
    if (!answer.answered) QV_STD::printMessage("alert not answered: '%s'", request.title.c_str());
    return answer.answered ? int(answer.index) : QV_Alerts::kNoAnswer;
}

int runAlertPanel(QV_EditorServices* locale, const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons, int style) {
    // Title and message are taken as they stand because the callers have already translated them;
    // a second pass would use a translation as a key.
    QV_EditorServices::AlertRequest request{title, message, {}, style};
    request.buttons.reserve(buttons.size());
    // Order and count stay those of the caller's list, so the index chosen also fits the
    // untranslated titles.
    for (const std::string& button : buttons) request.buttons.push_back(locale ? locale->getLocaleString(button) : button);
    const int chosen = locale ? locale->runModalAlert(request)
                              : answerAlertOnPlatform(request, Platform::AppKit::onProcessMainThread());
    // With an empty button list every answer ends up here.
    if (chosen < 0 || size_t(chosen) >= buttons.size()) {
        // Nothing was chosen: no button's consequence (a replace, a delete) is taken on the user's behalf.
        QV_STD::printMessage("alert '%s' was not shown (answer %d)", title.c_str(), chosen);
        return -1;
    }
    return chosen;
}

std::optional<int> runAlert(QV_EditorServices* locale, const AlertText& title, const AlertText& message, int kind,
                            int style) {
    const AlertKind buttons = alertKind(kind);
    const int index = runAlertPanel(locale, translatedIfNeeded(locale, title), translatedIfNeeded(locale, message),
                                    buttons.titles, style);
    if (index < 0) return std::nullopt;
    return buttons.codes[size_t(index)];
}

std::optional<int> showAlert(QV_EditorServices* host, const AlertText& title, const AlertText& message, int kind,
                             int style) {
    return runAlert(host, title, message, kind, style);
}

std::optional<int> showAlert(const std::string& title, const std::string& message, int kind, int style) {
    return runAlert(nullptr, {title, 0}, {message, 0}, kind, style);
}

std::string showAlertWithButtons(QV_EditorServices* host, const AlertText& title, const AlertText& message,
                                 const std::vector<std::string>& buttons, int style) {
    const int index = runAlertPanel(host, translatedIfNeeded(host, title),
                                    translatedIfNeeded(host, message), buttons, style);
    return index < 0 ? std::string() : buttons[size_t(index)];
}

std::string QV_showQuestion(QV_EditorServices* host, const std::string& title, const std::string& text,
                            const std::vector<std::string>& buttons, int style) {
    // Flag 1 marks both texts for translation; with a null host they are still shown untranslated.
    return showAlertWithButtons(host, {title, 1}, {text, 1}, buttons, style);
}
