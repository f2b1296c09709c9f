#pragma once
// Editor tools that keep plain pointers to controls, colours or graphics (the inspector's value fields) hear here
// when such an object is destroyed, so that they can let go of it before it dangles.
class QV_GuiObject;

namespace QV_DestructionWatch {

using Hook = void (*)(const QV_GuiObject* object);
// One hook for the process; set once by the tool that needs it (null: none).
void setHook(Hook hook);
// Called by every editor object's destructor.
void notify(const QV_GuiObject* object);

}  // namespace QV_DestructionWatch
