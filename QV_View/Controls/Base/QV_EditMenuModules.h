#pragma once
// The engine's modules and parameters as the edit menus list them: module count and names, and the parameters a
// port can take (not internal, of a style the port accepts), walked in index order.
#include <functional>
#include <vector>

class QV_View_Interface;
struct QV_ParameterInfo;

class QV_EditMenuModules {
public:
    explicit QV_EditMenuModules(QV_View_Interface* engine);

    int count() const { return int(names_.size()); }
    // The module's long name; "" for an index out of range.
    const char* longName(int module) const;
    // The module record's own flag: whether the module has parameters at all.
    bool hasParameters(int module) const;
    // Sets perModule to one count per module of the listable parameters of those styles; answers their total.
    int countByStyle(const std::vector<int>& styles, std::vector<int>& perModule) const;
    void forEachParameter(const std::vector<int>& styles, const std::function<void(QV_ParameterInfo*)>& visit) const;

private:
    std::vector<const char*> names_;
    std::vector<QV_ParameterInfo*> parameters_;  // every parameter that is not internal, in index order
    std::vector<bool> hasParameters_;
};
