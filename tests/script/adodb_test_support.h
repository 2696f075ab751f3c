// Helpers for the tests of the database objects: the databases they run against (an SQLite
// file in a scratch folder, and the PostgreSQL server of scripts/start-postgres when
// YFL_PG_CONNECTION names it), and running a script with a connection string at hand.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "automation/error.h"
#include "script_test_support.h"

// Texts in failure messages as text.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace adodb_test {

// One database to run a test on. Its tables are made with `tableKind` ("TEMP " on the shared
// server, so that parallel tests and runs each see their own tables).
struct Database {
    QString connectionString;
    QString tableKind;
    QString skipReason;  // set when the database is not available

    static Database sqlite(const QTemporaryDir& dir) {
        return {QStringLiteral("Provider=SQLite;Data Source=") +
                    dir.filePath(QStringLiteral("test.db")),
                QString(), QString()};
    }
    static Database postgres() {
        const QString conn = qEnvironmentVariable("YFL_PG_CONNECTION");
        if (conn.isEmpty())
            return {QString(), QString(),
                    QStringLiteral("YFL_PG_CONNECTION is not set, so there is no PostgreSQL server "
                                   "to test against (scripts/start-postgres starts one; .ci/run "
                                   "sets the variable)")};
        return {conn, QStringLiteral("TEMP "), QString()};
    }
};

inline QString vbsText(const QString& s) {
    return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Runs `code` with CONN (the connection string) and TEMP (the table kind) defined, and returns
// what it echoed; a failure ends the text with "error N: description".
inline QString run(const Database& db, const QString& code) {
    script_test::Host h;
    try {
        h.engine.addCode(QStringLiteral("Const CONN = %1\nConst TEMP = %2\n")
                             .arg(vbsText(db.connectionString), vbsText(db.tableKind)) +
                         code);
    } catch (const automation::Error& e) {
        h.out->lines << QStringLiteral("error %1: %2").arg(e.number()).arg(e.description());
    }
    return h.text();
}

}  // namespace adodb_test
