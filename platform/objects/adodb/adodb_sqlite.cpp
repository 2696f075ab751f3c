// SQLite's own interface for what Qt's driver does not offer: functions, declared types and
// scripts of several statements.
#include "adodb_sqlite.h"

#include <sqlite3.h>

#include <QDate>

#include "automation/datetime.h"

namespace script::adodb::sqlite {

namespace {

// Reaches the SQLite library through the native handles that Qt's driver gives out as QVariants.
// The two helpers below unwrap a handle, and the public functions use them to add to_date to a
// connection, read a column's declared type and run scripts. Inside SQL, to_date goes through
// toDateFunction() to toDateText(), which does the parsing. A handle of another type unwraps to
// null, which each caller must test.
sqlite3* databaseOf(const QVariant& handle) {
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

sqlite3_stmt* statementOf(const QVariant& handle) {
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

// The text must be fetched before the length, since fetching it may convert the value and so
// change the byte count. SQLite owns the bytes; fromUtf8 copies them.
QString textArgument(sqlite3_value* v) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(v));
}

void toDateFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString text = textArgument(argv[0]);
    const QString format = textArgument(argv[1]);
    // An empty text is no date at all, as the fields give NULL for an empty date.
    if (text.trimmed().isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::optional<QString> result = toDateText(text, format);
    if (!result) {
        // Both parts are cut to 40 characters to keep the message short. Passing them to one arg()
        // call keeps a "%2" inside the text from being replaced.
        const QByteArray message = QStringLiteral("to_date: '%1' does not match the format '%2'")
                                       .arg(text.left(40), format.left(40))
                                       .toUtf8();
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
        return;
    }
    const QByteArray utf8 = result->toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed on
    // return.
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

}  // namespace

// SQLite keeps functions per connection, so each newly opened one needs this call before its SQL
// can use to_date.
bool registerFunctions(const QVariant& driverHandle) {
    sqlite3* db = databaseOf(driverHandle);
    if (!db) return false;
    return sqlite3_create_function_v2(db, "to_date", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      &toDateFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// SQLite reports no declared type for an expression such as count(*), so an empty string is a
// normal answer here as well as the one for a bad handle or column.
QString declaredType(const QVariant& statementHandle, int column) {
    sqlite3_stmt* st = statementOf(statementHandle);
    if (!st || column < 0 || column >= sqlite3_column_count(st)) return QString();
    const char* declared = sqlite3_column_decltype(st, column);
    return declared ? QString::fromUtf8(declared) : QString();
}

// Returns nothing on success and the failure text otherwise. Execution stops at the first failing
// statement.
std::optional<QString> runScript(const QVariant& driverHandle, const QByteArray& script) {
    sqlite3* db = databaseOf(driverHandle);
    if (!db) return QStringLiteral("the connection is not an SQLite database");
    char* message = nullptr;
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return std::nullopt;
    QString text = message ? QString::fromUtf8(message) : QStringLiteral("unknown failure");
    // The message was allocated by SQLite and must go back to it, after the copy above; freeing
    // null is allowed.
    sqlite3_free(message);
    // A script that stopped inside its own transaction leaves nothing half done behind.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return text;
}

// Walks text and format side by side. "15.3.2024" with "dd.mm.yyyy" gives "2024-03-15 00:00:00";
// parts the format leaves out default to the current year and month, day 1 and midnight.
std::optional<QString> toDateText(QStringView text, QStringView format) {
    const QDate today = QDate::currentDate();
    int year = today.year(), month = today.month(), day = 1, hour = 0, minute = 0, second = 0;
    const QStringView s = text.trimmed();
    const QString f = format.toString().toLower();
    qsizetype i = 0, k = 0;
    // Takes up to width digits, so "3" is enough for mm before a separator, while "yyyymmdd"
    // relies on full widths.
    auto digits = [&](int width, int& out) {
        int value = 0, count = 0;
        while (i < s.size() && count < width && s[i].unicode() >= u'0' && s[i].unicode() <= u'9') {
            value = value * 10 + (s[i].unicode() - u'0');
            ++i;
            ++count;
        }
        if (count == 0) return false;
        out = value;
        return true;
    };
    struct Token {
        const char16_t* name;
        int width;
        int* target;
    };
    // No name here begins another, so their order does not matter. Months are mm and minutes mi.
    const Token tokens[] = {{u"yyyy", 4, &year}, {u"hh24", 2, &hour}, {u"mm", 2, &month},
                            {u"dd", 2, &day},    {u"mi", 2, &minute}, {u"ss", 2, &second}};
    while (k < f.size()) {
        bool matched = false;
        for (const Token& t : tokens) {
            const QStringView name(t.name);
            if (QStringView(f).mid(k).startsWith(name)) {
                if (!digits(t.width, *t.target)) return std::nullopt;
                k += name.size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        // Any other format character must stand in the text, in either letter case; a text that
        // ends early fails here.
        if (i >= s.size() || s[i].toLower() != f[k]) return std::nullopt;
        ++i;
        ++k;
    }
    if (i != s.size()) return std::nullopt;
    // The month is tested before daysInMonth() uses it. 29.02.2023 is refused, and so is a
    // two-digit year such as 24.
    if (month < 1 || month > 12 || day < 1 || day > automation::daysInMonth(year, month) ||
        year < 100 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                             second);
}

}  // namespace script::adodb::sqlite
