#pragma once
// The members of a lit scene are the children of a container that carry the scene flag. Before the container's
// children draw into its offscreen context, the context forgets the previous scene and registers the lights and
// primitives anew, in child order, which prepares each of them.
class QV_Context;
class QV_ViewControl;

namespace QV_LitScene {

// Answers how many members were registered (the context drops those beyond its limits).
int registerMembers(QV_ViewControl* container, QV_Context* context);

}  // namespace QV_LitScene
