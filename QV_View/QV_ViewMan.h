#pragma once
// The editor's view manager as the code below the editor sees it. Its timer ticks the registered timer clients.
#include "QV_View/QV_TimerClient.h"

class QV_ViewMan : public QV_TimerClientList {
public:
    virtual ~QV_ViewMan() = default;
};
