// The WScript object and its helpers.
#include "wscript.h"

#include <QFileInfo>
#include <QThread>

#include "automation/conversions.h"
#include "automation/error.h"

namespace yscript {

using automation::Args;
using automation::Variant;

// Gives a script its console host objects. The classes a script can reach publish their members
// through static ClassInfo tables, whose lambdas receive the live object and the arguments of the
// call. WScript creates one argument list and two streams, over stdout and stderr, and hands out
// those same instances on every access. Echo and StdOut both end in ConsoleStream::write, so their
// output keeps the order of the calls. Quit leaves by an exception that main turns into the exit
// code.
WScript::WScript(QString scriptPath, QStringList arguments)
    : path_(std::move(scriptPath)),
      arguments_(std::make_shared<ArgumentList>(std::move(arguments))),
      stdOut_(std::make_shared<ConsoleStream>(stdout)),
      stdErr_(std::make_shared<ConsoleStream>(stderr)) {}

namespace {
// The running program, found through the kernel's link so that no QCoreApplication is needed.
QFileInfo hostProgram() {
    // canonicalFilePath follows the link to the real executable; without it FullName and Path
    // would name /proc/self.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}
}  // namespace

QString WScript::echoText(Args args) {
    QStringList parts;
    for (const Variant& a : args) {
        // A skipped argument adds no part and so no extra blank: "a", missing, "b" gives "a b".
        if (a.isMissing()) continue;
        // Objects are reduced to their value first, so the Null test below also covers an object
        // whose value is Null.
        Variant v = a.isObject() ? automation::valueOf(a) : a;
        parts << (v.isNull() ? QStringLiteral("Null") : automation::toText(v));
    }
    return parts.join(QLatin1Char(' '));
}

const automation::ClassInfo& WScript::classInfo() const {
    using M = automation::Members<WScript>;
    // Built on the first call and shared by all instances, so the lambdas must use the object
    // passed in and never capture one.
    static const automation::ClassInfo info(
        QStringLiteral("WScript"),
        {M::method(
             QStringLiteral("Echo"),
             [](WScript& w, Args a) {
                 // The cast relies on the constructor storing a ConsoleStream in stdOut_. With no
                 // arguments Echo still writes a line end.
                 static_cast<ConsoleStream&>(*w.stdOut_).write(echoText(a) + QLatin1Char('\n'));
                 return Variant();
             }),
         M::objectProperty(QStringLiteral("Arguments"),
                           [](WScript& w) { return Variant(w.arguments_); }),
         M::method(QStringLiteral("Quit"),
                   [](WScript&, Args a) -> Variant {
                       // An absent or missing code means 0. The conversion comes before the throw,
                       // so if it raises an error, that error is reported instead of quitting.
                       int code = !a.empty() && !a[0].isMissing() ? automation::toLong(a[0]) : 0;
                       std::fflush(stdout);
                       // Unwinding lets main destroy its engine in the normal way, which calling
                       // exit here would skip.
                       throw QuitRequest{code};
                   }),
         M::method(QStringLiteral("Sleep"),
                   [](WScript&, Args a) {
                       if (a.empty())
                           throw automation::Error(automation::errc::WrongNumberOfArguments);
                       // msleep takes an unsigned count, so a negative value must become 0 or it
                       // would turn into a huge wait.
                       QThread::msleep(std::max(0, automation::toLong(a[0])));
                       return Variant();
                   }),
         M::property(QStringLiteral("ScriptName"),
                     [](WScript& w) { return Variant(QFileInfo(w.path_).fileName()); }),
         M::property(QStringLiteral("ScriptFullName"),
                     [](WScript& w) { return Variant(QFileInfo(w.path_).absoluteFilePath()); }),
         M::property(
             QStringLiteral("Name"), [](WScript&) { return Variant(QStringLiteral("yscript")); },
             {}, true),
         // The host program itself, as scripts locate their helpers next to it.
         M::property(QStringLiteral("FullName"),
                     [](WScript&) { return Variant(hostProgram().absoluteFilePath()); }),
         M::property(QStringLiteral("Path"),
                     [](WScript&) { return Variant(hostProgram().absolutePath()); }),
         M::objectProperty(QStringLiteral("StdOut"), [](WScript& w) { return Variant(w.stdOut_); }),
         M::objectProperty(QStringLiteral("StdErr"),
                           [](WScript& w) { return Variant(w.stdErr_); })});
    return info;
}

void ConsoleStream::write(const QString& text) {
    QByteArray bytes = text.toUtf8();
    // The explicit length also writes text that holds a null character, where fputs would stop.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file_);
    // Flushing on each write shows output at once on a pipe and keeps stdout and stderr text in
    // call order.
    std::fflush(file_);
}

const automation::ClassInfo& ConsoleStream::classInfo() const {
    using M = automation::Members<ConsoleStream>;
    static const automation::ClassInfo info(
        QStringLiteral("TextStream"),
        {M::method(QStringLiteral("Write"),
                   [](ConsoleStream& s, Args a) {
                       if (a.empty())
                           throw automation::Error(automation::errc::WrongNumberOfArguments);
                       s.write(automation::toText(a[0]));
                       return Variant();
                   }),
         M::method(QStringLiteral("WriteLine"),
                   [](ConsoleStream& s, Args a) {
                       // Text and line end go out in one write; without an argument only the line
                       // end does.
                       s.write((a.empty() ? QString() : automation::toText(a[0])) +
                               QLatin1Char('\n'));
                       return Variant();
                   }),
         M::method(QStringLiteral("WriteBlankLines"), [](ConsoleStream& s, Args a) {
             if (a.empty()) throw automation::Error(automation::errc::WrongNumberOfArguments);
             // A count of 3 gives three line ends; a negative one becomes 0 and writes nothing.
             s.write(QString(std::max(0, automation::toLong(a[0])), QLatin1Char('\n')));
             return Variant();
         })});
    return info;
}

namespace {
// Holds its own list and position, so nested loops over the same arguments don't disturb each
// other.
class ListEnumerator : public automation::Enumerator {
public:
    explicit ListEnumerator(QStringList items) : items_(std::move(items)) {}
    bool next(Variant& out) override {
        // At the end, out stays untouched and the position stays put, so further calls also return
        // false.
        if (i_ >= items_.size()) return false;
        out = Variant(items_[i_++]);
        return true;
    }

private:
    QStringList items_;
    qsizetype i_ = 0;
};
}  // namespace

const automation::ClassInfo& ArgumentList::classInfo() const {
    using M = automation::Members<ArgumentList>;
    static const automation::ClassInfo info(
        QStringLiteral("Arguments"),
        {M::method(
             QStringLiteral("Item"),
             [](ArgumentList& l, Args a) {
                 if (a.size() != 1)
                     throw automation::Error(automation::errc::WrongNumberOfArguments);
                 int i = automation::toLong(a[0]);
                 // Indexes start at 0: with two arguments, 0 and 1 are valid, while -1 and 2 raise
                 // the error before the list is accessed.
                 if (i < 0 || i >= l.items_.size())
                     throw automation::Error(automation::errc::SubscriptOutOfRange);
                 return Variant(l.items_[i]);
             },
             0, automation::CallKind::Method | automation::CallKind::Get, true),
         M::property(
             QStringLiteral("Count"),
             [](ArgumentList& l) { return Variant(static_cast<int32_t>(l.items_.size())); }),
         M::property(QStringLiteral("Length"), [](ArgumentList& l) {
             return Variant(static_cast<int32_t>(l.items_.size()));
         })});
    return info;
}

std::unique_ptr<automation::Enumerator> ArgumentList::enumerate() {
    return std::make_unique<ListEnumerator>(items_);
}

}  // namespace yscript
