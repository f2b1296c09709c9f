/*
 * Creates the shared detached host on first use and disposes of undo records that no step takes.
 */
#include "QV_View/Controls/Host/QV_DetachedControlHost.h"

#include "QV_View/Objects/QV_UndoObject.h"

QV_ControlHost& QV_ControlHost::detached() {
    struct Shared final : QV_DetachedControlHost {};
    static Shared host;
    return host;
}

// No open step takes the record.
void QV_DetachedControlHost::addUndoObject(QV_UndoObject* record) { delete record; }
