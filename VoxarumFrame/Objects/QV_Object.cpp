#include "VoxarumFrame/Objects/QV_Object.h"

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Objects/QV_ObjectHost.h"

QV_Object::QV_Object(QV_ObjectHost* newHost) : host(newHost) {
    if (host) host->registerObject(this);
}

QV_Object::QV_Object(const QV_Object& other) : flags(other.flags), host(other.host) {
    if (host) host->registerObject(this);
}

QV_Object::~QV_Object() {
    if (host) host->unregisterObject(this);
}

void QV_Object::setHost(QV_ObjectHost* newHost) {
    if (host) host->unregisterObject(this);
    host = newHost;
    if (host) host->registerObject(this);
}

int QV_Object::sendToHost(uint32_t mask, uint32_t type, int32_t argument, void* data) {
    if (!host) return 0;
    return host->broadcast(this, mask, type, argument, data);
}

void QV_Object::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    switch (type) {
        case QV_Message_HostGoingAway:
            // The host is being destroyed and no longer keeps entries: forget it without unregistering.
            host = nullptr;
            break;
        case QV_Message_Ping:
            // A ping sent by the host itself has nobody to answer.
            if (sender) sender->receiveMessage(this, static_cast<uint32_t>(argument), QV_Message_Ping, data);
            break;
        default:
            break;
    }
}

const char* QV_Object::getName() const { return "Object"; }

void QV_Object::shareHost(QV_Object& object, const QV_Object& other) { object.setHost(other.host); }
