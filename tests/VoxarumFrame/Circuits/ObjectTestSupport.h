/*
 * Joins a registry under a chosen mask and keeps each message it receives, so that tests can count
 * and inspect what was delivered.
 */
#pragma once
// A registered object that remembers every framework message it receives.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "VoxarumFrame/Objects/QV_Object.h"

struct ReceivedMessage {
    QV_Object* sender;
    uint32_t type;
    int32_t argument;
    void* data;
};

class RecordingObject : public QV_Object {
public:
    RecordingObject(QV_ObjectRegistry* host, uint32_t mask, std::string objectName)
        : QV_Object(nullptr), name(std::move(objectName)) {
        // The mask is in place before the object registers.
        flags = mask;
        setRegistry(host);
    }
    void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) override {
        received.push_back({sender, type, argument, data});
        // The hook runs after the message is stored and before the base class handles it, so it
        // can already find the message in `received`.
        if (onMessage) onMessage(type);
        QV_Object::receiveMessage(sender, type, argument, data);
    }
    const char* getName() const override { return name.c_str(); }

    int countOf(uint32_t type) const {
        int n = 0;
        for (const auto& m : received) n += m.type == type;
        return n;
    }

    std::string name;
    std::vector<ReceivedMessage> received;
    std::function<void(uint32_t)> onMessage;
};
