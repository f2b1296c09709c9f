/*
 * Builds and tears down the editor inside the host's view container and passes host parameter
 * changes on to it. CreateViewContainer makes window, view, interface and view manager in that
 * order, because each later object is constructed from earlier ones. Size queries and parameter
 * updates may arrive while no editor exists; they then answer with a fixed size or do nothing.
 */
#include "QV_AAX/QV_AAX_EffectGUI_Cocoa.h"

#include "Platform/AppKit/NativeWindow.h"
#include "QV_AAX/QV_AAX_ParameterIds.h"
#include "QV_AAX/QV_AAX_ViewInterface.h"
#include "QV_View/Linux/QV_LinuxView.h"
#include "QV_View/Linux/QV_Linux_ViewMan.h"
#include "QV_View/Interface/QV_PluginEditorWindow.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Product/QV_ProcessDescription.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
// Engine-internal parameters never take the host's updates.
constexpr uint32_t kAAXGuiInternalFlag = 0x10000000;
}  // namespace

QV_AAX_EffectGUI_Cocoa::QV_AAX_EffectGUI_Cocoa() = default;

QV_AAX_EffectGUI_Cocoa::~QV_AAX_EffectGUI_Cocoa() {
    QV_STD::printMessage("~QV_AAX_EffectGUI_Cocoa");
    DeleteViewContainer();
}

void QV_AAX_EffectGUI_Cocoa::CreateViewContents() { QV_STD::printMessage("Hello CreateViewContents"); }

QV_AAX_ViewInterface* QV_AAX_EffectGUI_Cocoa::makeViewInterface(QV_LinuxView* view) {
    return new QV_AAX_ViewInterface(GetEffectParameters(), this, view);
}

void QV_AAX_EffectGUI_Cocoa::CreateViewContainer() {
    // The members are raw pointers, so an editor that still exists must be released before they
    // are overwritten, or it would leak.
    if (mViewInterface) DeleteViewContainer();
    AAX_IViewContainer* container = GetViewContainer();
    // Without a container the parent is 0, and the same 0 goes to both the window and embed.
    const uint64_t parent = container ? uint64_t(container->GetNativeParent()) : 0;
    mWindow = QV_makePluginEditorWindow(parent, kInitialViewSize, kInitialViewSize);
    auto* view = new QV_LinuxView(mWindow.get());
    mViewInterface = makeViewInterface(view);
    QV_ProcessDescription description{};
    mViewInterface->getPluginInfo(&description);
    auto* viewMan = new QV_Linux_ViewMan(mViewInterface, 0, this, mWindow.get());
    // The link can only be made now: the interface needs the view and the view manager needs the
    // interface, so the view exists first without a manager.
    view->setViewMan(viewMan, false);
    viewMan->setProcessDescription(&description);
    QV_Rect bounds{0.0f, 0.0f, 1024.0f, 800.0f};
    // The bounds go in as 1024 by 800 and are passed by pointer, so setUpGUI can replace them;
    // everything below uses the values it leaves.
    viewMan->setUpGUI(&description, &bounds);
    // An editor without a GUI script reports no size: the view keeps the size it was made with.
    if (bounds.w <= 0.0f || bounds.h <= 0.0f) bounds = QV_Rect{0.0f, 0.0f, kInitialViewSize, kInitialViewSize};
    view->embed(parent, bounds);
    mView = view;
    mViewMan = viewMan;
    mViewInterface->resize(bounds.w, bounds.h);
    // AAX_Point takes the vertical size first: bounds 1024 wide and 800 high become {800, 1024}.
    if (container) container->SetViewSize(AAX_Point{bounds.h, bounds.w});
    mViewInterface->presentPresetChanged();
    viewMan->handlePresetNameChanged();
}

void QV_AAX_EffectGUI_Cocoa::DeleteViewContainer() {
    QV_STD::printMessage("QV_AAX_EffectGUI_Cocoa::DeleteViewContainer");
    if (mView) {
        // The view drops its pointer to the manager before either object is deleted, so detaching
        // cannot reach a manager that is going away.
        mView->setViewMan(nullptr, false);
        mView->detach();
        delete mView;
        mView = nullptr;
    }
    if (mViewMan) {
        // The manager was constructed with the interface, so attachments are released while both
        // still exist and the interface is deleted after the manager.
        if (mViewInterface) mViewInterface->releaseAttachments();
        mViewMan->beforeDelete();
        delete mViewMan;
        mViewMan = nullptr;
    }
    if (mViewInterface) {
        delete mViewInterface;
        mViewInterface = nullptr;
    }
    mWindow.reset();
    QV_STD::printMessage("/QV_AAX_EffectGUI_Cocoa::DeleteViewContainer");
}

AAX_Result QV_AAX_EffectGUI_Cocoa::GetViewSize(AAX_Point* size) const {
    QV_STD::printMessage("QV_AAX_EffectGUI_Cocoa::GetViewSize (AAX_Point * oViewSize ) const");
    if (!size) return AAX_SUCCESS;
    const QV_ViewControl* root = mViewMan ? mViewMan->getRootViewControl() : nullptr;
    if (root) {
        const QV_Rect bounds = root->getRect();
        size->vert = bounds.h;
        size->horz = bounds.w;
    } else {
        size->vert = kViewSizeWithoutEditor;
        size->horz = kViewSizeWithoutEditor;
    }
    return AAX_SUCCESS;
}

AAX_Result QV_AAX_EffectGUI_Cocoa::ParameterUpdated(const char* id) {
    if (!mViewInterface || !id) return AAX_SUCCESS;
    const QV_ParameterInfo* record = mViewInterface->getParameterInfo(QV_AAX_ParameterIds::indexOf(id), true);
    if (!record || record->style == QV_ParamStyle::k_meter || (record->flags & kAAXGuiInternalFlag))
        return AAX_SUCCESS;
    // The value is read back through the interface, so the editor is given the current value
    // rather than anything carried by the host's call, which brings only an identifier.
    mViewInterface->extern_setParameter(record->ParamID,
                                        static_cast<const float*>(mViewInterface->getParameterValue(record->ParamID)),
                                        false);
    return AAX_SUCCESS;
}
