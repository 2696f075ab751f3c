// The table of the event procedures of a script host.
#include "event_procedures.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<uint64_t> lastSerial{0};

}  // namespace

bool EventProcedures::current(const automation::Object& host, uint32_t generation) const {
    // The same host while the one last read lives (another may come to its address later).
    return serial_ != 0 && generation == generation_ && hostAddress_ == &host && !host_.expired();
}

void EventProcedures::read(const automation::Object& host, uint32_t generation,
                           const std::vector<QString>& procedures) {
    byControl_.clear();
    // Event names have no underscore, so the last one of a procedure's name ends the
    // control's name (ename_1_Change is event Change of ename_1).
    for (const QString& name : procedures) {
        const qsizetype cut = name.lastIndexOf(u'_');
        if (cut <= 0 || cut + 1 == name.size()) continue;
        byControl_[name.left(cut)].append(name.mid(cut + 1));
    }
    host_ = host.weak_from_this();
    hostAddress_ = &host;
    generation_ = generation;
    serial_ = ++lastSerial;
}

QStringList EventProcedures::eventsOf(const QString& controlName) const {
    if (byControl_.isEmpty()) return {};
    // Most names are lower case already: they are looked up without a lowered copy.
    for (QChar c : controlName)
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z'))
            return byControl_.value(controlName.toLower());
    return byControl_.value(controlName);
}

}  // namespace engine
