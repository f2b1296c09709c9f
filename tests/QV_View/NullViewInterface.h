#pragma once
// A view interface whose engine has no modules, strings or state: test interfaces override only what they check.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_View/QV_View_Interface.h"

class NullViewInterface : public QV_View_Interface {
public:
    std::optional<std::string> getStringParameter(const char*, const char*) override { return std::nullopt; }
    void setStringParameterByName(const char*, const char*, const std::string&) override {}
    std::optional<float> getNumberParameter(const char*, const char*) override { return std::nullopt; }
    void setStateInfo(const void*, int, const char*, int) override {}
    std::vector<uint8_t> getStateInfo(const char*) override { return {}; }
    void refreshModuleControls(int, bool) override {}
    void sendCom(const char*, const char*, const char*) override {}
};
