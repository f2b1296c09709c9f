#include "QV_Files/EditorServices/QV_Alerts.h"

#include "QV_Files/EditorServices/QV_EditorServices.h"

namespace {

std::string translated(QV_EditorServices* viewMan, const QV_AlertText& text) {
    return text.second ? viewMan->getLocaleString(text.first) : text.first;
}

std::vector<std::string> buttonsOfSet(int buttonSet) {
    switch (buttonSet) {
        case QV_Alerts::kButtonsOKCancel: return {"OK", "Cancel"};
        case QV_Alerts::kButtonsYesNo: return {"Yes", "No"};
        default: return {"OK"};
    }
}

QV_EditorServices::AlertRequest makeRequest(QV_EditorServices* viewMan, const QV_AlertText& title, const QV_AlertText& text,
                                     const std::vector<std::string>& buttons, int style) {
    QV_EditorServices::AlertRequest request{translated(viewMan, title), translated(viewMan, text), {}, style};
    for (const auto& button : buttons) request.buttons.push_back(viewMan->getLocaleString(button));
    return request;
}

}  // namespace

int showAlert(QV_EditorServices* viewMan, const QV_AlertText& title, const QV_AlertText& text, int buttonSet, int style) {
    if (viewMan == nullptr) return 0;
    return viewMan->runModalAlert(makeRequest(viewMan, title, text, buttonsOfSet(buttonSet), style));
}

std::string showChoiceAlert(QV_EditorServices* viewMan, const QV_AlertText& title, const QV_AlertText& message,
                            const std::vector<std::string>& buttons, int style) {
    if (viewMan == nullptr) return {};
    int pressed = viewMan->runModalAlert(makeRequest(viewMan, title, message, buttons, style));
    if (pressed < 0 || size_t(pressed) >= buttons.size()) return {};
    return buttons[size_t(pressed)];
}

std::string QV_showQuestion(QV_EditorServices* viewMan, const std::string& title, const std::string& text,
                            const std::vector<std::string>& buttons, int style) {
    return showChoiceAlert(viewMan, {title, true}, {text, true}, buttons, style);
}
