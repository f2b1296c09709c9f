#pragma once
// The words a musician knows a control by: the label that captions it on its page. The skin names a caption after
// its control with "Caption" appended and gives it the control's parent. The info display names a hovered or
// turned value by these words, not by the parameter's name in the engine ("HighPass" under the caption Low Cut).
struct QV_ParameterInfo;
class QV_ViewControl;

// The caption's text; null when the control has no caption or an empty one.
const char* QV_captionText(const QV_ViewControl& control);
// What the info display calls the control's value: its caption, else the parameter's long name.
const char* QV_valueHintLabel(const QV_ViewControl& control, const QV_ParameterInfo& parameter);
