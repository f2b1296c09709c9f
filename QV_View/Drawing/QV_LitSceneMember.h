#pragma once
// A member of the lit scene a drawing context keeps while it paints: a light or a lit primitive. The context knows
// no control; it only tells a member to prepare its lighting when it registers it.
class QV_Context;

class QV_LitSceneMember {
public:
    virtual void prepareLighting(QV_Context* context) = 0;

protected:
    ~QV_LitSceneMember() = default;
};
