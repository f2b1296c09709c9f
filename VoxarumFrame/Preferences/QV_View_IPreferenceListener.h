#pragma once
// What a control or the view manager implements to be told that a preference it registered for changed.

class QV_View_IPreferenceListener {
public:
    // Overrides react to the new value text of the preference named by key.
    virtual void notifyPreferenceChanged(const char* key, const char* value) = 0;

protected:
    ~QV_View_IPreferenceListener() = default;
};
