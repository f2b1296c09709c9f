#pragma once
// The editor's bridge to the engine as the preset code sees it: module records by name and the string parameters
// that keep the browser's place in the host project. Each plug-in interface implements it over its engine; tests
// use a double.
#include <optional>
#include <string>

#include "QV_Files/QV_ModuleTypeNames.h"

class QV_View_Interface {
public:
    virtual ~QV_View_Interface() = default;

    // The names of the first module whose long name equals the text cut at its first "/"; none when there is none.
    virtual std::optional<QV_ModuleNames> findModuleByName(const char* name) = 0;
    // The text of a string parameter; none when the module has no such parameter.
    virtual std::optional<std::string> getStringParameter(const char* module, const char* name) = 0;
    // Sets a string parameter, cut to its capacity; nothing when the module has no such parameter.
    virtual void setStringParameter(const char* module, const char* name, const std::string& text) = 0;
};
