#pragma once
// Root of every engine and editor object: a flag word that doubles as the message mask, and the registry the
// object is registered with (its messages go to every other object registered there). An object is registered
// exactly while `registry` is not null.

#include <cstdint>

class QV_ObjectRegistry;

class QV_Object {
public:
    explicit QV_Object(QV_ObjectRegistry* registry = nullptr);
    // The copy shares the original's flags and registry and is registered there as an object of its own.
    QV_Object(const QV_Object& other);
    // Assignment would copy a registration without registering; objects are not assigned.
    QV_Object& operator=(const QV_Object&) = delete;
    // Overrides release their own resources; the base then unregisters from the registry.
    virtual ~QV_Object();

    // Overrides must keep the registration rule: leave the old registry, join the new one (null: none).
    virtual void setRegistry(QV_ObjectRegistry* newRegistry);
    // Overrides must broadcast through the registry with this object as sender and return the registry's count.
    virtual int sendToRegistry(uint32_t mask, uint32_t type, int32_t argument, void* data);
    // Overrides handle their own message types first, then pass every message on to their base class.
    virtual void receiveMessage(QV_Object* sender, uint32_t type, int32_t argument, void* data);
    // Overrides return a text that lives as long as the object (modules: their full name).
    virtual const char* getName() const;

    static void shareRegistry(QV_Object& object, const QV_Object& other);

    // Taken as the message mask when the object registers; later changes do not reach the registry.
    uint32_t flags = 0;
    QV_ObjectRegistry* registry = nullptr;
};
