// Commands with bound parameters, the Parameters collection and the Parameter object.
#include "adodb_command.h"

#include "adodb_errors.h"
#include "adodb_recordset.h"
#include "automation/conversions.h"
#include "automation/error.h"
#include "script/member_args.h"

namespace script {

using automation::Args;
using automation::CallKind;
using automation::ObjectRef;
using automation::Variant;
using namespace adodb;

namespace {

// Lets scripts build a command, fill its parameters and execute it. CreateParameter only makes a
// Parameter; the script must Append it to the command's Parameters collection, whose order is the
// order of binding. Execute passes through run(), which turns the collection and an optional array
// of values into binds and hands them with the statement to the connection, and the result comes
// back as a recordset object. The collection holds shared references, so a Parameter changed after
// Append affects the next run. Each classInfo() builds its member table once, on first use, and
// all objects of the class share it.
const QString kSource = QStringLiteral("ADODB.Command");

// Walks its own copy of the list of references, so an Append or Delete inside a script's loop
// neither disturbs the position nor changes which parameters are visited. The references also keep
// a deleted parameter alive until the walk is over.
class ParameterEnumerator : public automation::Enumerator {
public:
    explicit ParameterEnumerator(std::vector<std::shared_ptr<AdodbParameter>> items)
        : items_(std::move(items)) {}
    bool next(Variant& out) override {
        // At the end out is left untouched; the return value alone tells the caller to stop.
        if (next_ >= items_.size()) return false;
        out = Variant(ObjectRef(items_[next_++]));
        return true;
    }

private:
    std::vector<std::shared_ptr<AdodbParameter>> items_;
    size_t next_ = 0;
};

}  // namespace

// ---- Parameter ------------------------------------------------------------------------

const automation::ClassInfo& AdodbParameter::classInfo() const {
    using M = automation::Members<AdodbParameter>;
    using P = AdodbParameter;
    static const automation::ClassInfo info = [] {
        // Makes a read and write property from a pointer to an int member. The accessors capture
        // that pointer by value because they outlive this helper, living on in the static table.
        auto named = [](const char* name, int P::*field) {
            return M::property(
                QString::fromLatin1(name), [field](P& p) { return Variant(int32_t(p.*field)); },
                [field](P& p, const Variant& v) { p.*field = automation::toLong(v); });
        };
        return automation::ClassInfo(
            QStringLiteral("Parameter"),
            {named("Direction", &P::direction),
             M::property(
                 QStringLiteral("Name"), [](P& p) { return Variant(p.name); },
                 [](P& p, const Variant& v) { p.name = automation::toText(v); }),
             named("NumericScale", &P::numericScale), named("Precision", &P::precision),
             named("Size", &P::size), named("Type", &P::type),
             M::property(
                 QStringLiteral("Value"), [](P& p) { return p.value; },
                 [](P& p, const Variant& v) {
                     // An object is replaced by what valueOf gives for it at the time of
                     // assignment, so later changes to which value the object yields do not reach
                     // the parameter. CreateParameter treats its Value argument the same way.
                     p.value = v.isObject() ? automation::valueOf(v) : v;
                 },
                 true)});
    }();
    return info;
}

// ---- Parameters -----------------------------------------------------------------------

size_t AdodbParameters::indexOf(const Variant& indexOrName) const {
    // An object used as a key is first reduced to its value, which then decides between lookup by
    // name and by position.
    const Variant key = indexOrName.isObject() ? automation::valueOf(indexOrName) : indexOrName;
    // A string is matched as a name even if it looks like a number: "0" searches for a parameter
    // called 0, not for the first one. Case is ignored, and among equal names the first wins,
    // since append() does not refuse duplicate names.
    if (key.isString()) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i]->name.compare(key.stringValue(), Qt::CaseInsensitive) == 0) return i;
        raise(err::ItemNotFound, kSource, QStringLiteral("(%1)").arg(key.stringValue()));
    }
    const int32_t i = automation::toLong(key);
    // Positions count from 0. With two parameters 0 and 1 are valid, while -1 and 2 raise
    // ItemNotFound; testing the sign first keeps a negative number from becoming a huge size_t.
    if (i < 0 || i >= int32_t(items_.size()))
        raise(err::ItemNotFound, kSource, QStringLiteral("(%1)").arg(i));
    return size_t(i);
}

void AdodbParameters::append(const Variant& parameter) {
    // The cast yields null for an object of another class and for Nothing, so these end in the
    // same error as a value that is no object.
    auto p = parameter.isObject()
                 ? std::dynamic_pointer_cast<AdodbParameter>(parameter.objectValue())
                 : nullptr;
    if (!p) raise(err::BadArgument, kSource, QStringLiteral("Append takes a Parameter."));
    // Compares identity, not names: the same Parameter object cannot be in the list twice, but two
    // separate objects with equal names can.
    for (const auto& q : items_)
        if (q == p)
            raise(err::BadArgument, kSource, QStringLiteral("The parameter is already appended."));
    items_.push_back(std::move(p));
}

std::shared_ptr<AdodbParameter> AdodbParameters::item(const Variant& indexOrName) const {
    return items_[indexOf(indexOrName)];
}

void AdodbParameters::remove(const Variant& indexOrName) {
    // indexOf() raises for an unknown key before anything is erased. Later parameters move down
    // one position, which also shifts their place in the binding order.
    items_.erase(items_.begin() + qsizetype(indexOf(indexOrName)));
}

std::unique_ptr<automation::Enumerator> AdodbParameters::enumerate() {
    return std::make_unique<ParameterEnumerator>(items_);
}

const automation::ClassInfo& AdodbParameters::classInfo() const {
    using M = automation::Members<AdodbParameters>;
    using P = AdodbParameters;
    static const automation::ClassInfo info(
        QStringLiteral("Parameters"),
        {M::method(QStringLiteral("Append"),
                   [](P& p, Args a) {
                       rt::checkArgs(a, 1, 1);
                       p.append(a[0]);
                       return Variant();
                   }),
         M::property(QStringLiteral("Count"), [](P& p) { return Variant(int32_t(p.count())); }),
         M::method(QStringLiteral("Delete"),
                   [](P& p, Args a) {
                       rt::checkArgs(a, 1, 1);
                       p.remove(a[0]);
                       return Variant();
                   }),
         M::method(
             QStringLiteral("Item"),
             [](P& p, Args a) {
                 rt::checkArgs(a, 1, 1);
                 // Hands out the stored Parameter itself, not a copy, so setting its Value through
                 // the result changes what the next Execute binds.
                 return Variant(ObjectRef(p.item(a[0])));
             },
             0, uint8_t(CallKind::Method) | CallKind::Get, true)});
    return info;
}

// ---- Command --------------------------------------------------------------------------

AdodbCommand::AdodbCommand() : parameters_(std::make_shared<AdodbParameters>()) {}

// Collects one bind per parameter in collection order, then lays the given values over them by
// position. The overlay changes only the local binds, so the Parameter objects keep their own
// values for the next run.
ResultSet AdodbCommand::run(const Variant* values) {
    auto c = openConnection();
    std::vector<Bind> binds;
    for (const auto& p : parameters_->items()) {
        // Checked for every parameter before the statement runs, and also when the values argument
        // would replace this parameter's value. Unknown is let through as an input.
        if (p->direction != AdodbParameter::Input && p->direction != AdodbParameter::Unknown)
            raise(err::BadArgument, kSource,
                  QStringLiteral("The parameter \"%1\" is not an input; only input parameters "
                                 "are supported.")
                      .arg(p->name));
        binds.push_back({p->value, p->type});
    }
    // A null pointer, a missing argument and Empty all mean that no values were given, and the
    // parameters' own values are used.
    if (values && !values->isMissing() && !values->isEmpty()) {
        // The null test on the array reference must come before dimensions() is called on it.
        if (!values->isArray() || !values->arrayValue() || values->arrayValue()->dimensions() != 1)
            raise(err::BadArgument, kSource, QStringLiteral("The parameter values are an array."));
        const auto& given = values->arrayValue()->data();
        // With two parameters and three values, the first two replace the parameters' values but
        // keep their types, and the third is added with type Empty. With only one value, the
        // second parameter keeps its own. Positions are counted from the array's first element,
        // whatever its lower bound.
        for (size_t i = 0; i < given.size(); ++i) {
            if (i < binds.size())
                binds[i].value = given[i];
            else
                binds.push_back({given[i], adtype::Empty});
        }
    }
    return c->run(statementFor(commandText, commandType), &binds);
}

const automation::ClassInfo& AdodbCommand::classInfo() const {
    using M = automation::Members<AdodbCommand>;
    using C = AdodbCommand;
    static const automation::ClassInfo info(
        QStringLiteral("Command"),
        {M::raw(QStringLiteral("ActiveConnection"), CallKind::Get | CallKind::Let | CallKind::Set,
                [](C& c, CallKind k, Args a) -> Variant {
                    if (k == CallKind::Get) {
                        rt::checkArgs(a, 0, 0);
                        // Without a connection the script gets the object Nothing, which it can
                        // test with Is, rather than an Empty value.
                        return c.connection_ ? Variant(c.connection_) : Variant::nothing();
                    }
                    rt::checkArgs(a, 1, 1);
                    // Let and Set both arrive here and are handled alike; the value being assigned
                    // is the last argument.
                    c.setActiveConnection(a.back());
                    return {};
                }),
         M::property(
             QStringLiteral("CommandText"), [](C& c) { return Variant(c.commandText); },
             [](C& c, const Variant& v) { c.commandText = automation::toText(v); }, true),
         M::property(
             QStringLiteral("CommandTimeout"),
             [](C& c) { return Variant(int32_t(c.commandTimeout)); },
             [](C& c, const Variant& v) {
                 const int32_t n = automation::toLong(v);
                 // Tested before the assignment, so a refused number leaves the previous time-out
                 // in place. Zero is accepted.
                 if (n < 0)
                     raise(err::BadArgument, kSource,
                           QStringLiteral("A time-out is not negative."));
                 c.commandTimeout = n;
             }),
         M::property(
             QStringLiteral("CommandType"), [](C& c) { return Variant(int32_t(c.commandType)); },
             [](C& c, const Variant& v) { c.commandType = automation::toLong(v); }),
         // CreateParameter([Name], [Type], [Direction], [Size], [Value]).
         M::method(QStringLiteral("CreateParameter"),
                   [](C&, Args a) {
                       rt::checkArgs(a, 0, 5);
                       // The new object belongs to no collection yet; the command is not even
                       // looked at. Omitted arguments give an empty name, type Empty, direction
                       // Input and size 0.
                       auto p = std::make_shared<AdodbParameter>();
                       p->name = rt::text(a, 0, QString());
                       p->type = rt::longValue(a, 1, adtype::Empty);
                       p->direction = rt::longValue(a, 2, AdodbParameter::Input);
                       p->size = rt::longValue(a, 3, 0);
                       // An omitted Value leaves the member as the new Parameter was constructed
                       // with it.
                       if (rt::given(a, 4))
                           p->value = a[4].isObject() ? automation::valueOf(a[4]) : a[4];
                       return Variant(ObjectRef(p));
                   }),
         // Execute([RecordsAffected], [Parameters], [Options]).
         M::method(
             QStringLiteral("Execute"),
             [](C& c, Args a) {
                 rt::checkArgs(a, 0, 3);
                 // Points into the caller's arguments instead of copying the array; it is used
                 // only during run(), before a[0] is written.
                 const Variant* values = rt::given(a, 1) ? &a[1] : nullptr;
                 ResultSet r = c.run(values);
                 // Written only after run() has returned, so an error leaves the caller's variable
                 // as it was. The count must also be read before r is moved into the recordset
                 // below.
                 if (a.size() > 0 && !a[0].isMissing()) a[0] = Variant(int32_t(r.rowsAffected));
                 auto rs = std::make_shared<AdodbRecordset>();
                 // A statement without rows still returns a recordset object, but one on which
                 // openOn() was not called.
                 if (r.hasRows)
                     rs->openOn(std::move(r), c.connection_, c.commandText,
                                AdodbRecordset::ForwardOnly);
                 return Variant(ObjectRef(rs));
             },
             0b1),
         rt::indexableProperty<C>(QStringLiteral("Parameters"),
                                  [](C& c) { return Variant(ObjectRef(c.parameters_)); }),
         M::property(
             QStringLiteral("Prepared"), [](C& c) { return Variant(c.prepared); },
             [](C& c, const Variant& v) { c.prepared = automation::toBool(v); })});
    return info;
}

}  // namespace script
