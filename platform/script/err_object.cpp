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
QString textArg(Args a, size_t i) {
    return i < a.size() && !a[i].isMissing() ? automation::toText(a[i]) : QString();
}
}  // namespace

const automation::ClassInfo& ErrObject::classInfo() const {
    using M = automation::Members<ErrObject>;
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
             if (a.empty() || a[0].isMissing())
                 throw automation::Error(automation::errc::WrongNumberOfArguments);
             int ctx = a.size() > 4 && !a[4].isMissing() ? automation::toLong(a[4]) : 0;
             e.raise(automation::toLong(a[0]), textArg(a, 1), textArg(a, 2), textArg(a, 3), ctx);
         })});
    return info;
}

void ErrObject::set(const automation::Error& e) {
    number_ = e.number();
    description_ = e.description();
    source_ = e.source();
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

void ErrObject::raise(int number, const QString& source, const QString& description,
                      const QString& helpFile, int helpContext) {
    if (number == 0) throw automation::Error(automation::errc::InvalidProcedureCall);
    QString text = description;
    if (text.isEmpty()) text = automation::Error::standardText(number);
    if (text.isEmpty()) text = compileErrorText(number);
    if (text.isEmpty()) text = QStringLiteral("Unknown runtime error");
    helpFile_ = helpFile;
    helpContext_ = helpContext;
    throw ScriptError(number, text, source.isEmpty() ? runtimeErrorSource() : source);
}

}  // namespace script
