// The scenario's WScript object and its argument list.
#include "scenario_wscript.h"

#include <QFileInfo>
#include <cstdio>

#include "automation/conversions.h"
#include "automation/error.h"

namespace engine::scenario {

using automation::Args;
using automation::Error;
using automation::Variant;
namespace errc = automation::errc;

namespace {

// WScript.Arguments: Count, Length, Item(i) from 0 (the default member), For Each.
class ArgumentList : public automation::Object {
public:
    explicit ArgumentList(QStringList items) : items_(std::move(items)) {}

    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<ArgumentList>;
        // One lambda serves both Count and Length, so the two cannot disagree; the cast narrows
        // Qt's 64-bit size to the 32-bit integer scripts use.
        auto count = [](ArgumentList& l) { return Variant(int32_t(l.items_.size())); };
        // Built once, on the first call, and shared by every instance, so the lambdas capture
        // nothing and get the object as a parameter.
        static const automation::ClassInfo info(
            QStringLiteral("Arguments"),
            {M::method(
                 QStringLiteral("Item"),
                 [](ArgumentList& l, Args a) {
                     if (a.size() != 1) throw Error(errc::WrongNumberOfArguments);
                     const int i = automation::toLong(a[0]);
                     // With two arguments, Item(0) and Item(1) succeed; Item(2) and Item(-1) raise
                     // the script error. The test must come before the index, because QList does
                     // not report a bad one in release builds.
                     if (i < 0 || i >= l.items_.size()) throw Error(errc::SubscriptOutOfRange);
                     return Variant(l.items_[i]);
                 },
                 0, automation::CallKind::Method | automation::CallKind::Get, true),
             M::property(QStringLiteral("Count"), count),
             M::property(QStringLiteral("Length"), count)});
        return info;
    }

    // Each call starts a new walk at the first argument, so nested For Each loops do not disturb
    // each other.
    std::unique_ptr<automation::Enumerator> enumerate() override {
        struct Walk : automation::Enumerator {
            QStringList items;
            qsizetype i = 0;
            bool next(Variant& out) override {
                if (i >= items.size()) return false;
                out = Variant(items[i++]);
                return true;
            }
        };
        auto w = std::make_unique<Walk>();
        // The walk keeps its own list, so it stays valid even if the ArgumentList goes first.
        w->items = items_;
        return w;
    }

private:
    QStringList items_;
};

// Echo's text: the arguments' text forms joined by blanks, Null as "Null".
QString echoText(Args args) {
    QStringList parts;
    for (const Variant& a : args) {
        // An omitted argument adds no part, and so no extra blank either.
        if (a.isMissing()) continue;
        // An object is replaced by its value before the Null test, so one whose value is Null also
        // prints as "Null".
        const Variant v = a.isObject() ? automation::valueOf(a) : a;
        parts << (v.isNull() ? QStringLiteral("Null") : automation::toText(v));
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace

ScenarioWScript::ScenarioWScript(QString scenarioPath, QStringList arguments)
    : path_(std::move(scenarioPath)),
      arguments_(std::make_shared<ArgumentList>(std::move(arguments))) {}

const automation::ClassInfo& ScenarioWScript::classInfo() const {
    using M = automation::Members<ScenarioWScript>;
    static const automation::ClassInfo info(
        QStringLiteral("WScript"),
        {M::method(QStringLiteral("Echo"),
                   [](ScenarioWScript&, Args a) {
                       // Echo without arguments still writes an empty line. The text goes out as
                       // UTF-8 whatever the locale.
                       const QByteArray line = (echoText(a) + QLatin1Char('\n')).toUtf8();
                       std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
                       // Flushed per line, so a reader on a pipe sees it at once and in order.
                       std::fflush(stdout);
                       return Variant();
                   }),
         M::objectProperty(QStringLiteral("Arguments"),
                           [](ScenarioWScript& w) { return Variant(w.arguments_); }),
         M::method(QStringLiteral("Quit"),
                   [](ScenarioWScript&, Args a) -> Variant {
                       // No argument, or an omitted one, gives exit code 0. The lambda names its
                       // return type because it only throws.
                       throw QuitRequest{!a.empty() && !a[0].isMissing() ? automation::toLong(a[0])
                                                                         : 0};
                   }),
         M::property(QStringLiteral("ScriptName"),
                     [](ScenarioWScript& w) { return Variant(QFileInfo(w.path_).fileName()); }),
         M::property(QStringLiteral("ScriptFullName"), [](ScenarioWScript& w) {
             // A relative path is resolved against the current directory at the time of the call.
             return Variant(QFileInfo(w.path_).absoluteFilePath());
         })});
    return info;
}

}  // namespace engine::scenario
