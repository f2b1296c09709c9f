#include "QV_View/Input/QV_ControlDelegates.h"

#include <algorithm>

namespace {
// The living holders; the editor's main thread is the only one that touches controls.
std::vector<QV_DelegateHolder*>& delegateHolders() {
    static std::vector<QV_DelegateHolder*> holders;
    return holders;
}
}  // namespace

QV_DelegateHolder::QV_DelegateHolder() { delegateHolders().push_back(this); }

QV_DelegateHolder::~QV_DelegateHolder() {
    auto& holders = delegateHolders();
    holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
}

QV_ControlDelegateBase::~QV_ControlDelegateBase() {
    for (QV_DelegateHolder* holder : delegateHolders()) holder->forgetDelegate(this);
}
