#pragma once
// The AAX editor window: when the host hands a view container, the editor's native view, the AAX view
// interface and a view manager over both are built and embedded in the container's parent; when it takes
// the container away they go again (view first, then view manager, then interface). The host's parameter
// updates reach the editor through here.
#include <memory>

#include "Platform/aax/AAX_EffectGUI.h"

namespace Platform::AppKit {
class NativeWindow;
}
class QV_AAX_ViewInterface;
class QV_LinuxView;
class QV_Linux_ViewMan;

class QV_AAX_EffectGUI_Cocoa : public AAX_CEffectGUI {
public:
    static constexpr float kInitialViewSize = 480.0f;
    static constexpr float kViewSizeWithoutEditor = 300.0f;

    QV_AAX_EffectGUI_Cocoa();
    ~QV_AAX_EffectGUI_Cocoa() override;
    QV_AAX_EffectGUI_Cocoa(const QV_AAX_EffectGUI_Cocoa&) = delete;
    QV_AAX_EffectGUI_Cocoa& operator=(const QV_AAX_EffectGUI_Cocoa&) = delete;

    AAX_Result GetViewSize(AAX_Point* size) const override;
    AAX_Result ParameterUpdated(const char* id) override;

    QV_AAX_ViewInterface* viewInterface() const { return mViewInterface; }
    QV_Linux_ViewMan* viewMan() const { return mViewMan; }
    QV_LinuxView* nativeView() const { return mView; }

    void CreateViewContents() override;
    void CreateViewContainer() override;
    // Idempotent: a second call finds nothing to release.
    void DeleteViewContainer() override;

protected:
    // The interface of a new container (tests substitute a recording one).
    virtual QV_AAX_ViewInterface* makeViewInterface(QV_LinuxView* view);

private:
    QV_AAX_ViewInterface* mViewInterface = nullptr;
    QV_LinuxView* mView = nullptr;
    QV_Linux_ViewMan* mViewMan = nullptr;
    // Outlives the view and the view manager, which both paint into it.
    std::unique_ptr<Platform::AppKit::NativeWindow> mWindow;
};
