// The core library of the runtime: the conversions (CStr, CInt, CLng, CDbl, ...), the
// basic text functions (Len, Mid, Left, Right, InStr, Chr, Asc, LCase, UCase), arrays (Array,
// UBound, LBound), the type tests (TypeName, VarType, IsEmpty, IsNull, IsObject, IsArray,
// IsNumeric), Err, Timer, MsgBox, InputBox, CreateObject, Eval, Execute, ExecuteGlobal, GetRef.
// The rest of the library, the vb... constants among it, registers itself next to it.
#include <cmath>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/text_codec.h"
#include "library.h"
#include "script/err_object.h"
#include "script/runtime.h"

namespace script {

using automation::Args;
using automation::Variant;
using automation::VarType;
namespace errc = automation::errc;

namespace {

[[noreturn]] void invalidCall() {
    throw automation::Error(errc::InvalidProcedureCall);
}

bool given(Args a, size_t i) {
    return i < a.size() && !a[i].isMissing();
}

Variant plain(const Variant& v) {
    return v.isObject() ? automation::valueOf(v) : v;
}

QString text(const Variant& v) {
    return automation::toText(plain(v));
}

int32_t wholeNumber(const Variant& v) {
    return automation::toLong(plain(v));
}

const automation::SafeArray& arrayOf(const Variant& v) {
    if (!v.isArray() || !v.arrayValue()) throw automation::Error(errc::TypeMismatch);
    return *v.arrayValue();
}

// InStr([start, ]string1, string2[, compare]): 1-based position, 0 when not found.
Variant inStr(CallContext&, Args a) {
    size_t i = 0;
    int32_t start = 1;
    if (a.size() >= 3) {
        if (a[0].isNull()) throw automation::Error(errc::InvalidUseOfNull);
        start = wholeNumber(a[0]);
        if (start < 1) invalidCall();
        i = 1;
    }
    const Variant& hay = a[i];
    const Variant& needle = a[i + 1];
    bool textCompare = given(a, i + 2) && wholeNumber(a[i + 2]) == 1;
    if (hay.isNull() || needle.isNull()) return Variant::null();
    QString h = text(hay), n = text(needle);
    if (start > h.size()) return Variant(int32_t(0));
    if (n.isEmpty()) return Variant(start);
    qsizetype pos = h.indexOf(n, start - 1, textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return Variant(static_cast<int32_t>(pos + 1));
}

Variant mid(CallContext&, Args a) {
    if (a[0].isNull()) return Variant::null();
    QString s = text(a[0]);
    int32_t start = wholeNumber(a[1]);
    if (start < 1) invalidCall();
    int32_t len = -1;
    if (given(a, 2)) {
        len = wholeNumber(a[2]);
        if (len < 0) invalidCall();
    }
    if (start > s.size()) return Variant(QString());
    return Variant(s.mid(start - 1, len));
}

Variant chr(CallContext&, Args a) {
    int32_t code = wholeNumber(a[0]);
    if (code >= 0 && code < 0x80) return Variant(QString(QChar(code)));
    if (code < -32768 || code > 0xFFFF) invalidCall();
    uint16_t c = static_cast<uint16_t>(code);
    // Codes above 127 are characters of the code page (932): one byte or a lead/trail pair.
    QByteArray bytes;
    if (c > 0xFF) bytes.append(char(c >> 8));
    bytes.append(char(c & 0xFF));
    try {
        return Variant(automation::cp932::decode(bytes));
    } catch (const automation::Error&) {
        invalidCall();
    }
}

Variant asc(CallContext&, Args a) {
    QString s = text(a[0]);
    if (s.isEmpty()) invalidCall();
    char16_t c = s[0].unicode();
    if (c < 0x80) return Variant(static_cast<int16_t>(c));
    QByteArray b = automation::cp932::encode(s.left(s[0].isHighSurrogate() ? 2 : 1));
    int v = static_cast<uint8_t>(b[0]);
    if (b.size() > 1) v = (v << 8) | static_cast<uint8_t>(b[1]);
    return Variant(static_cast<int16_t>(static_cast<uint16_t>(v)));
}

Variant bound(Args a, bool upper) {
    const auto& arr = arrayOf(a[0]);
    int dim = given(a, 1) ? wholeNumber(a[1]) : 1;
    return Variant(upper ? arr.ubound(dim) : arr.lbound(dim));
}

bool isNumeric(const Variant& value) {
    Variant v = value.isObject() ? automation::valueOf(value) : value;
    switch (v.type()) {
        case VarType::Empty:
        case VarType::Boolean:
            return true;
        case VarType::String:
            return automation::parseNumber(v.stringValue()).has_value();
        default:
            return v.isNumber();
    }
}

}  // namespace

void registerCoreLibrary(Runtime& r) {
    auto convert = [&r](const char* name, Variant (*fn)(const Variant&)) {
        r.addFunction(QString::fromLatin1(name), 1, 1, [fn](CallContext&, Args a) {
            if (a[0].isNull()) throw automation::Error(errc::InvalidUseOfNull);
            return fn(plain(a[0]));
        });
    };
    convert("CStr", [](const Variant& v) { return Variant(automation::toText(v)); });
    convert("CInt", [](const Variant& v) { return Variant(automation::toInteger(v)); });
    convert("CLng", [](const Variant& v) { return Variant(automation::toLong(v)); });
    convert("CDbl", [](const Variant& v) { return Variant(automation::toDouble(v)); });
    convert("CSng", [](const Variant& v) { return Variant(automation::toSingle(v)); });
    convert("CBool", [](const Variant& v) { return Variant(automation::toBool(v)); });
    convert("CByte", [](const Variant& v) { return Variant(automation::toByte(v)); });
    convert("CCur", [](const Variant& v) { return Variant(automation::toCurrency(v)); });
    convert("CDate", [](const Variant& v) { return Variant::date(automation::toDate(v)); });

    r.addFunction(QStringLiteral("Len"), 1, 1, [](CallContext&, Args a) {
        if (a[0].isNull()) return Variant::null();
        return Variant(static_cast<int32_t>(text(a[0]).size()));
    });
    r.addFunction(QStringLiteral("Mid"), 2, 3, mid);
    r.addFunction(QStringLiteral("Left"), 2, 2, [](CallContext&, Args a) {
        if (a[0].isNull()) return Variant::null();
        int32_t n = wholeNumber(a[1]);
        if (n < 0) invalidCall();
        return Variant(text(a[0]).left(n));
    });
    r.addFunction(QStringLiteral("Right"), 2, 2, [](CallContext&, Args a) {
        if (a[0].isNull()) return Variant::null();
        int32_t n = wholeNumber(a[1]);
        if (n < 0) invalidCall();
        return Variant(text(a[0]).right(n));
    });
    r.addFunction(QStringLiteral("InStr"), 2, 4, inStr);
    r.addFunction(QStringLiteral("LCase"), 1, 1, [](CallContext&, Args a) {
        return a[0].isNull() ? Variant::null() : Variant(text(a[0]).toLower());
    });
    r.addFunction(QStringLiteral("UCase"), 1, 1, [](CallContext&, Args a) {
        return a[0].isNull() ? Variant::null() : Variant(text(a[0]).toUpper());
    });
    r.addFunction(QStringLiteral("Chr"), 1, 1, chr);
    r.addFunction(QStringLiteral("ChrW"), 1, 1, [](CallContext&, Args a) {
        int32_t code = wholeNumber(a[0]);
        if (code < -32768 || code > 0xFFFF) invalidCall();
        return Variant(QString(QChar(static_cast<char16_t>(code & 0xFFFF))));
    });
    r.addFunction(QStringLiteral("Asc"), 1, 1, asc);
    r.addFunction(QStringLiteral("AscW"), 1, 1, [](CallContext&, Args a) {
        QString s = text(a[0]);
        if (s.isEmpty()) invalidCall();
        return Variant(static_cast<int16_t>(s[0].unicode()));
    });

    r.addFunction(QStringLiteral("Array"), 0, -1, [](CallContext&, Args a) {
        return Variant(automation::SafeArray::fromVector(std::vector<Variant>(a.begin(), a.end())));
    });
    r.addFunction(QStringLiteral("UBound"), 1, 2,
                  [](CallContext&, Args a) { return bound(a, true); });
    r.addFunction(QStringLiteral("LBound"), 1, 2,
                  [](CallContext&, Args a) { return bound(a, false); });

    r.addFunction(QStringLiteral("TypeName"), 1, 1,
                  [](CallContext&, Args a) { return Variant(automation::typeName(a[0])); });
    r.addFunction(QStringLiteral("VarType"), 1, 1, [](CallContext&, Args a) {
        return Variant(static_cast<int16_t>(a[0].varType()));
    });
    r.addFunction(QStringLiteral("IsEmpty"), 1, 1,
                  [](CallContext&, Args a) { return Variant(a[0].isEmpty()); });
    r.addFunction(QStringLiteral("IsNull"), 1, 1,
                  [](CallContext&, Args a) { return Variant(a[0].isNull()); });
    r.addFunction(QStringLiteral("IsObject"), 1, 1,
                  [](CallContext&, Args a) { return Variant(a[0].isObject()); });
    r.addFunction(QStringLiteral("IsArray"), 1, 1,
                  [](CallContext&, Args a) { return Variant(a[0].isArray()); });
    r.addFunction(QStringLiteral("IsNumeric"), 1, 1,
                  [](CallContext&, Args a) { return Variant(isNumeric(a[0])); });

    r.addFunction(QStringLiteral("Err"), 0, 0,
                  [](CallContext& c, Args) { return Variant(c.err().weak_from_this().lock()); });
    r.addFunction(QStringLiteral("Timer"), 0, 0, [](CallContext& c, Args) {
        return Variant(static_cast<float>(c.secondsSinceMidnight()));
    });
    r.addFunction(QStringLiteral("MsgBox"), 1, 5, [](CallContext& c, Args a) {
        int buttons = given(a, 1) ? wholeNumber(a[1]) : 0;
        QString title = given(a, 2) ? text(a[2]) : QString();
        return Variant(static_cast<int16_t>(c.messageBox(text(a[0]), buttons, title)));
    });
    r.addFunction(QStringLiteral("InputBox"), 1, 7, [](CallContext& c, Args a) {
        QString title = given(a, 1) ? text(a[1]) : QString();
        QString def = given(a, 2) ? text(a[2]) : QString();
        auto answer = c.inputBox(text(a[0]), title, def);
        return answer ? Variant(*answer) : Variant(QString());
    });
    r.addFunction(QStringLiteral("CreateObject"), 1, 2,
                  [](CallContext& c, Args a) { return Variant(c.createObject(text(a[0]))); });
    r.addFunction(QStringLiteral("Eval"), 1, 1,
                  [](CallContext& c, Args a) { return c.eval(text(a[0])); });
    r.addFunction(QStringLiteral("Execute"), 1, 1, [](CallContext& c, Args a) {
        c.execute(text(a[0]));
        return Variant();
    });
    r.addFunction(QStringLiteral("ExecuteGlobal"), 1, 1, [](CallContext& c, Args a) {
        c.executeGlobal(text(a[0]));
        return Variant();
    });
    r.addFunction(QStringLiteral("GetRef"), 1, 1,
                  [](CallContext& c, Args a) { return Variant(c.procedureRef(text(a[0]))); });
}

}  // namespace script
