// The text functions of the runtime library: lengths, slices, searching, replacing, trimming,
// letter case, repetition, comparison, Split/Join/Filter, Escape/Unescape, and the byte forms
// LenB, LeftB, RightB, MidB.
//
// Text is UTF-16, as the platform's was: a length counts code units and a byte form counts two
// bytes to a unit. A slice that would cut a unit in half keeps the whole units only.
#include <optional>

#include "automation/operations.h"
#include "library.h"
#include "script/engine_core.h"

namespace script::lib {

using namespace Qt::StringLiterals;
using automation::Args;
using automation::SafeArray;
using automation::Variant;
using automation::VarType;
namespace errc = automation::errc;

namespace {

// The text of argument `i`, or nullopt when it is Null (the functions that hand Null back).
std::optional<QString> textOrNull(Args a, size_t i) {
    const Variant v = value(a, i);
    if (v.isNull()) return std::nullopt;
    return automation::toText(v);
}

// A count or position argument that may not be negative: error 5 when it is.
int32_t countArg(Args a, size_t i, std::optional<int32_t> fallback = {}) {
    const int32_t n = longArg(a, i, fallback);
    if (n < 0) fail(errc::InvalidProcedureCall);
    return n;
}

// Error 14 past the longest text the host allows, so that a script asking for a billion
// characters gets an error rather than exhausting the process.
void checkLength(CallContext& ctx, qsizetype n) {
    ctx.core().checkTextLength(n);
}

Qt::CaseSensitivity sensitivity(bool textCompare) {
    return textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

Variant stringArray(const QStringList& items) {
    auto array = std::make_shared<SafeArray>(
        std::vector<SafeArray::Bound>{{0, static_cast<int32_t>(items.size())}}, VarType::String);
    for (qsizetype i = 0; i < items.size(); ++i) (*array)[size_t(i)] = Variant(items[i]);
    return Variant(automation::ArrayRef(array));
}

// The one-dimensional array argument of Join and Filter: an object has no list to give
// (error 438), another value or an array of more dimensions is a type mismatch (13).
const SafeArray& listArg(Args a) {
    const Variant& v = a[0];
    rejectNull(v);
    if (v.isObject()) fail(errc::NotSupported);
    if (!v.isArray() || !v.arrayValue()) fail(errc::TypeMismatch);
    if (v.arrayValue()->dimensions() != 1) fail(errc::TypeMismatch);
    return *v.arrayValue();
}

// An element of a list as text; Empty and Null elements are empty texts.
QString elementText(const Variant& v) {
    if (v.isNull() || v.isEmpty()) return {};
    return automation::toText(v);
}

// Letter case one code point at a time, so that a text keeps its length (UCase of "ß" is "ß").
QString mapCase(const QString& s, bool upper) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t cp = s[i].unicode();
        const bool pair = s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate();
        if (pair) cp = QChar::surrogateToUcs4(s[i], s[i + 1]);
        const char32_t mapped = upper ? QChar::toUpper(cp) : QChar::toLower(cp);
        const bool mappedPair = QChar::requiresSurrogates(mapped);
        if (mappedPair != pair) {
            // A mapping that changes the number of units would change the length: keep it.
            out += s.mid(i, pair ? 2 : 1);
        } else if (pair) {
            out += QChar(QChar::highSurrogate(mapped));
            out += QChar(QChar::lowSurrogate(mapped));
        } else {
            out += QChar(char16_t(mapped));
        }
        if (pair) ++i;
    }
    return out;
}

QString trimmed(const QString& s, bool left, bool right) {
    qsizetype from = 0, to = s.size();
    if (left)
        while (from < to && s[from] == u' ') ++from;
    if (right)
        while (to > from && s[to - 1] == u' ') --to;
    return s.mid(from, to - from);
}

// ---- InStr, InStrRev -----------------------------------------------------------------------

Variant inStr(Args a) {
    // InStr(s1, s2) or InStr(start, s1, s2[, compare]): with three or more arguments the first
    // is the start, whatever it holds.
    const bool hasStart = a.size() >= 3;
    int32_t start = 1;
    if (hasStart) {
        start = longArg(a, 0);
        if (start < 1) fail(errc::InvalidProcedureCall);
    }
    const size_t s1 = hasStart ? 1 : 0;
    const bool textCompare = a.size() >= 4 && textCompareArg(a, 3);
    const std::optional<QString> haystack = textOrNull(a, s1);
    const std::optional<QString> needle = textOrNull(a, s1 + 1);
    if (!haystack || !needle) return Variant::null();
    // The order of these rules is what scripts see: an empty text to search holds nothing,
    // not even the empty text; a start past the end finds nothing; the empty text is found
    // where the search starts.
    if (haystack->isEmpty()) return Variant(int32_t(0));
    if (start > haystack->size()) return Variant(int32_t(0));
    if (needle->isEmpty()) return Variant(start);
    const qsizetype at = haystack->indexOf(*needle, start - 1, sensitivity(textCompare));
    return Variant(int32_t(at + 1));
}

Variant inStrRev(Args a) {
    // Unlike InStr, Null in any argument is error 94 rather than a Null result.
    rejectNullFrom(a, 0);
    int32_t start = longArg(a, 2, -1);
    if (start == 0 || start < -1) fail(errc::InvalidProcedureCall);
    const bool textCompare = textCompareArg(a, 3);
    const std::optional<QString> haystack = textOrNull(a, 0);
    const std::optional<QString> needle = textOrNull(a, 1);
    if (!haystack || !needle) return Variant::null();
    if (haystack->isEmpty()) return Variant(int32_t(0));
    if (start == -1) start = int32_t(haystack->size());
    if (start > haystack->size()) return Variant(int32_t(0));
    if (needle->isEmpty()) return Variant(start);
    // The match must end at or before `start`.
    const qsizetype from = qsizetype(start) - needle->size();
    if (from < 0) return Variant(int32_t(0));
    const qsizetype at = haystack->lastIndexOf(*needle, from, sensitivity(textCompare));
    return Variant(int32_t(at + 1));
}

// ---- Replace ---------------------------------------------------------------------------

Variant replace(CallContext& ctx, Args a) {
    const QString expression = textArg(a, 0);
    const QString find = textArg(a, 1);
    const QString with = textArg(a, 2);
    const int32_t start = longArg(a, 3, 1);
    if (start < 1) fail(errc::InvalidProcedureCall);
    const int32_t count = longArg(a, 4, -1);
    if (count < -1) fail(errc::InvalidProcedureCall);
    const Qt::CaseSensitivity cs = sensitivity(textCompareArg(a, 5));

    // The result begins at `start`: what stands before it is not part of the result.
    if (start > expression.size()) return Variant(QString());
    const QString source = expression.mid(start - 1);
    if (find.isEmpty() || count == 0) return Variant(source);
    QString out;
    qsizetype pos = 0;
    for (int32_t done = 0; count == -1 || done < count; ++done) {
        const qsizetype at = source.indexOf(find, pos, cs);
        if (at < 0) break;
        checkLength(ctx, out.size() + (at - pos) + with.size());
        out += QStringView(source).mid(pos, at - pos);
        out += with;
        pos = at + find.size();
    }
    checkLength(ctx, out.size() + source.size() - pos);
    out += QStringView(source).mid(pos);
    return Variant(out);
}

// ---- Split, Join, Filter ---------------------------------------------------------------

Variant split(Args a) {
    const QString expression = textArg(a, 0, QString());
    const QString delimiter = textArg(a, 1, QStringLiteral(" "));
    const int32_t count = longArg(a, 2, -1);
    if (count < -1) fail(errc::InvalidProcedureCall);
    const Qt::CaseSensitivity cs = sensitivity(textCompareArg(a, 3));

    QStringList parts;
    if (expression.isEmpty() || count == 0) return stringArray(parts);
    if (delimiter.isEmpty()) return stringArray({expression});
    qsizetype pos = 0;
    // With a count, the last element holds the rest of the text, delimiters and all.
    while (count == -1 || parts.size() < count - 1) {
        const qsizetype at = expression.indexOf(delimiter, pos, cs);
        if (at < 0) break;
        parts << expression.mid(pos, at - pos);
        pos = at + delimiter.size();
    }
    parts << expression.mid(pos);
    return stringArray(parts);
}

Variant join(CallContext& ctx, Args a) {
    const SafeArray& list = listArg(a);
    const QString delimiter = textArg(a, 1, QStringLiteral(" "));
    QString out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += delimiter;
        // Join writes each element as text: a Null element is a type mismatch, as in CStr.
        if (list[i].isNull()) fail(errc::TypeMismatch);
        out += elementText(list[i]);
        checkLength(ctx, out.size());
    }
    return Variant(out);
}

Variant filter(Args a) {
    const SafeArray& list = listArg(a);
    const QString wanted = textArg(a, 1);
    const bool include = boolArg(a, 2, true);
    const Qt::CaseSensitivity cs = sensitivity(textCompareArg(a, 3));
    QStringList kept;
    for (size_t i = 0; i < list.size(); ++i) {
        const QString item = elementText(list[i]);
        if (item.contains(wanted, cs) == include) kept << item;
    }
    return stringArray(kept);
}

// ---- Escape, Unescape ----------------------------------------------------------------------

bool staysAsIs(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'@' || c == u'*' || c == u'_' || c == u'+' || c == u'-' || c == u'.' || c == u'/';
}

QString escape(CallContext& ctx, const QString& s) {
    QString out;
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        if (staysAsIs(c))
            out += ch;
        else if (c < 0x100)
            out += u'%' + QStringLiteral("%1").arg(uint(c), 2, 16, QChar(u'0')).toUpper();
        else
            out += QStringLiteral("%u") +
                   QStringLiteral("%1").arg(uint(c), 4, 16, QChar(u'0')).toUpper();
        checkLength(ctx, out.size());
    }
    return out;
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

std::optional<char16_t> hexAt(const QString& s, qsizetype at, int digits) {
    if (at + digits > s.size()) return std::nullopt;
    char16_t v = 0;
    for (int k = 0; k < digits; ++k) {
        const int d = hexDigit(s[at + k]);
        if (d < 0) return std::nullopt;
        v = char16_t(v * 16 + d);
    }
    return v;
}

// "%XX" and "%uXXXX" become their characters; a "%" that starts neither stays as it is.
QString unescape(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'%') {
            if (i + 1 < s.size() && (s[i + 1] == u'u' || s[i + 1] == u'U')) {
                if (auto c = hexAt(s, i + 2, 4)) {
                    out += QChar(*c);
                    i += 5;
                    continue;
                }
            }
            if (auto c = hexAt(s, i + 1, 2)) {
                out += QChar(*c);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace

void registerTextFunctions(Runtime& rt) {
    // Length and slices. Null in hands Null back; a negative count or a start before the first
    // character is error 5; a slice past the end is just shorter.
    rt.addFunction(u"Len"_s, 1, 1, [](CallContext&, Args a) {
        const auto s = textOrNull(a, 0);
        return s ? Variant(int32_t(s->size())) : Variant::null();
    });
    rt.addFunction(u"LenB"_s, 1, 1, [](CallContext&, Args a) {
        const auto s = textOrNull(a, 0);
        return s ? Variant(int32_t(s->size() * 2)) : Variant::null();
    });
    rt.addFunction(u"Left"_s, 2, 2, [](CallContext&, Args a) {
        const int32_t n = countArg(a, 1);
        const auto s = textOrNull(a, 0);
        return s ? Variant(s->left(n)) : Variant::null();
    });
    rt.addFunction(u"Right"_s, 2, 2, [](CallContext&, Args a) {
        const int32_t n = countArg(a, 1);
        const auto s = textOrNull(a, 0);
        return s ? Variant(s->right(n)) : Variant::null();
    });
    rt.addFunction(u"Mid"_s, 2, 3, [](CallContext&, Args a) {
        rejectNullFrom(a, 1);
        const int32_t start = longArg(a, 1);
        if (start < 1) fail(errc::InvalidProcedureCall);
        const int32_t n = countArg(a, 2, 0x7FFFFFFF);
        const auto s = textOrNull(a, 0);
        if (!s) return Variant::null();
        return Variant(s->mid(start - 1, n));
    });
    rt.addFunction(u"LeftB"_s, 2, 2, [](CallContext&, Args a) {
        const int32_t n = countArg(a, 1);
        const auto s = textOrNull(a, 0);
        return s ? Variant(s->left(n / 2)) : Variant::null();
    });
    rt.addFunction(u"RightB"_s, 2, 2, [](CallContext&, Args a) {
        const int32_t n = countArg(a, 1);
        const auto s = textOrNull(a, 0);
        return s ? Variant(s->right(n / 2)) : Variant::null();
    });
    rt.addFunction(u"MidB"_s, 2, 3, [](CallContext&, Args a) {
        rejectNullFrom(a, 1);
        const int32_t start = longArg(a, 1);
        if (start < 1) fail(errc::InvalidProcedureCall);
        const int32_t n = countArg(a, 2, 0x7FFFFFFF);
        const auto s = textOrNull(a, 0);
        if (!s) return Variant::null();
        // Byte `start` lies in unit (start - 1) / 2; a slice keeps the units it covers fully.
        const qsizetype first = (qsizetype(start) - 1 + 1) / 2;
        const qsizetype end = std::min<qsizetype>(s->size(), (qsizetype(start) - 1 + n) / 2);
        return Variant(end > first ? s->mid(first, end - first) : QString());
    });

    rt.addFunction(u"InStr"_s, 2, 4, [](CallContext&, Args a) { return inStr(a); });
    rt.addFunction(u"InStrRev"_s, 2, 4, [](CallContext&, Args a) { return inStrRev(a); });
    rt.addFunction(u"Replace"_s, 3, 6, [](CallContext& ctx, Args a) { return replace(ctx, a); });

    rt.addFunction(u"Trim"_s, 1, 1, [](CallContext&, Args a) {
        const auto s = textOrNull(a, 0);
        return s ? Variant(trimmed(*s, true, true)) : Variant::null();
    });
    rt.addFunction(u"LTrim"_s, 1, 1, [](CallContext&, Args a) {
        const auto s = textOrNull(a, 0);
        return s ? Variant(trimmed(*s, true, false)) : Variant::null();
    });
    rt.addFunction(u"RTrim"_s, 1, 1, [](CallContext&, Args a) {
        const auto s = textOrNull(a, 0);
        return s ? Variant(trimmed(*s, false, true)) : Variant::null();
    });
    rt.addFunction(u"UCase"_s, 1, 1, [](CallContext&, Args a) {
        const auto s = textOrNull(a, 0);
        return s ? Variant(mapCase(*s, true)) : Variant::null();
    });
    rt.addFunction(u"LCase"_s, 1, 1, [](CallContext&, Args a) {
        const auto s = textOrNull(a, 0);
        return s ? Variant(mapCase(*s, false)) : Variant::null();
    });

    rt.addFunction(u"Space"_s, 1, 1, [](CallContext& ctx, Args a) {
        const int32_t n = countArg(a, 0);
        checkLength(ctx, n);
        return Variant(QString(n, u' '));
    });
    rt.addFunction(u"String"_s, 2, 2, [](CallContext& ctx, Args a) {
        const Variant count = value(a, 0);
        const Variant character = value(a, 1);
        if (count.isNull() || character.isNull()) return Variant::null();
        const int32_t n = automation::toLong(count);
        if (n < 0) fail(errc::InvalidProcedureCall);
        checkLength(ctx, n);
        QString unit;
        if (character.isString()) {
            if (character.stringValue().isEmpty()) fail(errc::InvalidProcedureCall);
            unit = character.stringValue().left(1);
        } else {
            unit = characterOf(automation::toLong(character));  // a code, as Chr takes it
        }
        return Variant(QString(n, unit.front()));
    });
    rt.addFunction(u"StrReverse"_s, 1, 1, [](CallContext&, Args a) {
        const QString s = textArg(a, 0);
        QString out;
        out.reserve(s.size());
        for (qsizetype i = s.size() - 1; i >= 0; --i) {
            // A surrogate pair is one character and stays in its order.
            if (s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()) {
                out += s[i - 1];
                out += s[i];
                --i;
            } else {
                out += s[i];
            }
        }
        return Variant(out);
    });
    rt.addFunction(u"StrComp"_s, 2, 3, [](CallContext&, Args a) {
        const bool textCompare = textCompareArg(a, 2);
        const auto x = textOrNull(a, 0);
        const auto y = textOrNull(a, 1);
        if (!x || !y) return Variant::null();
        const int c = QString::compare(*x, *y, sensitivity(textCompare));
        return Variant(int16_t(c < 0 ? -1 : c > 0 ? 1 : 0));
    });

    rt.addFunction(u"Split"_s, 1, 4, [](CallContext&, Args a) { return split(a); });
    rt.addFunction(u"Join"_s, 1, 2, [](CallContext& ctx, Args a) { return join(ctx, a); });
    rt.addFunction(u"Filter"_s, 2, 4, [](CallContext&, Args a) { return filter(a); });

    rt.addFunction(u"Escape"_s, 1, 1, [](CallContext& ctx, Args a) {
        const auto s = textOrNull(a, 0);
        return s ? Variant(escape(ctx, *s)) : Variant::null();
    });
    rt.addFunction(u"Unescape"_s, 1, 1, [](CallContext&, Args a) {
        const auto s = textOrNull(a, 0);
        return s ? Variant(unescape(*s)) : Variant::null();
    });
}

}  // namespace script::lib
