// The wire boss: the table of wire ids, and the two text parameters that keep cable chains and colours with the
// patch.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QV_View/Controls/Cables/QV_View_Wires.h"
#include "QV_View/Controls/Cables/QV_WireFormats.h"
#include "QV_View/Controls/Cables/QV_WirePaintWorker.h"
#include "QV_View/Controls/Cables/QV_WireStyle.h"
#include "QV_View/Interface/QV_View_Interface.h"
#include "QV_View/Objects/QV_KeyValueList.h"
#include "VoxarumFrame/Base/QV_STD.h"
#include "VoxarumFrame/Circuits/QV_ModuleInfo.h"
#include "VoxarumFrame/Parameters/QV_ParameterInfo.h"

// Makes this wire the boss. The count starts at 1 for the wire itself, and its address goes out
// with the message so that receivers can raise it. The table must have its full size before anyone
// registers, because registerWithBoss fills free entries and never adds one. The boss registers
// itself first and so takes entry 0.
void QV_View_WireIn::bossSetUp() {
    int count = 1;
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kWireCount, QV_ControlMessage::kWireCountAll,
                   &count);
    table_.assign(size_t(count), TableEntry{});
    registerWithBoss(this);
    // Receivers get a raw pointer into the table, so it must not be resized while this message is
    // being handled.
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kWireRegister, count, table_.data());
}

// Gives the wire an id that is unique in the boss's table and enters it there. The id starts from
// a hash of the parameter and module names, so it does not depend on the position in the table
// unless ids collide. Without a connected parameter the search starts at hash 0.
void QV_View_WireIn::registerWithBoss(QV_View_WireIn* boss) {
    if (!boss) return;
    boss_ = boss;
    uint32_t hash = 0;
    if (const QV_ParameterInfo* parameter = getParamInfo(kWireParam)) {
        QV_View_Interface* engine = controlHost().getViewInterface();
        const QV_ModuleInfo* module = engine ? engine->getModuleInfo(parameter->moduleID) : nullptr;
        // The bounded length keeps the read inside the array even when a name fills it without a
        // terminator.
        const std::string longName(parameter->longName, strnlen(parameter->longName, sizeof parameter->longName));
        const std::string moduleName =
            module ? std::string(module->longName, strnlen(module->longName, sizeof module->longName)) : "";
        hash = QV_WireFormats::wireHash(longName.c_str(), moduleName.c_str());
    }
    std::vector<TableEntry>& table = boss->table_;
    char id[4];
    // A taken id moves the wire to the next hash: if 7 is in use, 8 is tried. Among colliding
    // wires the registration order therefore decides who gets which id, and saved chains refer to
    // wires by these ids.
    for (;; ++hash) {
        QV_WireFormats::formatWireId(hash, id);
        bool taken = false;
        for (const TableEntry& entry : table)
            if (entry.input && std::strcmp(entry.id, id) == 0) taken = true;
        if (!taken) break;
    }
    std::memcpy(wireId_, id, sizeof wireId_);
    // findWire sees only wires held in the table, so the count made in bossSetUp has to include
    // this one.
    for (TableEntry& entry : table)
        if (!entry.input) {
            std::memcpy(entry.id, id, sizeof id);
            entry.input = this;
            break;
        }
    pickNewColour();
}

QV_View_WireIn* QV_View_WireIn::findWire(const char* id) {
    if (!id) return nullptr;
    // registerWithBoss keeps ids distinct, so the first match is the only one. Free entries are
    // skipped.
    for (const TableEntry& entry : table_)
        if (entry.input && std::strcmp(entry.id, id) == 0) return entry.input;
    return nullptr;
}

void QV_View_WireIn::sendText(int port, char* buffer) {
    if (!buffer) return;
    // The cast only passes on the address of the characters; the text is not converted to a
    // number. Without a connected parameter the text goes to the control's own port.
    if (getParamInfo(port)) ParameterValueSet(port, reinterpret_cast<float*>(buffer));
    else setParameterValue(port, buffer);
}

void QV_View_WireIn::sendColourMap() {
    if (!colourMap_ || !colourMapText_) return;
    QV_WireFormats::copyBounded(colourMapText_.get(), colourMapCapacity_, colourMap_->toString());
    sendText(kWireColourText, colourMapText_.get());
}

// Rebuilds all chains from the sequence text: the first loop applies stored colours and drops
// every link, the scan sets links again from the text, and the last loop deals with wires that
// have no stored colour.
void QV_View_WireIn::reSequenceWires() {
    if (!sequence_) return;
    const bool natural = QV_WireStyle::current().weight == QV_WireStyle::kNatural;
    for (const TableEntry& entry : table_) {
        QV_View_WireIn* w = entry.input;
        if (!w) continue;
        // Passing through atoi reduces the stored text to a plain number: "7abc" becomes "7", and
        // text without leading digits becomes "0".
        if (colourMap_ && colourMap_->contains(w->wireId_))
            w->setProperty("WireColor", 0, std::to_string(std::atoi(colourMap_->get(w->wireId_).c_str())).c_str());
        w->sequenced_ = true;
        if (w->chainLink_) {
            // The path is invalidated before and after the update, because the area the wire
            // leaves and the area it moves to both need repainting.
            w->invalidatePath();
            w->chainLink_ = nullptr;
            w->updatePath(true);
            if (natural && sequenced_) w->requestCacheUpdate();
            w->invalidatePath();
        }
    }
    const size_t length = strnlen(sequence_.get(), sequenceCapacity_);
    // The old links are already gone at this point, so a text that is too long leaves all wires
    // unchained.
    if (length > QV_WireFormats::kMaxSequenceLength) {
        QV_STD::printMessage("QV_View_WireIn::reSequenceWires exceeds max length of 10kB");
        return;
    }
    // A pair "abc>xyz:" makes abc the child and xyz its parent, the form written by
    // updateWireParameters.
    QV_WireFormats::scanWireSequence({sequence_.get(), length}, [&](std::string_view child, std::string_view parent) {
        // An id as long as the buffer leaves no room for the terminator and so cannot belong to a
        // wire.
        if (child.size() >= sizeof wireId_ || parent.size() >= sizeof wireId_) return;
        QV_View_WireIn* c = findWire(std::string(child).c_str());
        QV_View_WireIn* q = findWire(std::string(parent).c_str());
        // Pairs naming an unknown wire are skipped, and so are pairs whose wires carry different
        // source values, since a chain shares one source.
        if (!c || !q || c->sourceValue_ != q->sourceValue_) return;
        c->chainLink_ = q;
        c->updatePath(true);
        c->invalidatePath();
        if (natural && c->sequenced_) c->requestCacheUpdate();
    });
    if (!colourMap_) return;
    for (const TableEntry& entry : table_)
        if (entry.input && !colourMap_->contains(entry.input->wireId_))
            entry.input->setProperty("WireColor", 0, std::to_string(entry.input->colourIndex_).c_str());
}

void QV_View_WireIn::updateWireParameters(QV_View_WireIn* changed) {
    // The final test for null matters: with no changed wire, every unchained wire would match, its
    // own link being null too.
    for (const TableEntry& entry : table_)
        if (entry.input && entry.input != changed && entry.input->chainLink_ == changed && changed)
            entry.input->receiveMessage(changed, QV_ControlMessage::kWirePlugMoved, 0, changed);
    if (table_.empty() || !sequence_) return;
    // The pairs below are appended, so the old text has to be cleared first.
    std::memset(sequence_.get(), 0, sequenceCapacity_);
    if (colourMap_ && colourMapText_) std::memset(colourMapText_.get(), 0, colourMapCapacity_);
    for (const TableEntry& entry : table_) {
        QV_View_WireIn* q = entry.input;
        if (!q || !q->chainLink_) continue;
        char pair[32];
        // Wire abc linked to xyz adds "abc>xyz:". Wires without a link add nothing, which is how a
        // removed link disappears from the patch.
        std::snprintf(pair, sizeof pair, "%s>%s:", q->wireId_, q->chainLink_->wireId_);
        QV_WireFormats::appendBounded(sequence_.get(), sequenceCapacity_, pair);
        if (colourMap_) colourMap_->add(q->wireId_, std::to_string(q->colourIndex_));
    }
    QV_STD::printMessage("%s", sequence_.get());
    sendColourMap();
    sendText(kWireSeqText, sequence_.get());
}

void QV_View_WireIn::storeWireColour(QV_View_WireIn* changed) {
    if (!colourMap_ || !changed) return;
    for (const TableEntry& entry : table_) {
        QV_View_WireIn* p = entry.input;
        // Only wires linked directly to the changed one are handled in this loop; it skips the
        // changed wire itself, which is stored after it.
        if (!p || p == changed || p->chainLink_ != changed) continue;
        colourMap_->add(p->wireId_, std::to_string(changed->colourIndex_));
        p->setColourIndex(changed->colourIndex_, true);
    }
    colourMap_->add(changed->wireId_, std::to_string(changed->colourIndex_));
    // The map is sent once, after all its entries are up to date.
    sendColourMap();
}

void QV_View_WireIn::notifyBossAboutWireColourRemoval(QV_View_WireIn* removed) {
    QV_STD::printMessage("QV_View_WireIn::notifyBossAboutWireColourRemoval");
    if (!colourMap_ || !removed) return;
    colourMap_->remove(removed->wireId_);
    sendColourMap();
}

void QV_View_WireIn::removeWireChain(QV_KeyValueList& links, const std::string& rootId) {
    // Strikes out every link that leads to rootId, directly or through others: with b>a and c>b,
    // root a removes b and then c. Each link is removed before the recursion and the search starts
    // afresh, so the work ends even if links form a ring.
    for (std::string child = links.findKeyByValue(rootId); !child.empty(); child = links.findKeyByValue(rootId)) {
        links.remove(child);
        removeWireChain(links, child);
    }
}

// Cuts off wires whose chain does not lead to a wire with a source. All links are collected first,
// then those reachable from a sourced, unlinked wire are struck out; what remains is orphaned.
// With a sourced, b>a, c without a source and d>c, b is struck out and d is left.
void QV_View_WireIn::removeOrphanWires() {
    QV_KeyValueList links(kOrphanScratch);
    for (const TableEntry& entry : table_)
        if (entry.input && entry.input->chainLink_) links.add(entry.input->wireId_, entry.input->chainLink_->wireId_);
    for (const TableEntry& entry : table_)
        if (entry.input && entry.input->source_ && !entry.input->chainLink_) removeWireChain(links, entry.input->wireId_);
    const std::vector<std::string> orphans = links.getKeys();
    if (orphans.empty()) return;
    QV_STD::printMessage("orphan wires:\n");
    bool recorded = false;
    for (const std::string& id : orphans) {
        QV_STD::printMessage("will remove orphan wire: %s\n", id.c_str());
        QV_View_WireIn* orphan = findWire(id.c_str());
        if (!orphan) continue;
        // The undo record has to be taken before the source value is cleared, or it would hold the
        // cleared value.
        if (orphan->pushParameterUndo(kWireParam)) recorded = true;
        orphan->setSourceValue(0.0f, false);
        orphan->setProperty("WireColor", 0, nullptr);
    }
    // Closing once after the loop gathers all orphans into one undo step; if nothing was recorded,
    // no step is closed.
    if (recorded) controlHost().undoSteps().closeUndoStep();
}

// Looks for a boss again when the wire has none. The query carries the address of boss_, so an
// answer is written straight into it. If nobody answers, the wire connects the two text parameters
// to its own ports, repeats viewInitialized with them in place and asks a second time.
void QV_View_WireIn::findBossLate() {
    QV_STD::printMessage("no wire boss found!!!");
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kWireBossQuery, 0, &boss_);
    if (boss_) {
        QV_STD::printMessage("ALERT! Wireboss was not propagated!");
        return;
    }
    QV_STD::printMessage("nope, none here");
    QV_View_Interface* engine = controlHost().getViewInterface();
    QV_ParameterInfo* sequenceParameter = nullptr;
    QV_ParameterInfo* colourParameter = nullptr;
    for (int32_t i = 0, n = engine ? engine->getNumParameters() : 0; i < n; ++i) {
        QV_ParameterInfo* parameter = engine->getParameterInfo(i, false);
        if (!parameter) continue;
        // Names must match exactly, and both parameters are needed; with only one of them nothing
        // is connected.
        if (std::strcmp(parameter->longName, "WireSequence") == 0) sequenceParameter = parameter;
        if (std::strcmp(parameter->longName, "WireColorMap") == 0) colourParameter = parameter;
    }
    if (!sequenceParameter || !colourParameter) {
        QV_STD::printMessage("can't find wire parameters...");
        return;
    }
    connectParameterPort(kWireSeqText, sequenceParameter);
    connectParameterPort(kWireColourText, colourParameter);
    viewInitialized();
    sendToRegistry(QV_ControlMessage::kViewsMask, QV_ControlMessage::kWireBossQuery, 0, &boss_);
    if (boss_) QV_STD::printMessage("You, %s Wireboss is %s", getName(), boss_->getName());
    else QV_STD::printMessage("still no boss :-(");
}

void QV_View_WireIn::timer() {
    // Postponed resequencing runs in every style, so it has to stand before the return for styles
    // other than natural.
    if (resequencePending_) {
        reSequenceWires();
        resequencePending_ = false;
    }
    if (QV_WireStyle::current().weight != QV_WireStyle::kNatural) return;
    for (const TableEntry& entry : table_) {
        QV_View_WireIn* w = entry.input;
        // Free entries, wires without a source, wires not yet sequenced and wires whose plug is
        // being dragged are left alone.
        if (!w || !w->source_ || !w->sequenced_ || w->plugDragged_) continue;
        if (!w->isVisible(true) || !w->source_->isVisible(true)) continue;
        bool shown = false;
        {
            // The painted state and the busy flag are read together under the wire's lock, which
            // is released before any repaint is requested.
            std::lock_guard<std::mutex> lock(w->cacheMutex_);
            shown = w->cachedImage_.isPainted() || w->cacheBusy_;
        }
        // A wire with a finished image, or one in the making, needs nothing. Any other visible
        // wire is invalidated on each tick until one of the two holds.
        if (shown) continue;
        QV_Rect bounds;
        w->getPaintBounds(&bounds);
        w->controlHost().invalidateRect(bounds);
    }
}
