#pragma once
// The microtuning client the voice circuit registers once per instance: whether a tuning master is present
// and by how many semitones it retunes a key. Without a tuning library there is no master and no retuning.

#include <memory>

namespace Platform::MTS {

class QV_MTSClient {
public:
    virtual ~QV_MTSClient() = default;
    // Overrides answer whether a tuning master is connected right now.
    virtual bool hasMaster() = 0;
    // Overrides return the master's retuning of the key on the channel in semitones; 0 without a master.
    virtual double retuningSemitones(int key, int channel) = 0;
};

// Makes a client; tests install their own maker, null restores the default.
using QV_MTSClientFactory = std::unique_ptr<QV_MTSClient> (*)();
void setClientFactory(QV_MTSClientFactory factory);

// Registers a client with the tuning library when one is installed, else a client without a master.
std::unique_ptr<QV_MTSClient> registerClient();
// Deregisters and releases the client (null is ignored).
void deregisterClient(std::unique_ptr<QV_MTSClient> client);

}  // namespace Platform::MTS
