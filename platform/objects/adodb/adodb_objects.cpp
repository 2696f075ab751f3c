// The classes of the ADODB library by ProgID.
#include "adodb_objects.h"

#include "adodb_command.h"
#include "adodb_connection.h"
#include "adodb_recordset.h"
#include "adodb_stream.h"

namespace script {

// Maps a ProgID, compared as a whole without regard to letter case, to a new object of the
// matching class; a null result means the name is not one of the four tested here.
automation::ObjectRef createAdodbObject(QStringView progId) {
    auto is = [progId](QStringView name) { return progId.compare(name, Qt::CaseInsensitive) == 0; };
    if (is(u"ADODB.Stream")) return std::make_shared<AdodbStream>();
    if (is(u"ADODB.Connection")) return std::make_shared<AdodbConnection>();
    if (is(u"ADODB.Recordset")) return std::make_shared<AdodbRecordset>();
    if (is(u"ADODB.Command")) return std::make_shared<AdodbCommand>();
    return nullptr;
}

}  // namespace script
