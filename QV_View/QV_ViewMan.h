#pragma once
// The editor's view manager as the preset code below the editor sees it: graphics and texts by name, the modal
// alerts, and the timer that ticks the registered timer clients. The editor's own view manager implements these;
// tests use a scripted double.
#include <string>
#include <vector>

#include "QV_View/QV_TimerClient.h"

class QV_Graphic;

class QV_ViewMan : public QV_TimerClientList {
public:
    // One modal alert as the platform is asked to show it; texts are already translated.
    struct AlertRequest {
        std::string title;
        std::string text;
        std::vector<std::string> buttons;
        int style = 3;  // 2 informational, 3 the platform's default, 4 critical
    };

    virtual ~QV_ViewMan() = default;

    // The graphic registered under exactly that name; null when there is none.
    virtual QV_Graphic* findGraphic(const char* name) = 0;
    // The translation of the key in the current locale; the key itself when the tables have none.
    virtual const std::string& getLocaleString(const std::string& key) = 0;
    // Shows the alert and waits for the user; answers the index of the button pressed.
    virtual int runModalAlert(const AlertRequest& request) = 0;
};
