/*
 * Keeps a list of clients it does not own and ticks them in order. While a tick runs, removals are
 * only noted, so the indexes of the walk stay valid; the list shrinks afterwards.
 */
#include "QV_Files/EditorServices/QV_TimerClient.h"

#include <algorithm>

void QV_TimerClientList::addTimerClient(QV_TimerClient* client) {
    if (!client || hasTimerClient(client)) return;
    clients.push_back(client);
}

void QV_TimerClientList::removeTimerClient(QV_TimerClient* client) {
    if (ticking) {
        pendingRemovals.push_back(client);
        return;
    }
    auto found = std::find(clients.begin(), clients.end(), client);
    if (found != clients.end()) clients.erase(found);
}

void QV_TimerClientList::tickTimerClients() {
    ticking = true;
    // By index: a client may add others while it is ticked; they get their first tick next time.
    const size_t count = clients.size();
    for (size_t index = 0; index < count; ++index) {
        QV_TimerClient* client = clients[index];
        // A client removed earlier in this tick is not called any more, as its owner may already
        // have let it go.
        if (std::find(pendingRemovals.begin(), pendingRemovals.end(), client) != pendingRemovals.end()) continue;
        if (!client->timerTick()) pendingRemovals.push_back(client);
    }
    // Must be cleared before the loop below, or removeTimerClient would queue each removal again.
    ticking = false;
    std::vector<QV_TimerClient*> removals;
    removals.swap(pendingRemovals);
    for (QV_TimerClient* client : removals) removeTimerClient(client);
}

bool QV_TimerClientList::hasTimerClient(const QV_TimerClient* client) const {
    return std::find(clients.begin(), clients.end(), client) != clients.end();
}
