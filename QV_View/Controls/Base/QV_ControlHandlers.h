#pragma once
// The handlers a control registers for further message numbers or preference names, and the preference
// descriptors through which a control type declares the preferences it reads.
#include <cstdint>
#include <functional>
#include <string>

class QV_Object;

// Called with the sender (null for a preference), the message's argument and its data (a preference's value).
using QV_ControlHandler = std::function<void(QV_Object* sender, int32_t argument, void* data)>;

struct QV_ControlHandlerRecord {
    enum class KeyKind : int32_t { Message = 0, Text = 1, Other = 2 };
    KeyKind kind = KeyKind::Message;
    int32_t message = 0;
    std::string text;
    QV_ControlHandler handler;
};

struct QV_PreferenceDescriptor {
    // Which controls share one stored value: each control (domain: its name), each control type (domain: the
    // type name), or the whole editor (domain "All").
    enum Scope : int32_t { kPerControl = 0, kPerType = 1, kAll = 4 };
    const char* name = "";
    const char* defaultText = "";
    int32_t kind = 0;
    int32_t scope = kPerControl;
};
