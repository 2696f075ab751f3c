// The Err object's members: Number (the default), Description, Source, HelpFile,
// HelpContext, Clear and Raise.
#include "err_object.h"

#include "automation/conversions.h"
#include "automation/error.h"
#include "script_error.h"

namespace script {

using automation::Args;
using automation::Variant;

namespace {

// Returns nullopt both when the call passed too few arguments and when the script skipped one
// between commas, so raise can tell "not given" from an empty string. For Err.Raise 5, , "x",
// index 1 is missing and gives nullopt, index 2 gives "x", and index 3 is past the end and gives
// nullopt.
std::optional<QString> textArg(Args a, size_t i) {
    if (i >= a.size() || a[i].isMissing()) return std::nullopt;
    return automation::toText(a[i]);
}

// Win32 error codes (the low word of 0x8007....) and the runtime errors of the same meaning.
struct Translation {
    // In kWin32 this is just the low word, in kHresults the whole 32-bit value, so a row can't be
    // moved from one table to the other unchanged.
    uint32_t code;
    int number;
};
// Searched from top to bottom by numberOfHresult. No code appears twice, so the order of the rows
// doesn't affect the result.
constexpr Translation kWin32[] = {
    {2, automation::errc::FileNotFound},           // ERROR_FILE_NOT_FOUND
    {3, automation::errc::PathNotFound},           // ERROR_PATH_NOT_FOUND
    {4, 67},                                       // ERROR_TOO_MANY_OPEN_FILES: too many files
    {5, automation::errc::PermissionDenied},       // ERROR_ACCESS_DENIED
    {8, automation::errc::OutOfMemory},            // ERROR_NOT_ENOUGH_MEMORY
    {14, automation::errc::OutOfMemory},           // ERROR_OUTOFMEMORY (E_OUTOFMEMORY)
    {15, 68},                                      // ERROR_INVALID_DRIVE: device unavailable
    {17, 74},                                      // ERROR_NOT_SAME_DEVICE: rename across drives
    {19, automation::errc::PermissionDenied},      // ERROR_WRITE_PROTECT
    {21, 71},                                      // ERROR_NOT_READY: disk not ready
    {32, automation::errc::PermissionDenied},      // ERROR_SHARING_VIOLATION
    {33, automation::errc::PermissionDenied},      // ERROR_LOCK_VIOLATION
    {38, automation::errc::InputPastEnd},          // ERROR_HANDLE_EOF
    {39, automation::errc::DiskFull},              // ERROR_HANDLE_DISK_FULL
    {80, automation::errc::FileAlreadyExists},     // ERROR_FILE_EXISTS
    {87, automation::errc::InvalidProcedureCall},  // ERROR_INVALID_PARAMETER (E_INVALIDARG)
    {112, automation::errc::DiskFull},             // ERROR_DISK_FULL
    {123, automation::errc::BadFileName},          // ERROR_INVALID_NAME
    {183, automation::errc::FileAlreadyExists},    // ERROR_ALREADY_EXISTS
};
// Whole HRESULTs of the COM and dispatch facilities.
constexpr Translation kHresults[] = {
    {0x80004001u, 445},                                            // E_NOTIMPL
    {0x80004002u, automation::errc::NoAutomationSupport},          // E_NOINTERFACE
    {0x80020003u, automation::errc::NotSupported},                 // DISP_E_MEMBERNOTFOUND
    {0x80020004u, 448},                                            // DISP_E_PARAMNOTFOUND
    {0x80020005u, automation::errc::TypeMismatch},                 // DISP_E_TYPEMISMATCH
    {0x80020006u, automation::errc::NotSupported},                 // DISP_E_UNKNOWNNAME
    {0x80020007u, 446},                                            // DISP_E_NONAMEDARGS
    {0x80020008u, automation::errc::VariableUsesUnsupportedType},  // DISP_E_BADVARTYPE
    {0x8002000Au, automation::errc::Overflow},                     // DISP_E_OVERFLOW
    {0x8002000Bu, automation::errc::SubscriptOutOfRange},          // DISP_E_BADINDEX
    {0x8002000Cu, 447},                                            // DISP_E_UNKNOWNLCID
    {0x8002000Du, automation::errc::ArrayFixedOrLocked},           // DISP_E_ARRAYISLOCKED
    {0x8002000Eu, automation::errc::WrongNumberOfArguments},       // DISP_E_BADPARAMCOUNT
    {0x8002000Fu, 449},                                            // DISP_E_PARAMNOTOPTIONAL
    {0x80020011u, automation::errc::NotACollection},               // DISP_E_NOTACOLLECTION
    {0x80020012u, automation::errc::DivisionByZero},               // DISP_E_DIVBYZERO
    {0x80040154u, automation::errc::CannotCreateObject},           // REGDB_E_CLASSNOTREG
    {0x800401E3u, automation::errc::CannotCreateObject},           // MK_E_UNAVAILABLE
    {0x800401F3u, automation::errc::CannotCreateObject},           // CO_E_CLASSSTRING
};

}  // namespace

// Maps an HRESULT to a runtime error number and returns anything it doesn't recognise unchanged.
// Ordinary positive numbers such as 13 pass straight through, since every pattern tested here has
// the top bit set.
int ErrObject::numberOfHresult(int number) {
    // Unsigned, so that the masks and the table codes compare by bit pattern; as an int, an
    // HRESULT such as 0x80070005 is negative (-2147024891).
    const uint32_t h = static_cast<uint32_t>(number);
    // This range carries the runtime error number itself in its low word: 0x800A000D (-2146828275)
    // gives 13.
    if ((h & 0xFFFF0000u) == 0x800A0000u) return int(h & 0xFFFFu);
    if ((h & 0xFFFF0000u) == 0x80070000u) {
        for (const Translation& t : kWin32)
            if (t.code == (h & 0xFFFFu)) return t.number;
        // An unlisted Win32 code keeps its full HRESULT rather than its bare low word, which would
        // read as an unrelated runtime error.
        return number;
    }
    for (const Translation& t : kHresults)
        if (t.code == h) return t.number;
    return number;
}

const automation::ClassInfo& ErrObject::classInfo() const {
    using M = automation::Members<ErrObject>;
    // Built on the first call and shared by every ErrObject, so the lambdas must take the object
    // as a parameter and capture nothing. Assigning to Number stores the converted value as it is;
    // the range check and HRESULT translation apply only to Raise.
    static const automation::ClassInfo info(
        QStringLiteral("ErrObject"),
        {M::property(
             QStringLiteral("Number"), [](ErrObject& e) { return Variant(int32_t(e.number_)); },
             [](ErrObject& e, const Variant& v) { e.number_ = automation::toLong(v); }, true),
         M::property(
             QStringLiteral("Description"), [](ErrObject& e) { return Variant(e.description_); },
             [](ErrObject& e, const Variant& v) { e.description_ = automation::toText(v); }),
         M::property(
             QStringLiteral("Source"), [](ErrObject& e) { return Variant(e.source_); },
             [](ErrObject& e, const Variant& v) { e.source_ = automation::toText(v); }),
         M::property(
             QStringLiteral("HelpFile"), [](ErrObject& e) { return Variant(e.helpFile_); },
             [](ErrObject& e, const Variant& v) { e.helpFile_ = automation::toText(v); }),
         M::property(
             QStringLiteral("HelpContext"),
             [](ErrObject& e) { return Variant(int32_t(e.helpContext_)); },
             [](ErrObject& e, const Variant& v) { e.helpContext_ = automation::toLong(v); }),
         M::method(QStringLiteral("Clear"),
                   [](ErrObject& e, Args) {
                       e.clear();
                       return Variant();
                   }),
         M::method(QStringLiteral("Raise"), [](ErrObject& e, Args a) -> Variant {
             // Only the number is required; the other arguments fall back to values chosen in
             // raise.
             if (a.empty() || a[0].isMissing())
                 throw automation::Error(automation::errc::WrongNumberOfArguments);
             std::optional<int> ctx;
             // The help context is the fifth argument. When it is left out, ctx stays unset and
             // raise keeps the current value, which a default of 0 would overwrite.
             if (a.size() > 4 && !a[4].isMissing()) ctx = automation::toLong(a[4]);
             // Arguments 1 to 3 are source, description and help file, in that order. This call
             // ends in an exception on every path, so the lambda has no return statement and needs
             // its result type spelled out.
             e.raise(automation::toLong(a[0]), textArg(a, 1), textArg(a, 2), textArg(a, 3), ctx);
         })});
    return info;
}

// Records an error in the object. An error equal to the one already held keeps its help file and
// context, which the Error passed in isn't asked for; this is how values stored by raise survive
// when its own exception is recorded here.
void ErrObject::set(const automation::Error& e) {
    // Must be worked out before the assignments below, after which the comparison would always be
    // true.
    const bool same =
        e.number() == number_ && e.description() == description_ && e.source() == source_;
    number_ = e.number();
    description_ = e.description();
    source_ = e.source();
    if (same) return;
    // A different error must not inherit the help file and context of the previous one.
    helpFile_.clear();
    helpContext_ = 0;
}

void ErrObject::clear() {
    number_ = 0;
    description_.clear();
    source_.clear();
    helpFile_.clear();
    helpContext_ = 0;
}

// Fills the object and then throws the error. The range check comes first, so a rejected number
// such as 0 or 65536 leaves all fields as they were.
void ErrObject::raise(int number, const std::optional<QString>& source,
                      const std::optional<QString>& description,
                      const std::optional<QString>& helpFile,
                      const std::optional<int>& helpContext) {
    // The script's own errors are 1..65535; a negative number is an HRESULT.
    if (number == 0 || number > 0xFFFF)
        throw automation::Error(automation::errc::InvalidProcedureCall);
    // Translated before the text lookups, so 0x80070005 gets the standard text of
    // PermissionDenied, not of the raw HRESULT.
    number = numberOfHresult(number);
    // An omitted description reuses the one already in the object, so text set through
    // Err.Description beforehand is kept. An explicitly empty one skips that and goes on to the
    // fallbacks below.
    QString text = description ? *description : description_;
    if (text.isEmpty()) text = automation::Error::standardText(number);
    if (text.isEmpty()) text = compileErrorText(number);
    if (text.isEmpty()) text = QStringLiteral("Unknown runtime error");
    // Same rule as for the description: the argument, then the current source, then the runtime's
    // own name if the result is empty.
    QString from = source ? *source : source_;
    if (from.isEmpty()) from = runtimeErrorSource();
    // Unlike the texts above, a given empty help file is stored as empty; only an omitted one
    // leaves the old value.
    if (helpFile) helpFile_ = *helpFile;
    if (helpContext) helpContext_ = *helpContext;
    // Stored before the throw with exactly the values the exception carries, so that set sees the
    // same error and leaves the help fields alone.
    number_ = number;
    description_ = text;
    source_ = from;
    throw ScriptError(number, text, from);
}

}  // namespace script
