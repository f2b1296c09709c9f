#pragma once
// What a modulation client needs of the assigner that linked it: the list of clients the assigner refreshes, its
// colour slots by name and whether it reveals the matrix's controls. The assigner's own scanning and drawing are
// built on this class.
#include <vector>

#include "QV_View/Controls/Base/QV_ViewControl.h"

class QV_View_ModClient;

class QV_View_ModAssigner : public QV_ViewControl {
public:
    static constexpr size_t kMaxClients = 100;

    QV_View_ModAssigner(QV_ViewMan* viewMan, const QV_Rect& bounds) : QV_ViewControl(viewMan, bounds) {}
    ~QV_View_ModAssigner() override;

    // Appends the client; false (nothing kept) once the list holds kMaxClients.
    bool registerClient(QV_View_ModClient* client);
    // Drops every entry of the client (it is appended once per link message).
    void unregisterClient(QV_View_ModClient* client);
    const std::vector<QV_View_ModClient*>& getClients() const { return clients_; }
    // The colour of the slot with that name; null when there is no such slot or it holds no colour.
    QV_Colour* findColourSlot(const char* name) const;
    bool isShowMatrix() const { return showMatrix_; }
    void setShowMatrix(bool on) { showMatrix_ = on; }

protected:
    std::vector<QV_View_ModClient*> clients_;
    bool showMatrix_ = false;
};
