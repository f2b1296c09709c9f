// Graphics, colours, cursors and control types by name. Look-ups run while painting, often many times a frame:
// a last-hit cache answers a repeated name with one comparison, and a list of earlier hits kept roughly in order
// of use keeps popular names near its front, so only new names reach the tree search.
#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "QV_View/Drawing/QV_Colour.h"
#include "QV_View/Graphics/QV_Shape.h"
#include "QV_View/Graphics/QV_ViewGraphic.h"
#include "QV_View/ViewMan/QV_ViewMan.h"
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {

const char* const kDefaultCursorName = "System.Arrow";

}  // namespace

// Returns null on a miss and then leaves lastFound as it was. The name must not be null, as strcmp
// reads it; both callers see to that. On the way an entry used more than its neighbour moves one
// place forward: counts 5, 2, 7, 1 become 5, 7, 2, 1 when the search reaches the end.
template <typename T>
T* QV_ViewMan::findInFoundList(FoundList<T>& list, const char* name, bool resortOnLeap) {
    std::vector<T*>& found = list.found;
    if (found.empty()) return nullptr;
    auto matches = [name](T* entry) { return std::strcmp(entry->getName(), name) == 0; };
    if (matches(found[0])) {
        found[0]->countLookup();
        list.lastFound = found[0];
        return found[0];
    }
    // The neighbour is always the entry just before the one looked at: a more used entry swaps one place forward.
    T* neighbour = found[0];
    for (size_t i = 1; i < found.size(); ++i) {
        T* entry = found[i];
        if (matches(entry)) {
            entry->countLookup();
            list.lastFound = entry;
            // Widened to 64 bits, so that a smaller count gives a negative difference and not a
            // wrapped one. A lead of 11 over the neighbour sorts the list, a lead of 10 does not.
            // entry stays valid through the sort, being a pointer to the object and not a place in
            // the vector.
            if (resortOnLeap && int64_t(entry->getLookupCount()) - int64_t(neighbour->getLookupCount()) > 10)
                std::stable_sort(found.begin(), found.end(),
                                 [](T* a, T* b) { return a->getLookupCount() > b->getLookupCount(); });
            return entry;
        }
        if (entry->getLookupCount() > neighbour->getLookupCount()) std::swap(found[i], found[i - 1]);
        else neighbour = entry;
    }
    return nullptr;
}

void QV_ViewMan::addGraphic(QV_Graphic* graphic) {
    if (!graphic) return;
    // Registered like colours, so that the script writer's and the image loader's broadcasts reach it.
    graphic->setRegistry(objectRegistry_.get());
    if (!firstGraphic_) {
        firstGraphic_ = lastGraphic_ = graphic;
        return;
    }
    lastGraphic_->setNextInList(graphic);
    lastGraphic_ = graphic;
}

// Tries the last hit, then the earlier hits, then the graphics themselves: first for the current
// theme, then for variant 0 as the fallback. A null name passes both caches by and ends as a miss.
QV_Graphic* QV_ViewMan::findGraphic(const char* name) {
    if (name) {
        QV_Graphic* last = graphicsFound_.lastFound;
        if (last && std::strcmp(last->getName(), name) == 0) {
            last->countLookup();
            return last;
        }
        if (QV_Graphic* hit = findInFoundList(graphicsFound_, name, true)) return hit;
    }
    QV_Graphic* graphic = findGraphicInTree(name, currentThemeIndex_);
    if (!graphic) graphic = findGraphicInTree(name, 0);
    if (!graphic) {
        // A miss is not remembered, so asking again for an unknown name searches everything again.
        graphicsFound_.lastFound = nullptr;
        return nullptr;
    }
    graphic->countLookup();
    graphicsFound_.found.push_back(graphic);
    graphicsFound_.lastFound = graphic;
    return graphic;
}

QV_Graphic* QV_ViewMan::findGraphicInTree(const char* name, int32_t variant) {
    if (!name) return nullptr;
    for (QV_Graphic* graphic = firstGraphic_; graphic; graphic = graphic->getNextInList())
        if (QV_Graphic* hit = graphic->findByNameAndId(name, variant)) return hit;
    return nullptr;
}

void QV_ViewMan::addColour(QV_Colour* colour) {
    if (!colour) return;
    colour->setRegistry(objectRegistry_.get());
    if (!firstColour_) firstColour_ = colour;
    else firstColour_->appendSibling(colour);
}

// True means the colour has joined the chain that deleteColours deletes, so the caller must no
// longer delete it itself.
bool QV_ViewMan::adoptColour(QV_Colour* colour) {
    if (!colour) return false;
    addColour(colour);
    return true;
}

// Only addresses are compared, so a remembered graphic that is gone is not read here but
// forgotten. Graphics nested below the top level do not match.
QV_Graphic* QV_ViewMan::lastShownShape() {
    // The remembered pointer is used only while the editor still holds that graphic.
    for (QV_Graphic* g = getGraphicsRoot(); g; g = g->getNextInList())
        if (g == lastShownShape_) return g;
    lastShownShape_ = nullptr;
    return nullptr;
}

// A null name yields the first colour, or null while the chain is empty.
QV_Colour* QV_ViewMan::findColour(const char* name) {
    if (!name) return firstColour_;
    QV_Colour* last = coloursFound_.lastFound;
    if (last && std::strcmp(last->getName(), name) == 0) {
        last->countLookup();
        return last;
    }
    if (QV_Colour* hit = findInFoundList(coloursFound_, name, false)) return hit;
    auto* colour = firstColour_ ? dynamic_cast<QV_Colour*>(QV_GuiObject::findObjectByName(firstColour_, name)) : nullptr;
    if (!colour) return nullptr;
    // Found in the chain: counted and remembered, but the cache keeps the colour it answered last.
    colour->countLookup();
    coloursFound_.found.push_back(colour);
    return colour;
}

namespace {

// Every shape of the graphic's tree (the graphic, its subtree, its following siblings) forgets the colour.
void forgetColourInTree(QV_Tree* node, const QV_Colour* colour) {
    // Siblings are walked by the loop and children by recursion, so the stack grows with the
    // nesting and not with the length of the list.
    for (; node; node = node->next) {
        if (auto* shape = dynamic_cast<QV_Shape*>(node)) shape->forgetColour(colour);
        forgetColourInTree(node->firstChild, colour);
    }
}

}  // namespace

void QV_ViewMan::deleteColour(QV_Colour* colour) {
    if (!colour) return;
    std::vector<QV_Colour*> doomed{colour};
    // An index and not an iterator, because doomed grows inside the loop and may move its storage.
    // Children are appended behind their parents, so the subtree is collected level by level.
    for (size_t i = 0; i < doomed.size(); ++i)
        for (QV_Tree* child = doomed[i]->firstChild; child; child = child->next)
            if (auto* element = dynamic_cast<QV_Colour*>(child)) doomed.push_back(element);
    for (QV_Colour* gone : doomed) {
        for (QV_Graphic* graphic = firstGraphic_; graphic; graphic = graphic->getNextInList())
            forgetColourInTree(graphic, gone);
        std::erase(coloursFound_.found, gone);
        if (coloursFound_.lastFound == gone) coloursFound_.lastFound = nullptr;
        if (lastChosenColour_ == gone) lastChosenColour_ = nullptr;
    }
    // The head must move on while colour->next still names the rest of the chain; unlinking comes
    // after that, and the delete last.
    if (colour == firstColour_) firstColour_ = dynamic_cast<QV_Colour*>(colour->next);
    QV_Tree::unlink(colour);
    delete colour;
}

void QV_ViewMan::deleteColours() {
    // The first colour owns the rest of the chain.
    delete firstColour_;
    firstColour_ = nullptr;
    // The cache holds bare pointers to the deleted colours, so the list and the last hit are
    // emptied with the chain.
    coloursFound_ = {};
}

std::unique_ptr<QV_ValueToString::Converter> QV_ViewMan::registerValueToString(
    std::unique_ptr<QV_ValueToString::Converter> converter) {
    // Without a registrar the converter goes straight back to the caller, who then still owns it.
    return registrar_ ? registrar_->registerValueToString(std::move(converter)) : std::move(converter);
}

QV_ValueToString::Converter* QV_ViewMan::findValueToString(const char* name) {
    return registrar_ ? registrar_->findValueToString(std::string(name ? name : "")) : nullptr;
}

QV_ViewControl* QV_ViewMan::createControl(const char* typeName, QV_Rect* bounds) {
    QV_ControlTypeInfo* type = registrar_ ? registrar_->findControlTypeInfo(typeName) : nullptr;
    if (!type || !type->create) return nullptr;
    const QV_Rect rect = bounds ? *bounds : QV_Rect{0.0f, 0.0f, type->defaultWidth, type->defaultHeight};
    return type->create(this, rect);
}

QV_Cursor* QV_ViewMan::setCursor(QV_Cursor* cursor) {
    QV_Cursor* previous = currentCursor_;
    // The default cursor is kept as null, so a null current cursor stands for it.
    currentCursor_ = (cursor && cursor->getName() != kDefaultCursorName) ? cursor : nullptr;
    return previous;
}

QV_Cursor* QV_ViewMan::addCursor(QV_Cursor&& cursor) {
    std::string name = cursor.getName();
    // try_emplace leaves an existing entry alone: adding a second cursor of the same name returns
    // the first. The name is copied out beforehand, since the cursor itself is moved into the map.
    return &cursors_.try_emplace(std::move(name), std::move(cursor)).first->second;
}

QV_Cursor* QV_ViewMan::getCursor(const std::string& name) {
    auto found = cursors_.find(name);
    if (found != cursors_.end()) return &found->second;
    const std::string line = fmt::format("ERROR(getCursor({}): cursor not found.", name);
    QV_STD::printMessage("%s", line.c_str());
    return nullptr;
}

QV_Cursor* QV_ViewMan::getDefaultCursor() { return getCursor(kDefaultCursorName); }

// An unknown name makes getCursor log and return null, which sets the default cursor.
void QV_ViewMan::setCursorByName(const std::string& name) { setCursor(getCursor(name)); }

std::vector<std::string> QV_ViewMan::getCursorNames() const {
    std::vector<std::string> names;
    names.reserve(cursors_.size());
    for (const auto& entry : cursors_) names.push_back(entry.first);
    return names;
}

QV_NamedEntryRegistry::Entry* QV_ViewMan::findNamedValueList(QV_ViewMan* viewMan, const char* listName) {
    if (!viewMan || !listName) return nullptr;
    QV_ViewInstanceRecord* record = viewMan->getInstanceRecord();
    return QV_NamedEntryRegistry::find(listName, record ? record->name : "");
}

QV_Cursor* QV_ViewMan::setCursorOnPlatform(QV_Cursor* cursor) {
    // The qualified call runs this class's setCursor even if a derived class overrides it. The
    // platform's cursor is set only when the request differs from the cursor before, and null
    // shows the default one. The result is the cursor now current, not the previous one.
    QV_Cursor* previous = QV_ViewMan::setCursor(cursor);
    if (cursor != previous) {
        QV_Cursor* shown = cursor ? cursor : getDefaultCursor();
        if (shown) shown->set();
    }
    return getCurrentCursor();
}
