// Reading connection strings, telling their provider and masking their passwords.
#include "adodb_connection_string.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

#include "adodb_errors.h"

namespace script::adodb {

namespace {

// "pwd" must be the whole key, while "password" may be any part of it, so "Database Password" is
// secret as well.
bool isSecretKey(const QString& key) {
    return key.compare(u"pwd", Qt::CaseInsensitive) == 0 ||
           key.contains(u"password", Qt::CaseInsensitive);
}

}  // namespace

// Reads key=value pairs separated by semicolons and never fails: odd input only gives odd pairs.
// From `Provider=SQLite;Data Source="a;b.db"` the second pair has the value a;b.db, while its raw
// text keeps the quotes. Pairs stay in the order of the string, duplicates included.
ConnectionString ConnectionString::parse(const QString& text) {
    ConnectionString cs;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (text[i].isSpace() || text[i] == u';')) ++i;
        // Reached after a trailing semicolon or blanks, which must not add an empty pair.
        if (i >= n) break;
        const qsizetype start = i;
        while (i < n && text[i] != u'=' && text[i] != u';') ++i;
        Pair p;
        // A part without "=" becomes a pair with an empty value, so it is still there when the
        // string is put together again.
        p.key = text.mid(start, i - start).trimmed();
        if (i < n && text[i] == u'=') {
            ++i;
            while (i < n && text[i].isSpace() && text[i] != u';') ++i;
            if (i < n && (text[i] == u'"' || text[i] == u'\'' || text[i] == u'{')) {
                const QChar open = text[i];
                const QChar close = open == u'{' ? QChar(u'}') : open;
                ++i;
                while (i < n) {
                    if (text[i] == close) {
                        // A doubled closing character stands for itself.
                        if (i + 1 < n && text[i + 1] == close) {
                            // Inside double quotes, a""b gives a"b; in braces, a}}b gives a}b. A
                            // quote that is never closed takes the rest of the string as its
                            // value.
                            p.value += close;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    p.value += text[i++];
                }
                // Whatever follows the closing quote up to the separator belongs to no value.
                while (i < n && text[i] != u';') ++i;
            } else {
                const qsizetype vstart = i;
                while (i < n && text[i] != u';') ++i;
                p.value = text.mid(vstart, i - vstart).trimmed();
            }
        }
        // The raw text runs from the key to the separator with its quoting, so that
        // withoutProvider() can hand it on without having to quote anything again.
        p.raw = text.mid(start, i - start).trimmed();
        p.secret = isSecretKey(p.key);
        cs.pairs_.push_back(std::move(p));
    }
    return cs;
}

// The order of `keys` decides first, then the last of several pairs with the same key. A key that
// is present with an empty value counts as found: asked for Host and Server, "Host=;Server=db"
// gives an empty text and not "db".
std::optional<QString> ConnectionString::value(std::initializer_list<QStringView> keys) const {
    for (QStringView key : keys) {
        std::optional<QString> found;
        for (const Pair& p : pairs_)
            if (p.key.compare(key, Qt::CaseInsensitive) == 0) found = p.value;
        if (found) return found;
    }
    return std::nullopt;
}

Provider ConnectionString::provider() const {
    const std::optional<QString> name = value({u"Provider"});
    if (!name) {
        // A string with a DSN or Driver but no Provider belongs to the ODBC driver manager.
        if (value({u"DSN", u"Driver"})) return Provider::Odbc;
        raise(err::ProviderNotFound, QStringLiteral("ADODB.Connection"),
              QStringLiteral("The connection string names no provider."));
    }
    const QString p = name->trimmed().toLower();
    // The prefixes let a version follow the name, so "SQLite.3" is accepted here and "MSDASQL.1"
    // below.
    if (p == u"sqlite" || p.startsWith(u"sqlite3") || p.startsWith(u"sqlite."))
        return Provider::SQLite;
    if (p.startsWith(u"postgres") || p == u"pgsql" || p == u"psql") return Provider::PostgreSQL;
    if (p.startsWith(u"msdasql") || p == u"odbc") return Provider::Odbc;
    raise(err::ProviderNotFound, QStringLiteral("ADODB.Connection"),
          QStringLiteral("(Provider=%1)").arg(*name));
}

QString ConnectionString::withoutProvider() const {
    QStringList parts;
    for (const Pair& p : pairs_)
        if (p.key.compare(u"Provider", Qt::CaseInsensitive) != 0) parts << p.raw;
    return parts.join(u';');
}

// The key is kept and only the value hidden: `User ID=app;Password="x;y"` reads `User
// ID=app;Password=****`. The fixed mask does not give away the length.
QString ConnectionString::masked() const {
    QStringList parts;
    for (const Pair& p : pairs_) parts << (p.secret ? p.key + QStringLiteral("=****") : p.raw);
    return parts.join(u';');
}

namespace {

bool isWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

// Masks in two passes, as neither is enough alone: the first finds values by their key even when
// they are not in the list, the second finds listed secrets that stand in a message without a key.
QString maskSecrets(const QString& message, const std::vector<QString>& secrets) {
    static const QString kMask = QStringLiteral("****");
    // 1. By key: a quoted or braced value to its closing character, a plain one to the next
    //    separator or white space.
    static const QRegularExpression byKey(
        QStringLiteral(R"(((?<![\w])(?:pwd|[\w ]*password)\s*=\s*)()"
                       R"("(?:[^"]|"")*"?|'(?:[^']|'')*'?|\{(?:[^}]|\}\})*\}?|[^;\s)\]]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = message;
    // The key and the "=" are kept through the first group: "password = abc failed" becomes
    // "password = **** failed".
    text.replace(byKey, QStringLiteral("\\1") + kMask);
    // 2. Each secret where it is a word: not preceded or followed by a letter or digit that
    //    would make it part of a longer word. Longer secrets first, so that one that holds
    //    another is masked whole.
    std::vector<QString> sorted(secrets.begin(), secrets.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : sorted) {
        // An empty secret would be found at every position and the loop would never end.
        if (secret.isEmpty()) continue;
        qsizetype from = 0;
        while ((from = text.indexOf(secret, from)) >= 0) {
            const qsizetype end = from + secret.size();
            // For the secret "cat", "category cat" becomes "category ****". A secret that itself
            // begins or ends with a sign such as "!" needs no boundary on that side.
            const bool startsWord =
                from == 0 || !isWordCharacter(text[from - 1]) || !isWordCharacter(secret.front());
            const bool endsWord = end == text.size() || !isWordCharacter(text[end]) ||
                                  !isWordCharacter(secret.back());
            if (startsWord && endsWord) {
                text.replace(from, secret.size(), kMask);
                // Goes on after the mask, so a secret made of asterisks is not found again in the
                // mask just written.
                from += kMask.size();
            } else {
                from = end;
            }
        }
    }
    return text;
}

// These names appear in messages and as the value of the Provider property, so scripts can see
// them.
QString providerName(Provider p) {
    switch (p) {
        case Provider::SQLite:
            return QStringLiteral("SQLite");
        case Provider::PostgreSQL:
            return QStringLiteral("PostgreSQL");
        case Provider::Odbc:
            return QStringLiteral("ODBC");
    }
    return QString();
}

}  // namespace script::adodb
