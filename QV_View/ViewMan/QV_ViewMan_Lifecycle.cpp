// Construction and teardown of a view manager, and the process-wide bookkeeping every editor of the process
// shares: the live count, the per-product instance records and the author text. Main thread only: the
// construction and destruction flags exist to report a violation, not to prevent one.
#include <cstring>

#include "VoxarumFrame/Preferences/QV_PreferencesView.h"
#include "QV_View/Controls/Base/QV_ViewControl.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/ViewMan/QV_ViewManContext.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "VoxarumFrame/AudioMan/QV_AudioMan.h"
#include "VoxarumFrame/Objects/QV_ObjectRegistry.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Base/QV_Trace.h"

namespace {

// Runs the life of an editor from construction to the release of what it shares with the process.
// The constructor raises the live count and sets up registry, registrar and private QV_AudioMan;
// beforeDelete takes these down in a fixed order and ends in releaseProcessState, which the
// destructor reaches too if the owner skipped it. Beside the live count, each product has a record
// with its own open count, raised by countOpenEditor and lowered by closeInstanceRecord. The last
// close of a product writes its preferences, and the last live editor deletes all records, so
// closing must come before the release.
constexpr size_t kAuthorCapacity = 126;

bool gConstructing = false;
bool gDestructing = false;
// Counts editors holding process state, whatever their product; the open count per product is kept
// in the records.
int32_t gLiveViewCount = 0;
// Owning singly linked list, one node per product name, freed by deleteInstanceRecords.
QV_ViewInstanceRecord* gInstanceRecords = nullptr;
char gAuthor[kAuthorCapacity + 1] = {};

// Handed to ContextDeleter by the constructor, so the delete is compiled where QV_ViewManContext
// is a complete type.
void destroyContext(QV_ViewManContext* context) { delete context; }

bool sameProductName(const QV_ViewInstanceRecord& record, const char* product) {
    return std::strncmp(record.name, product, sizeof(record.name)) == 0;
}

void deleteInstanceRecords() {
    while (QV_ViewInstanceRecord* record = gInstanceRecords) {
        // The head is unlinked before its store and node go, so the list does not lead to a
        // half-deleted record.
        gInstanceRecords = record->next;
        QV_STD::printTrace("~QV_ViewInstanceRecord for %s", record->name);
        if (record->preferenceStore) QV_PreferencesView::destroy(record->preferenceStore);
        delete record;
    }
}

}  // namespace

QV_ViewMan::QV_ViewMan() = default;

// A null viewInterface is allowed: the parameter lookups are skipped and the editor runs without
// an engine. The object registry comes before the private QV_AudioMan, which is constructed with
// it.
QV_ViewMan::QV_ViewMan(QV_View_Interface* viewInterface, uint64_t creationFlags, void* nativeView)
    : context_(new QV_ViewManContext(), ContextDeleter{&destroyContext}) {
    if (gConstructing) QV_STD::printMessage("ALERT: MultiThreaded UI constrcution");
    gConstructing = true;
    if (gDestructing) QV_STD::printMessage("ALERT: MultiThreaded UI deconstrcuction/constrcution");

    ++gLiveViewCount;
    holdsProcessState_ = true;
    describesProduct_ = true;
    viewInterface_ = viewInterface;
    creationFlags_ = creationFlags;
    nativeView_ = nativeView;
    flags = kObjectFlags;

    objectRegistry_ = std::make_unique<QV_ObjectRegistry>(kObjectRegistryCapacity);
    setRegistry(objectRegistry_.get());
    objectRegistry_->setName("ViewHost");

    registrar_ = QV_View_ControlsRegistrar::getInstance();
    dirtyRects_ = std::make_unique<QV_Rect[]>(kDirtyRectCount);
    themeRequest_ = -1;

    if (viewInterface_) viewInterface_->initialize(this);
    scheduleModulatorActivityUpdate(false, -1);

    privateAudioMan_ = std::make_unique<QV_AudioMan>(objectRegistry_.get(), 2, 0);
    privateAudioMan_->engage();

    if (viewInterface_) {
        if (QV_ParameterInfo* guiOpens = viewInterface_->findParameter("PCore", "UI_op")) {
            const auto* current = static_cast<const float*>(viewInterface_->getParameterValue(guiOpens->ParamID));
            // A missing value counts as 0. With a stored 3.0, guiOpenCount_ becomes 3 and the
            // parameter is set to 4.0, so the member holds the count before this opening.
            const float value = current ? *current : 0.0f;
            guiOpenCount_ = int32_t(value);
            float raised = value + 1.0f;
            viewInterface_->view_setParameter(guiOpens->ParamID, &raised);
        }
        if (QV_ParameterInfo* complexUpdate = viewInterface_->findParameter("PCore", "updCplx"))
            complexUpdateParameterId_ = complexUpdate->ParamID;
    }
    QV_STD::printMessage("create host 0x%x", uint32_t(reinterpret_cast<uintptr_t>(this)));

    clearMidiLearnTargets();

    gConstructing = false;
    setModal(false);

    const bool withAudioMan = viewInterface_ && viewInterface_->getAudioMan();
    QV_STD::printMessage(withAudioMan ? "Running View with AudioMan access." : "Running View w/o AudioMan.");
    clipboard_.setAllowedOperations(4);
}

QV_ViewMan::~QV_ViewMan() {
    // An owner that skipped the teardown would leave the live count and the registrar held for good.
    if (holdsProcessState_ && !beingDeleted_) beforeDelete();
    if (gDestructing) QV_STD::printMessage("ALERT: MultiThreaded UI deconstruction");
    gDestructing = true;
    if (gConstructing) QV_STD::printMessage("ALERT: MultiThreaded UI constrcution/deconstruction");
    gDestructing = false;
    // Destroying a joinable std::thread terminates the process. After beforeDelete the thread is
    // still joinable when the teardown ran on the loader thread itself, which cannot join itself.
    if (imageLoader_.joinable()) imageLoader_.detach();
}

// Order matters throughout: listeners leave while the store exists, the interface hears of the
// closing while the control tree still stands, and the private QV_AudioMan, disengaged first, is
// destroyed after controls and graphics but before the registry it was given.
void QV_ViewMan::beforeDelete() {
    QV_STD::printMessage("QV_ViewMan::beforeDelete()");
    beingDeleted_ = true;
    if (privateAudioMan_) privateAudioMan_->disengage();

    stopImageLoader();
    if (imageLoader_.joinable() && imageLoader_.get_id() != std::this_thread::get_id()) {
        QV_STD::printMessage("killing ImageLoader thread");
        imageLoader_.join();
        QV_STD::printMessage("ImageLoader thread killed");
    }

    unregisterViewsPreferenceListeners();
    if (rootControl_) rootControl_->unregisterPreferenceListeners(true);
    // Must run before releaseProcessState, which may delete the record and the store the
    // preferences are written through.
    closeInstanceRecord();

    if (viewInterface_) viewInterface_->editorClosing();
    flushUndoHistory();

    deleteControlTree();
    overlays_.reset();
    overlayCompanions_.reset();
    archiveReceiver_.reset();
    modalDialog_.reset();
    for (QV_Graphic* graphic = firstGraphic_; graphic;) {
        // Read before the delete, because the link lives in the graphic itself.
        QV_Graphic* next = graphic->getNextInList();
        delete graphic;
        graphic = next;
    }
    firstGraphic_ = lastGraphic_ = nullptr;
    graphicsFound_ = {};
    deleteColours();
    privateAudioMan_.reset();
    dirtyRects_.reset();

    // The flag keeps a second call from lowering the live count twice.
    if (holdsProcessState_) releaseProcessState();
}

void QV_ViewMan::releaseProcessState() {
    // Cleared first: from here getPreferencesView answers null instead of creating a fresh record
    // during the teardown.
    holdsProcessState_ = false;
    --gLiveViewCount;
    setRegistry(nullptr);
    objectRegistry_.reset();
    // The registrar counts its users: each editor gives its use back, the last one deletes it.
    QV_View_ControlsRegistrar::releaseInstance();
    registrar_ = nullptr;
    // With two editors open the first release goes from 2 to 1 and keeps the records; the second
    // reaches 0 and frees them with their stores.
    if (gLiveViewCount == 0) deleteInstanceRecords();
}

void QV_ViewMan::deleteControlTree() {
    // Ports queued by other threads point into the controls about to go.
    discardQueuedPorts();
    selection_ = nullptr;
    rootView_ = nullptr;
    // Controls going with the tree must not find it through the editor: the tree is half taken down.
    QV_ViewControl* root = rootControl_;
    rootControl_ = nullptr;
    delete root;
}

QV_Object* QV_ViewMan::getRootControl() { return rootControl_; }

// The root held at teardown is deleted by deleteControlTree; a root replaced here is not deleted.
void QV_ViewMan::setRootControl(QV_ViewControl* root) { rootControl_ = root; }

int32_t QV_ViewMan::getNumViews() { return gLiveViewCount; }

// Finds the record of the current product name or appends a new one at the tail. Walking by link
// address lets the same pointer serve for an empty list and for the end of a filled one.
QV_ViewInstanceRecord* QV_ViewMan::getInstanceRecord() {
    QV_ViewInstanceRecord** link = &gInstanceRecords;
    for (; *link; link = &(*link)->next)
        if (sameProductName(**link, processDescription_.sub)) return *link;
    auto* record = new QV_ViewInstanceRecord();
    const size_t nameLength = strnlen(processDescription_.sub, sizeof(record->name) - 1);
    std::memcpy(record->name, processDescription_.sub, nameLength);
    record->preferenceStore = QV_PreferencesView::getInstance(processDescription_.sub);
    *link = record;
    return record;
}

// A query with a side effect: asking for an unknown product creates its record and answers 0.
uint32_t QV_ViewMan::getNumInstances() {
    QV_ViewInstanceRecord* record = getInstanceRecord();
    return record ? record->openCount : 0;
}

QV_PreferencesView* QV_ViewMan::getPreferenceStore() {
    QV_ViewInstanceRecord* record = getInstanceRecord();
    return record ? record->preferenceStore : nullptr;
}

QV_PreferencesView* QV_ViewMan::getPreferencesView() {
    // The doubles of the code below the editor have no product and keep no store.
    return holdsProcessState_ ? getPreferenceStore() : nullptr;
}

// Needs the process description set beforehand, since its sub name selects the record. Repeated
// calls of one editor count once.
void QV_ViewMan::countOpenEditor() {
    if (countedOpen_) return;
    ++getInstanceRecord()->openCount;
    countedOpen_ = true;
}

void QV_ViewMan::closeInstanceRecord() {
    // The detach path and the teardown both close; only the first one counts.
    if (!countedOpen_) return;
    countedOpen_ = false;
    // Searches the list directly, because getInstanceRecord would create a record that is not
    // there.
    QV_ViewInstanceRecord* record = gInstanceRecords;
    while (record && !sameProductName(*record, processDescription_.sub)) record = record->next;
    if (!record) {
        QV_STD::printMessage("NO RECORD");
        return;
    }
    const uint32_t before = record->openCount;
    if (before > 0) --record->openCount;
    // Two editors of a product: the first close goes from 2 to 1 and only logs, the second goes
    // from 1 to 0 and writes the preferences. A count already at 0 is not lowered, so it cannot
    // wrap.
    if (before == 1) {
        if (record->preferenceStore) record->preferenceStore->writePreferences(processDescription_, getAuthor());
    } else {
        QV_STD::printMessage("Records Still existing: %d", int32_t(record->openCount));
    }
}

const char* QV_ViewMan::getAuthor() {
    getInstanceRecord();
    return gAuthor;
}

// Null clears the text, and anything beyond 126 characters is cut. The buffer is shared by all
// products, so a pointer from getAuthor shows the new text at once.
void QV_ViewMan::setAuthor(const char* text) {
    getInstanceRecord();
    std::strncpy(gAuthor, text ? text : "", kAuthorCapacity);
    // strncpy adds no terminator when the text fills the whole capacity.
    gAuthor[kAuthorCapacity] = '\0';
}

// Null keeps the present description. A changed sub name makes later lookups, closeInstanceRecord
// included, go to another record.
void QV_ViewMan::setProcessDescription(const QV_ProcessDescription* description) {
    if (!description) return;
    processDescription_ = *description;
    describesProduct_ = true;
}

// Requests merge until they are served: a true flag sticks while the latest argument wins, so
// (true, 5) followed by (false, -1) leaves true and -1.
void QV_ViewMan::scheduleModulatorActivityUpdate(bool flag, int32_t argument) {
    modulatorActivityRequested_ = true;
    modulatorActivityFlag_ = modulatorActivityFlag_ || flag;
    modulatorActivityArgument_ = argument;
}
