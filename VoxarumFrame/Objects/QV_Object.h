#pragma once
// Root of every engine and editor object: a flag word that doubles as the message mask, and the registry
// (host) the object is registered with. An object is registered exactly while `host` is not null.

#include <cstdint>

class QV_ObjectHost;

class QV_Object {
public:
    explicit QV_Object(QV_ObjectHost* host = nullptr);
    // The copy shares the original's flags and host and is registered there as an object of its own.
    QV_Object(const QV_Object& other);
    // Assignment would copy a registration without registering; objects are not assigned.
    QV_Object& operator=(const QV_Object&) = delete;
    // Overrides release their own resources; the base then unregisters from the host.
    virtual ~QV_Object();

    // Overrides must keep the registration rule: leave the old host, join the new one (null: none).
    virtual void setHost(QV_ObjectHost* newHost);
    // Overrides must broadcast through the host with this object as sender and return the host's count.
    virtual int sendToHost(uint32_t mask, uint32_t type, int32_t argument, void* data);
    // Overrides handle their own message types first, then pass every message on to their base class.
    virtual void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data);
    // Overrides return a text that lives as long as the object (modules: their full name).
    virtual const char* getName() const;

    static void shareHost(QV_Object& object, const QV_Object& other);

    // Taken as the message mask when the object registers; later changes do not reach the registry.
    uint32_t flags = 0;
    QV_ObjectHost* host = nullptr;
};
