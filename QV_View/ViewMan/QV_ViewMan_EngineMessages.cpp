// The text messages the engine sends to the editor and the framework messages addressed to the view manager.
// They arrive inside the message poll of a tick, so alerts are queued on the deferred list and shown on the next
// tick. Texts from the engine are shown as plain text, never used as a format.
#include <cstring>
#include <string>

#include <fmt/args.h>
#include <fmt/format.h>

#include "QV_View/Objects/QV_ControlMessage.h"
#include "VoxarumFrame/Base/QV_ModifierBits.h"
#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Preferences/QV_PreferencesAudio.h"
#include "QV_View/Locale/QV_Locale.h"
#include "QV_Files/EditorServices/QV_Alerts.h"
#include "QV_View/Objects/QV_PreferenceKeys.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

constexpr const char* kLatencyResetText =
    "'Base Latency' was reset to the default setting of '16 samples' due to your host sending irregular buffer "
    "sizes.\n\nFor more information refer to the manual section Configuration > Other > Base Latency\n";
constexpr const char* kWavetableMissingText =
    "Wavetable file '{filename}' could not be found in preset or wavetable directory. Maybe it was moved or "
    "renamed.\nPlease check wavetable settings.";

// Fills the named placeholder; a translation that is no valid format keeps its text unfilled.
std::string fillFileNamePlaceholder(const std::string& pattern, const std::string& fileName) {
    try {
        return fmt::format(fmt::runtime(pattern), fmt::arg("filename", fileName));
    } catch (const fmt::format_error&) {
        return pattern;
    }
}

void queueEngineAlert(QV_ViewMan* viewMan, std::function<void(QV_ViewMan*)> show) {
    viewMan->addExec(QV_Exec::Item{[show = std::move(show)](QV_ControlHost* target) {
                                       show(static_cast<QV_ViewMan*>(target));
                                       return QV_Exec::Repeat::No;
                                   },
                                   0, int32_t(QV_Exec::Kind::Always)});
}

}  // namespace

void QV_ViewMan::receiveCom(const char* subject, const char* payload) {
    if (!subject) return;
    const std::string text = payload ? payload : "";
    if (std::strcmp(subject, "COM_AUDIO_PREF_STATE_REPORT") == 0) {
        char name[32] = {};
        char value[32] = {};
        if (QV_PreferencesAudio::decodeAudioPreferenceStateIntercomMessage(text.c_str(), name, sizeof name, value,
                                                                          sizeof value))
            setPreferenceValueWithoutListeners(QV_PreferenceKeys::kEngineGroup, name, value, 0, 3, true);
        else
            QV_STD::printMessage("QV_ViewMan::receiveCom failed to parse %s %s", subject, text.c_str());
    } else if (std::strcmp(subject, "COM_LATENCY_EMERGENCY") == 0) {
        queueEngineAlert(this, [](QV_ViewMan* viewMan) {
            showAlert(viewMan, {"Base Latency Reset", true}, {kLatencyResetText, true}, QV_Alerts::kButtonsOK,
                      QV_Alerts::kStyleInformational);
        });
        setPreferenceValueWithoutListeners(QV_PreferenceKeys::kBaseLatencyBuffer.group, QV_PreferenceKeys::kBaseLatencyBuffer.key, "YES", 0, 3, true);
    } else if (std::strcmp(subject, "COM_WAVETABLE_MISSING") == 0) {
        queueEngineAlert(this, [text](QV_ViewMan* viewMan) {
            QV_Locale* locale = viewMan->getLocale();
            const std::string pattern = locale ? locale->translate(kWavetableMissingText) : kWavetableMissingText;
            showAlert(viewMan, {"File Missing", false}, {fillFileNamePlaceholder(pattern, text), false},
                      QV_Alerts::kButtonsOK, QV_Alerts::kStyleInformational);
        });
    } else if (std::strcmp(subject, "COM_WARNING_DIALOG") == 0) {
        queueEngineAlert(this, [text](QV_ViewMan* viewMan) {
            showAlert(viewMan, {"Warning", false}, {text, false}, QV_Alerts::kButtonsOK, QV_Alerts::kStyleCritical);
        });
    } else if (std::strcmp(subject, "REQUEST_STRING_FROM_CLIPBOARD") == 0) {
        std::string pasted = pasteText().value_or(std::string());
        if (pasted.size() > kMaxClipboardAnswer) {
            QV_STD::printMessage("Error: got more text from clipboard than i can handle (%d chars). Will cut after %d "
                                 "chars.",
                                 int(pasted.size()), int(kMaxClipboardAnswer));
            pasted.resize(kMaxClipboardAnswer);
        }
        if (viewInterface_) viewInterface_->sendCom(text.c_str(), "STRING_FROM_CLIPBOARD_PASTED", pasted.c_str());
    } else if (std::strcmp(subject, "COPY_STRING_TO_CLIPBOARD") == 0) {
        // The copied text replaces what the clipboard held, as a copy from a control does.
        copyText(text);
    }
}

void QV_ViewMan::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    if (type == QV_Message_PresetChanged) {
        requestInterfaceResync();
    } else if (type == QV_ControlMessage::kKeyText) {
        if (const auto* keyText = static_cast<const char*>(data)) {
            uint32_t modifiers = 0;
            for (; *keyText == '^' || *keyText == '@'; ++keyText)
                modifiers |= *keyText == '^' ? QV_Keys::kShift : QV_Keys::kCommand;
            // A posted key comes while no input event runs, whatever an interrupted event left behind.
            eventInProgress_ = false;
            runPostedKey(static_cast<unsigned char>(*keyText), modifiers);
        }
    } else if (type == QV_ControlMessage::kEditorPresent) {
        if (data) *static_cast<int32_t*>(data) = 1;
    }
    QV_Object::receiveMessage(sender, type, argument, data);
}
