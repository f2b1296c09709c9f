#pragma once
// Objects that want to be called on every tick of an editor's view timer (the preset database, the preset lists),
// and the list the timer walks. Everything here runs on the main thread.
#include <vector>

class QV_TimerClient {
public:
    // One tick; false asks the timer to drop this client from its list.
    virtual bool timerTick() = 0;

protected:
    ~QV_TimerClient() = default;
};

class QV_TimerClientList {
public:
    // A client already in the list is not added again.
    void addTimerClient(QV_TimerClient* client);
    // Ignores an unknown client. Called from inside a tick, the removal waits for the end of that tick, so the walk
    // never skips or revisits a client.
    void removeTimerClient(QV_TimerClient* client);
    // Ticks every client in registration order.
    void tickTimerClients();

    bool hasTimerClient(const QV_TimerClient* client) const;

private:
    std::vector<QV_TimerClient*> clients;
    std::vector<QV_TimerClient*> pendingRemovals;
    bool ticking = false;
};
