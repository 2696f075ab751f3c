// EventProcedures: which events of which control a script host has a procedure for (the
// procedure named after the control and the event, btnSave_Click), read from the host's
// definitions once for each generation of them. Deciding an event of a control is then a
// look-up in a table read once after the scripts were added or changed, instead of a name
// built and searched for in the host for every control and event.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "automation/object.h"

namespace engine {

class EventProcedures {
public:
    // Whether the table holds what `host` defined at this generation of its definitions.
    bool current(const automation::Object& host, uint32_t generation) const;
    // Fills the table from the names of the host's procedures, each in lower case.
    void read(const automation::Object& host, uint32_t generation,
              const std::vector<QString>& procedures);
    // Changes with every read, in every table: what was taken from one read may be kept for as
    // long as this stays the same.
    uint64_t serial() const { return serial_; }
    // The events (in lower case) that the control of this name has a procedure for, as of the
    // last read; the name is compared as the host compares names, in any letter case.
    QStringList eventsOf(const QString& controlName) const;

private:
    std::weak_ptr<const automation::Object> host_;
    const void* hostAddress_ = nullptr;
    uint32_t generation_ = 0;
    uint64_t serial_ = 0;
    QHash<QString, QStringList> byControl_;  // lower-case control name -> its events
};

}  // namespace engine
