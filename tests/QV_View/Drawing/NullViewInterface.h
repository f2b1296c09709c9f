#pragma once
// A view interface whose engine has no modules, strings or state: test interfaces override only what they check.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QV_View/Interface/QV_View_Interface.h"

class NullViewInterface : public QV_View_Interface {
public:
    std::optional<std::string> getStringParameter(const char*, const char*) override { return std::nullopt; }
    void setStringParameterByName(const char*, const char*, const std::string&) override {}
    std::optional<float> getNumberParameter(const char*, const char*) override { return std::nullopt; }
    void setStateInfo(const void*, int, const char*, int) override {}
    std::vector<uint8_t> getStateInfo(const char*) override { return {}; }
    void refreshModuleControls(int, bool) override {}
    void sendCom(const char*, const char*, const char*) override {}
    // Parameters may be added after the editor set up its binding table: bindings are not tracked.
    bool connect(QV_ParameterPort*, int32_t, bool) override { return true; }
};
