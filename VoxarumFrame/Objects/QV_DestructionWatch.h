#pragma once
// Editor tools that keep plain pointers to editor objects (the inspector's value fields bound to a control, a
// colour or a graphic) hear here when such an object is destroyed, so that they let go of it before it dangles.
namespace QV_DestructionWatch {

using Hook = void (*)(const void* object);
// One hook for the process; set once by the tool that needs it (null: none).
void setHook(Hook hook);
// Called by the destructor of every editor object, with the object's address.
void notify(const void* object);

}  // namespace QV_DestructionWatch
