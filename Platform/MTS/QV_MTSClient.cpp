#include "Platform/MTS/QV_MTSClient.h"

#include <dlfcn.h>

#include <atomic>

namespace Platform::MTS {
namespace {

// The tuning library's plain C entry points, looked up by name; nothing of it is compiled in.
struct Library {
    void* handle = nullptr;
    void* (*registerClient)() = nullptr;
    void (*deregisterClient)(void*) = nullptr;
    bool (*hasMaster)(void*) = nullptr;
    double (*retuning)(void*, char, char) = nullptr;

    Library() {
        handle = dlopen("libMTS.so", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        registerClient = reinterpret_cast<void* (*)()>(dlsym(handle, "MTS_RegisterClient"));
        deregisterClient = reinterpret_cast<void (*)(void*)>(dlsym(handle, "MTS_DeregisterClient"));
        hasMaster = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "MTS_HasMaster"));
        retuning = reinterpret_cast<double (*)(void*, char, char)>(dlsym(handle, "MTS_RetuningInSemitones"));
        // All four entry points or none: a non-null handle then guarantees that each pointer can
        // be called, which is what usable() reports.
        if (!registerClient || !deregisterClient || !hasMaster || !retuning) {
            dlclose(handle);
            handle = nullptr;
        }
    }
    bool usable() const { return handle != nullptr; }
};

Library& library() {
    // Loaded on first use, and the initialisation of a local static is thread-safe. A failed load
    // is not tried again.
    static Library instance;
    return instance;
}

class NoMasterClient : public QV_MTSClient {
public:
    bool hasMaster() override { return false; }
    double retuningSemitones(int, int) override { return 0.0; }
};

class LibraryClient : public QV_MTSClient {
public:
    explicit LibraryClient(void* client) : client(client) {}
    ~LibraryClient() override { library().deregisterClient(client); }
    bool hasMaster() override { return library().hasMaster(client); }
    double retuningSemitones(int key, int channel) override {
        // The range check comes before the narrowing to char, so 128 cannot wrap to another key;
        // out-of-range input counts as not retuned.
        if (!library().hasMaster(client) || key < 0 || key > 127 || channel < 0 || channel > 15) return 0.0;
        return library().retuning(client, static_cast<char>(key), static_cast<char>(channel));
    }

private:
    void* client;
};

std::unique_ptr<QV_MTSClient> makeDefaultClient() {
    Library& lib = library();
    if (lib.usable())
        if (void* client = lib.registerClient()) return std::make_unique<LibraryClient>(client);
    return std::make_unique<NoMasterClient>();
}

std::atomic<QV_MTSClientFactory> factory{nullptr};

}  // namespace

// Affects later registrations only; existing clients stay as they are. The release store pairs
// with the acquire load in registerClient.
void setClientFactory(QV_MTSClientFactory maker) { factory.store(maker, std::memory_order_release); }

std::unique_ptr<QV_MTSClient> registerClient() {
    QV_MTSClientFactory maker = factory.load(std::memory_order_acquire);
    return maker ? maker() : makeDefaultClient();
}

void deregisterClient(std::unique_ptr<QV_MTSClient> client) { client.reset(); }

}  // namespace Platform::MTS
