// libFuzzer target for the runtime function library: any function called with any arguments,
// through a real script engine. The input chooses the function (byte 0), the number of
// arguments (byte 1, which may be wrong on purpose) and, for each argument, its kind and the
// bytes of its value: every subtype (NaN and infinite doubles, dates out of range, Decimals of
// any scale), arrays of one and two dimensions, objects, Nothing, and arguments left out. A
// wrapper procedure passes them on, so the call goes through the interpreter as a script's
// would. Any automation::Error is an answer; a crash, a hang, another exception or a
// sanitizer report is a finding.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <vector>

#include "automation/error.h"
#include "automation/variant.h"
#include "script/engine.h"
#include "script/runtime.h"

using automation::Variant;

namespace {

const char* const kFunctions[] = {
    "CBool",
    "CByte",
    "CCur",
    "CDate",
    "CDbl",
    "CInt",
    "CLng",
    "CSng",
    "CStr",
    "Int",
    "Fix",
    "Round",
    "Abs",
    "Sgn",
    "Hex",
    "Oct",
    "Asc",
    "AscB",
    "AscW",
    "Chr",
    "ChrB",
    "ChrW",
    "IsArray",
    "IsDate",
    "IsEmpty",
    "IsNull",
    "IsNumeric",
    "IsObject",
    "TypeName",
    "VarType",
    "Array",
    "LBound",
    "UBound",
    "Len",
    "LenB",
    "Left",
    "Right",
    "Mid",
    "LeftB",
    "RightB",
    "MidB",
    "InStr",
    "InStrRev",
    "Replace",
    "Trim",
    "LTrim",
    "RTrim",
    "UCase",
    "LCase",
    "Space",
    "String",
    "StrReverse",
    "StrComp",
    "Split",
    "Join",
    "Filter",
    "Escape",
    "Unescape",
    "FormatNumber",
    "FormatCurrency",
    "FormatPercent",
    "FormatDateTime",
    "Format",
    "Now",
    "Date",
    "Time",
    "Timer",
    "DateSerial",
    "TimeSerial",
    "DateValue",
    "TimeValue",
    "DateAdd",
    "DateDiff",
    "DatePart",
    "Year",
    "Month",
    "Day",
    "Hour",
    "Minute",
    "Second",
    "Weekday",
    "WeekdayName",
    "MonthName",
    "Atn",
    "Cos",
    "Sin",
    "Tan",
    "Exp",
    "Log",
    "Sqr",
    "Rnd",
    "Randomize",
    "RGB",
    "ScriptEngine",
    "ScriptEngineMajorVersion",
    "MsgBox",
    "InputBox",
};
constexpr size_t kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

// Texts that steer the functions into their interesting branches.
const char16_t* const kTexts[] = {
    u"",       u" ",       u"abc",   u"2004/02/29",   u"2004/02/30 25:00", u"12:30:45",
    u"&HFFFF", u"&O777",   u"1e308", u"-1",           u"1,234.5",          u"yyyy",
    u"m",      u"ww",      u"q",     u"#,##0.00;(0)", u"ｱあ①～",           u"%u3042%4",
    u"\xD800", u"午後1時",
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    template <class T>
    T raw() {
        T v{};
        const size_t n = std::min(sizeof v, size_ - pos_);
        std::memcpy(&v, data_ + pos_, n);
        pos_ += n;
        return v;
    }
    QString text() {
        const size_t n = std::min<size_t>(byte(), size_ - pos_);
        QString s = QString::fromUtf8(reinterpret_cast<const char*>(data_ + pos_), qsizetype(n));
        pos_ += n;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

Variant scalar(Reader& in, int kind) {
    switch (kind) {
        case 0:
            return Variant();
        case 1:
            return Variant::null();
        case 2:
            return Variant(in.raw<int16_t>());
        case 3:
            return Variant(in.raw<int32_t>());
        case 4:
            return Variant(in.raw<double>());
        case 5:
            return Variant(in.raw<float>());
        case 6:
            return Variant(automation::Currency::fromRaw(in.raw<int64_t>()));
        case 7:
            return Variant::date(in.raw<double>());
        case 8:
            return Variant(in.text());
        case 9:
            return Variant(bool(in.byte() & 1));
        case 10:
            return Variant(in.byte());
        case 11: {
            const uint32_t hi = in.raw<uint32_t>(), mid = in.raw<uint32_t>(),
                           lo = in.raw<uint32_t>();
            const uint8_t flags = in.byte();
            return Variant(automation::Decimal(hi, mid, lo, flags % 29, flags & 0x80));
        }
        case 12:
            return Variant::error(in.raw<int32_t>());
        case 13:
            return Variant::nothing();
        default:
            return Variant(
                QString::fromUtf16(kTexts[in.byte() % (sizeof kTexts / sizeof kTexts[0])]));
    }
}

Variant argument(Reader& in, script::Engine& engine, int kind) {
    switch (kind) {
        case 15: {
            std::vector<Variant> items(in.byte() % 5);
            for (Variant& item : items) item = scalar(in, in.byte() % 15);
            return Variant(automation::SafeArray::fromVector(std::move(items)));
        }
        case 16: {
            auto array = std::make_shared<automation::SafeArray>(
                std::vector<automation::SafeArray::Bound>{{int32_t(int8_t(in.byte())), 2}, {1, 2}});
            for (Variant& item : array->data()) item = scalar(in, in.byte() % 15);
            return Variant(automation::ArrayRef(array));
        }
        case 17:
            return engine.eval(u"CreateObject(\"Scripting.Dictionary\")");
        default:
            return scalar(in, kind);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in(data, size);
    const QString function = QString::fromLatin1(kFunctions[in.byte() % kFunctionCount]);
    const int count = in.byte() % 8;

    // A small stack: one short call needs little, and an engine per input stays cheap.
    script::Engine engine(script::Runtime::standard(), 4096);
    engine.setTimeout(2000);
    engine.setStepLimit(10000);
    engine.setLimits(size_t(1) << 16, qsizetype(1) << 20);
    script::HostHooks hooks;
    hooks.messageBox = [](const QString&, int, const QString&) { return 1; };
    hooks.inputBox = [](const QString&, const QString&, const QString& d) {
        return std::optional<QString>(d);
    };
    engine.setHooks(hooks);

    // Function T(a0, a1, ...) : T = F(a0, , a2 ...) : End Function, where a kind of 18 or more
    // leaves its argument out of the call.
    std::vector<Variant> args;
    QStringList params, passed;
    for (int i = 0; i < count; ++i) {
        const int kind = in.byte() % 20;
        params << QStringLiteral("a%1").arg(i);
        passed << (kind >= 18 ? QString() : QStringLiteral("a%1").arg(i));
        try {
            args.push_back(kind >= 18 ? Variant() : argument(in, engine, kind));
        } catch (const automation::Error&) {
            return 0;
        }
    }
    const QString call = count == 0 ? function : function + u'(' + passed.join(u", ") + u')';
    const QString code =
        QStringLiteral("Function T(%1)\nT = %2\nEnd Function\n").arg(params.join(u", "), call);
    try {
        engine.addCode(code);
        engine.run(u"T", args);
    } catch (const automation::Error&) {
        // An error is an answer.
    }
    return 0;
}
