// The classes of the ADODB library by ProgID: Connection, Command, Recordset and Stream.
#pragma once

#include <QStringView>

#include "automation/object.h"

namespace script {

// A new ADODB object for "ADODB.Connection", "ADODB.Command", "ADODB.Recordset" or
// "ADODB.Stream" (in any letter case); nullptr for another ProgID.
automation::ObjectRef createAdodbObject(QStringView progId);

}  // namespace script
