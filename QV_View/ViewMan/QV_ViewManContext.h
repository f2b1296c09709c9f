#pragma once
// The per-editor record that outlives no view manager: the GUI thread's identity, the deferred work list, the
// ring through which other threads hand parameter ports over, the locale, and the input-device state.
// Everything but the ring's writer side belongs to the GUI thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Darwin/ThreadIdentity.h"
#include "QV_View/Controls/Base/QV_Animation.h"
#include "QV_View/Input/QV_Exec.h"
#include "QV_View/Input/QV_ExecRing.h"
#include "QV_View/Controls/Base/QV_ModifierKey.h"
#include "VoxarumFrame/Geometry/vecT.h"

class QV_Locale;
class QV_ViewControl;
class QV_ControlHost;

class QV_ViewManContext {
public:
    // The constructing thread becomes the GUI thread.
    QV_ViewManContext();
    ~QV_ViewManContext();
    QV_ViewManContext(const QV_ViewManContext&) = delete;
    QV_ViewManContext& operator=(const QV_ViewManContext&) = delete;

    // The deferred work list.
    void addExec(QV_Exec::Item&& item) { execs_.push_back(std::move(item)); }
    void addExec(const QV_Exec::Item& item) { execs_.push_back(item); }
    // One run of the list; items appended while it runs wait for the next run.
    void runExecs(QV_ControlHost* host);
    // Stable removal of every item of that key.
    void removeExecsOfOwner(uint64_t key);
    const std::vector<QV_Exec::Item>& getExecs() const { return execs_; }

    bool isGuiThread() const { return Platform::Darwin::isCurrentThread(guiThread_); }
    QV_ExecRing& getExecRing() { return ring_; }
    // Moves the exec items of every queued port onto the deferred list, copied as the ports hold them now.
    void drainExecRing();
    // Forgets every queued port unread: the controls they belong to are about to go.
    void discardExecRing();

    QV_Locale* getLocale() const { return locale_.get(); }
    // Takes the new locale first, then deletes the old one.
    void replaceLocale(std::unique_ptr<QV_Locale> locale);

    uint64_t inputState = 0;
    QV_ViewControl* hoverControl = nullptr;
    vecT<float> hoverPosition{-1.0f, -1.0f};
    uint64_t hoverWord = 0;
    bool twoDimensionalWheelDetected = false;
    bool mouseHidingSuppressed = false;
    int32_t animationMode = 2;
    // The latched modifier states panes follow; the key handling hands it every new modifier word.
    QV_ModifierKey::StateRecord modifierKeys;

    // The editor's animations; the view timer calls update on it once per tick.
    QV::Animation::Manager& getAnimationManager() { return animations_; }

private:
    std::vector<QV_Exec::Item> execs_;
    std::unique_ptr<QV_Locale> locale_;
    Platform::Darwin::ThreadIdentity guiThread_;
    QV_ExecRing ring_;
    QV::Animation::Manager animations_;
};
