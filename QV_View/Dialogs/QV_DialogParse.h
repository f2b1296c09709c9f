#pragma once
// Reading a dialog description: the parsed JSON becomes the records of QV_DialogTypes.h, pre-filled from the
// caller's values map and translated. Never throws of its own: every fault is one log line and the faulty piece is
// dropped or left empty.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "QV_View/Dialogs/QV_DialogTypes.h"

namespace QV_Dialog {

using Values = std::map<std::string, std::string>;
using Translator = std::function<std::string(const std::string&)>;

// Descriptions come from locale folders and archives: deeper trees are cut with a log line.
inline constexpr int kMaxNesting = 32;

DialogDescription parseDescription(const nlohmann::json& json, std::string_view name, const Values& values,
                                   const Translator& translator);
// The elements of a "Controls" value (an array, or one object as an array of one).
std::vector<ControlDescription> parseControls(const nlohmann::json& controls, std::string_view name,
                                              const Values& values, const Translator& translator);
// "CheckBox:'Keep' [k]": the type name, the text and the tag, each when there is one.
std::string describeControl(const ControlDescription& control);

}  // namespace QV_Dialog
