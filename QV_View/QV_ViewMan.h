#pragma once
// The editor's view manager as the preset code below the editor sees it: graphics and texts by name, and the
// modal alerts. The editor's own view manager implements these; tests use a scripted double.
#include <cstdint>
#include <string>
#include <vector>

class QV_Graphic;

class QV_ViewMan {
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

    // The unique-id counter: answers the running object number, then increments it. Every editor object takes
    // one at construction, so generated names ("Knob 12") stay unique within one editor.
    int32_t nextUniqueId() { return objectInstance_++; }

private:
    int32_t objectInstance_ = 0;
};
