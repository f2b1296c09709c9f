/*
 * Keeps one shared registrar alive by counting its users: getInstance creates it on the first use
 * and releaseInstance deletes it on the last. Control types sit in a singly linked chain of copies
 * made here, and converters in a vector that owns them. Both registrations search by name before
 * they add, so a second editor registering the same set leaves the lists as they were.
 */
#include "QV_View/Controls/Base/QV_View_ControlsRegistrar.h"

#include <cstring>
#include <new>

#include "VoxarumFrame/Circuits/QV_MemoryRecord.h"
#include "VoxarumFrame/Base/QV_STD.h"

namespace {
QV_View_ControlsRegistrar* gInstance = nullptr;
int gUsers = 0;
// How many registrars the process has made; only logged.
int gInstanceCounter = 0;

// Looks at no more than kNameSize characters, so names that differ only beyond that count as the
// same.
bool sameTypeName(const QV_ControlTypeInfo& type, const char* name) {
    return std::strncmp(type.name, name, QV_ControlTypeInfo::kNameSize) == 0;
}
}  // namespace

QV_View_ControlsRegistrar* QV_View_ControlsRegistrar::getInstance() {
    if (!gInstance) {
        gInstance = new QV_View_ControlsRegistrar();
        QV_STD::printMessage("QV_View_ControlsRegistrar instanceCounter: %d", ++gInstanceCounter);
    }
    ++gUsers;
    return gInstance;
}

void QV_View_ControlsRegistrar::releaseInstance() {
    if (gUsers == 0) {
        QV_STD::printMessage("WARNING: QV_View_ControlsRegistrar::releaseInstance without a user");
        return;
    }
    // With two users the first release takes the count from 2 to 1 and stops here; the second
    // reaches 0 and deletes. The pointer is then nulled so that a later getInstance starts again
    // with empty lists.
    if (--gUsers > 0) return;
    delete gInstance;
    gInstance = nullptr;
}

QV_View_ControlsRegistrar::~QV_View_ControlsRegistrar() {
    // The successor is read before the record is freed, because the link lives inside the freed
    // memory.
    while (QV_ControlTypeInfo* type = types_) {
        types_ = type->next;
        QV_FREE(type);
    }
}

QV_ControlTypeInfo* QV_View_ControlsRegistrar::findControlTypeInfo(const char* name) const {
    if (name)
        for (QV_ControlTypeInfo* type = types_; type; type = type->next)
            if (sameTypeName(*type, name)) return type;
    QV_STD::printMessage("WARNING:  NO SUCH CONTROL TYPE INFO KNOWN: %s", name ? name : "");
    return nullptr;
}

QV_ControlTypeInfo* QV_View_ControlsRegistrar::chainControlType(const QV_ControlTypeInfo& record, int32_t menuGroup) {
    // Walks the links rather than the records: `end` finally points at the null link to fill, be
    // it types_ of an empty chain or the last record's next.
    QV_ControlTypeInfo** end = &types_;
    for (; *end; end = &(*end)->next) {
        if (sameTypeName(**end, record.name)) {
            QV_STD::printMessage("warning: control type already registered (call will be ignored. This might be ok, "
                                 "if multiple ui instances are initialized)");
            return nullptr;
        }
    }
    void* memory = QV_ALLOCATE(sizeof(QV_ControlTypeInfo));
    if (!memory) return nullptr;
    QV_ControlTypeInfo* copy = new (memory) QV_ControlTypeInfo(record);
    // The copied record brings its own next along; it must be cleared or the chain would run on
    // into foreign records.
    copy->next = nullptr;
    copy->menuCategory = menuGroup;
    *end = copy;
    return copy;
}

QV_View_ControlsRegistrar::Converter* QV_View_ControlsRegistrar::findValueToString(const std::string& name) const {
    for (const std::unique_ptr<Converter>& converter : converters_)
        if (converter->getName() == name) return converter.get();
    return nullptr;
}

std::unique_ptr<QV_View_ControlsRegistrar::Converter> QV_View_ControlsRegistrar::registerValueToString(
    std::unique_ptr<Converter> converter) {
    if (!converter) return nullptr;
    if (findValueToString(converter->getName())) {
        QV_STD::printMessage("warning: ValueToStringObject already registered (call will be ignored. This might be "
                             "ok, if multiple ui instances are initialized)");
        // Ownership returns to the caller, so a non-null answer means refused. A null argument
        // also answers null.
        return converter;
    }
    converters_.push_back(std::move(converter));
    return nullptr;
}

std::vector<QV_View_ControlsRegistrar::Converter*> QV_View_ControlsRegistrar::getValueToStringObjects() const {
    std::vector<Converter*> list;
    list.reserve(converters_.size());
    for (const std::unique_ptr<Converter>& converter : converters_) list.push_back(converter.get());
    return list;
}
