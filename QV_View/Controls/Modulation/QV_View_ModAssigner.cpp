#include "QV_View/Controls/Modulation/QV_View_ModAssigner.h"

#include <algorithm>
#include <cstring>

#include "QV_View/Controls/Modulation/QV_View_ModClient.h"

QV_View_ModAssigner::~QV_View_ModAssigner() {
    // The clients outlive their link only as long as they know this assigner is gone.
    std::vector<QV_View_ModClient*> clients;
    clients.swap(clients_);
    for (QV_View_ModClient* client : clients) client->assignerGone(this);
}

bool QV_View_ModAssigner::registerClient(QV_View_ModClient* client) {
    if (!client || clients_.size() >= kMaxClients) return false;
    clients_.push_back(client);
    return true;
}

void QV_View_ModAssigner::unregisterClient(QV_View_ModClient* client) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

QV_Colour* QV_View_ModAssigner::findColourSlot(const char* name) const {
    if (!name) return nullptr;
    for (int i = 0; i < getNumColours(); ++i) {
        const char* slot = getColourName(i);
        if (slot && std::strcmp(slot, name) == 0) return getColour(i);
    }
    return nullptr;
}
