/*
 * Ties an object's lifetime to its registry: construction and copying register it, and destruction
 * unregisters it. Messages go out through the registry and come back in through `receiveMessage`,
 * which also handles the registry's own end.
 */
#include "VoxarumFrame/Objects/QV_Object.h"

#include "VoxarumFrame/Circuits/QV_AOMessage.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"

QV_Object::QV_Object(QV_ObjectRegistry* newRegistry) : registry(newRegistry) {
    if (registry) registry->registerObject(this);
}

QV_Object::QV_Object(const QV_Object& other) : flags(other.flags), registry(other.registry) {
    // Copying the pointer alone is not enough, since the registry must learn the new object's
    // address.
    if (registry) registry->registerObject(this);
}

QV_Object::~QV_Object() {
    // Null after the registry announced its end, so a surviving object does not call into it here.
    if (registry) registry->unregisterObject(this);
}

void QV_Object::setRegistry(QV_ObjectRegistry* newRegistry) {
    // Passing the current registry again also leaves and rejoins, which makes it take the present
    // `flags` as mask.
    if (registry) registry->unregisterObject(this);
    registry = newRegistry;
    if (registry) registry->registerObject(this);
}

int QV_Object::sendToRegistry(uint32_t mask, uint32_t type, int32_t argument, void* data) {
    if (!registry) return 0;
    return registry->broadcast(this, mask, type, argument, data);
}

void QV_Object::receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data) {
    switch (type) {
        case QV_Message_HostGoingAway:
            // The registry is being destroyed and no longer keeps entries: forget it without unregistering.
            registry = nullptr;
            break;
        case QV_Message_Ping:
            // A ping sent by the registry itself has nobody to answer.
            if (sender) sender->receiveMessage(this, static_cast<uint32_t>(argument), QV_Message_Ping, data);
            break;
        default:
            break;
    }
}

const char* QV_Object::getName() const { return "Object"; }

void QV_Object::shareRegistry(QV_Object& object, const QV_Object& other) { object.setRegistry(other.registry); }
