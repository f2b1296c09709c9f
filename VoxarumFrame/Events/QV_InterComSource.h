#pragma once
// The side of the InterCom message object that modules read when it announces a message to them.

class QV_InterComSource {
public:
    virtual ~QV_InterComSource() = default;

    // Overrides return the subject of the message being announced (at most 31 characters).
    virtual const char* getInterComSubject() const = 0;
    // Overrides return its payload text.
    virtual const char* getInterComPayload() const = 0;
};
