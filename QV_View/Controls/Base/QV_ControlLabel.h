#pragma once
// The label a control makes for its name in the editor: a control that shows a text and, as a parent's label,
// follows that control's name. The control base knows labels only through this.
class QV_ControlLabel {
public:
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void setParentLabel(bool on) = 0;

protected:
    ~QV_ControlLabel() = default;
};
