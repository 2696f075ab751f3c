// Connection strings of the database objects: "key=value" pairs separated by ";", a value
// optionally in double or single quotes (a doubled quote inside stands for one) or in braces
// as ODBC writes them. Which driver serves a string, and the string as it may be shown: with
// every password replaced, because a connection string is a secret that never reaches a
// message or a log as it stands.
#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <vector>

namespace script::adodb {

enum class Provider { SQLite, PostgreSQL, Odbc };

class ConnectionString {
public:
    struct Pair {
        QString key;    // trimmed, as written
        QString value;  // without its quotes or braces
        QString raw;    // the segment as written, trimmed
        bool secret = false;
    };

    static ConnectionString parse(const QString& text);

    // The value of the first of `keys` present (compared without regard to letter case); when a
    // key is given twice, its last value counts.
    std::optional<QString> value(std::initializer_list<QStringView> keys) const;
    const std::vector<Pair>& pairs() const { return pairs_; }

    // The provider that serves the string: "Provider=SQLite", "Provider=PostgreSQL" and
    // "Provider=MSDASQL", or ODBC for a string with "DSN=" or "Driver=" and no provider. Error
    // 3706 for any other provider, and for a string that names none.
    Provider provider() const;
    // The string without its Provider pair, as the ODBC driver manager takes it.
    QString withoutProvider() const;
    // The string with the value of every password key ("Password", "PWD", any key with
    // "password" in its name) written as "****".
    QString masked() const;

private:
    std::vector<Pair> pairs_;
};

// The name of a provider in messages ("SQLite", "PostgreSQL", "ODBC").
QString providerName(Provider p);

// `text` as it may be shown: masked as above.
inline QString maskedConnectionString(const QString& text) {
    return ConnectionString::parse(text).masked();
}

// A message (a driver's, or one that quotes a connection string) as it may be shown: the
// value after every password key ("Password=..", "PWD=..") is "****", and so is each of
// `secrets` where it stands as a word of its own. A secret inside another word is not
// touched there: masking it would garble the word and tell the secret all the same.
QString maskSecrets(const QString& message, const std::vector<QString>& secrets);

}  // namespace script::adodb
