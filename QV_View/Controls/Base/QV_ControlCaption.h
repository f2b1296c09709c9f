#pragma once
// The words a musician knows a control by: the label that captions it on its page. The skin names a caption after
// its control with "Caption" appended and gives it the control's parent. The info display names a hovered or
// turned value by these words, not by the parameter's name in the engine ("HighPass" under the caption Low Cut).
// And the words of the engine's own names where those are the code's ("ModWhl", "Osc Wave postFX").
#include <string>

struct QV_ModuleInfo;
struct QV_ParameterInfo;
class QV_ViewControl;
class QV_View_Interface;

// The caption's text; null when the control has no caption or an empty one.
const char* QV_captionText(const QV_ViewControl& control);
// What the info display calls the control's value: its caption, else the parameter's long name.
const char* QV_valueHintLabel(const QV_ViewControl& control, const QV_ParameterInfo& parameter);
// The module the info display names over the value: the parameter's own, except that a circuit's switch of one of
// its modules ("#Delay" of the main circuit) belongs to the module it switches. Null without an engine.
const QV_ModuleInfo* QV_valueHintModule(QV_View_Interface* engine, const QV_ParameterInfo& parameter);
// A name the engine gives (a value's, a modulation source's) as the musician reads it: a name written as code
// writes it (words run together, a capital run before a lower-case word, a number inside a word or glued to a
// word) or a row of dashes is the code's, and the locale says it in words; any other name is shown as it is.
std::string QV_engineNameInWords(QV_ViewControl& control, const std::string& name);
// A module as the musician reads it: the locale's words for its name ("Oscillator 1" is the "Oscillator"), or for
// its short name when it has no other ("Osc1FX1" is "Effect Slot 1").
std::string QV_moduleNameInWords(QV_ViewControl& control, const QV_ModuleInfo& module);
