// Recordsets: opening on a statement or a command, moving through the rows, and the Fields
// collection with its Field objects.
#include "adodb_recordset.h"

#include "adodb_errors.h"
#include "adodb_statement.h"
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

// Runs a statement or a command, keeps its rows in a Cursor and lets scripts walk them. open()
// finds the connection, runs the source and hands the rows to openOn(), which makes the new
// cursor; the moves then change only its position. Fields and Field objects share that cursor, so
// a Field kept by a script shows the value of whichever row is current when it is read. close()
// clears a flag in the cursor, which is how objects handed out earlier learn of it.
const QString kSource = QStringLiteral("ADODB.Recordset");

// The shared end of Field.Value assignment, AddNew, Delete and Update. Being noreturn, it lets
// lambdas declared to return a Variant call it without returning one.
[[noreturn]] void readOnly() {
    raise(err::NotCapable, kSource,
          QStringLiteral("The recordset is read-only: change data with INSERT, UPDATE or DELETE "
                         "statements."));
}

// Holds a column number rather than a value. Since close() keeps the cursor's data, Name and Type
// still answer on a closed recordset, while Value raises 3704 through Cursor::value().
class AdodbField : public automation::Object {
public:
    AdodbField(std::shared_ptr<Cursor> cursor, int column)
        : cursor_(std::move(cursor)), column_(column) {}

    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<AdodbField>;
        using F = AdodbField;
        static const automation::ClassInfo info(
            QStringLiteral("Field"),
            {M::property(QStringLiteral("Name"), [](F& f) { return Variant(f.column().name); }),
             M::property(QStringLiteral("Type"),
                         [](F& f) { return Variant(int32_t(f.column().type)); }),
             M::raw(
                 QStringLiteral("Value"), CallKind::Get | CallKind::Let,
                 [](F& f, CallKind k, Args a) -> Variant {
                     if (k == CallKind::Let) readOnly();
                     return rt::applyArgs(f.cursor_->value(f.column_), a);
                 },
                 0, true)});
        return info;
    }

private:
    // The index is not checked here: item() and enumerate() create fields only with a column
    // number valid for this same cursor.
    const Column& column() const { return cursor_->data.columns[size_t(column_)]; }

    std::shared_ptr<Cursor> cursor_;
    int column_;
};

class AdodbFields : public automation::Object {
public:
    explicit AdodbFields(std::shared_ptr<Cursor> cursor) : cursor_(std::move(cursor)) {}

    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<AdodbFields>;
        using F = AdodbFields;
        static const automation::ClassInfo info(
            QStringLiteral("Fields"),
            {M::property(QStringLiteral("Count"),
                         [](F& f) {
                             f.requireOpen();
                             return Variant(int32_t(f.cursor_->data.columns.size()));
                         }),
             M::method(
                 QStringLiteral("Item"),
                 [](F& f, Args a) {
                     rt::checkArgs(a, 1, 1);
                     return Variant(f.item(a[0]));
                 },
                 0, uint8_t(CallKind::Method) | CallKind::Get, true)});
        return info;
    }

    // Builds the whole list of fields up front, one for each column in column order. The list is
    // fixed, but each field reads its value when asked, so moving the recordset inside a For Each
    // changes the values that the remaining fields show.
    std::unique_ptr<automation::Enumerator> enumerate() override {
        requireOpen();
        std::vector<Variant> items;
        for (int i = 0; i < int(cursor_->data.columns.size()); ++i)
            items.push_back(Variant(ObjectRef(std::make_shared<AdodbField>(cursor_, i))));
        struct List : automation::Enumerator {
            std::vector<Variant> items;
            size_t next_ = 0;
            bool next(Variant& out) override {
                if (next_ >= items.size()) return false;
                out = items[next_++];
                return true;
            }
        };
        auto e = std::make_unique<List>();
        e->items = std::move(items);
        return e;
    }

    ObjectRef item(const Variant& indexOrName) {
        requireOpen();
        return std::make_shared<AdodbField>(cursor_, cursor_->column(indexOrName));
    }

private:
    void requireOpen() const {
        if (!cursor_->open) raise(err::Closed, kSource);
    }

    std::shared_ptr<Cursor> cursor_;
};

}  // namespace

namespace adodb {

// The closed test comes first, so a closed recordset reports 3704 even when it is also at EOF. The
// position test must precede the indexing, because -1 converted to size_t would point far outside
// the rows. The column is the caller's duty.
const Variant& Cursor::value(int column) const {
    if (!open) raise(err::Closed, kSource);
    if (bof() || eof()) raise(err::NoCurrentRecord, kSource);
    return data.rows[size_t(position)][size_t(column)];
}

// A string is taken as a name, even "1", and other values as a position after conversion to a
// number. Where two columns share a name, the leftmost is found and the other is reached by
// position only. With three columns, positions 0 to 2 are valid and 3 raises 3265 with "(3)". An
// object stands for its value, so a Field can serve as the key.
int Cursor::column(const Variant& indexOrName) const {
    const Variant key = indexOrName.isObject() ? automation::valueOf(indexOrName) : indexOrName;
    if (key.isString()) {
        for (size_t i = 0; i < data.columns.size(); ++i)
            if (data.columns[i].name.compare(key.stringValue(), Qt::CaseInsensitive) == 0)
                return int(i);
        raise(err::ItemNotFound, kSource, QStringLiteral("(%1)").arg(key.stringValue()));
    }
    const int32_t i = automation::toLong(key);
    if (i < 0 || i >= int32_t(data.columns.size()))
        raise(err::ItemNotFound, kSource, QStringLiteral("(%1)").arg(i));
    return i;
}

}  // namespace adodb

void AdodbRecordset::requireOpen() const {
    if (!isOpen()) raise(err::Closed, kSource);
}

void AdodbRecordset::requireRecord() const {
    requireOpen();
    if (cursor_->bof() || cursor_->eof()) raise(err::NoCurrentRecord, kSource);
}

// An omitted argument falls back to the connection already set, an object must be an
// AdodbConnection, and anything else is read as a connection string that opens a new connection.
// An object reference to nothing fails the cast and raises 3001.
ObjectRef AdodbRecordset::connectionFor(const Variant& given) {
    if (given.isMissing() || given.isEmpty()) {
        if (!connection_) raise(err::NoConnection, kSource);
        return connection_;
    }
    if (given.isObject()) {
        if (auto c = std::dynamic_pointer_cast<AdodbConnection>(given.objectValue())) return c;
        raise(err::BadArgument, kSource, QStringLiteral("ActiveConnection is a Connection."));
    }
    return AdodbConnection::openNew(automation::toText(given));
}

// The new cursor type is stored before anything runs, so it stays set even if the statement then
// fails. An omitted source means the Source property, which lets a closed recordset be opened
// again without arguments.
void AdodbRecordset::open(const Variant& source, const Variant& connection, int cursorType,
                          int options) {
    if (isOpen()) raise(err::AlreadyOpen, kSource);
    if (cursorType >= 0) setCursorType(cursorType);
    ResultSet rows;
    ObjectRef conn;
    QString text;
    if (source.isObject()) {
        auto command = std::dynamic_pointer_cast<AdodbStatementSource>(source.objectValue());
        if (!command)
            raise(err::BadArgument, kSource, QStringLiteral("Source is a statement or a Command."));
        if (!connection.isMissing() && !connection.isEmpty())
            raise(err::BadArgument, kSource,
                  QStringLiteral("A Command brings its own connection."));
        conn = command->openConnection();
        text = command->commandText;
        rows = command->run(nullptr);
    } else {
        text = source.isMissing() || source.isEmpty() ? source_ : automation::toText(source);
        if (text.trimmed().isEmpty())
            raise(err::BadArgument, kSource, QStringLiteral("Source is empty."));
        conn = connectionFor(connection);
        auto c = std::static_pointer_cast<AdodbConnection>(conn);
        // The options hold a command type and execution flags; only the type matters here.
        const int type = options < 0 ? CmdUnknown : (options & 0x30F);
        // The mask drops the flag bits: options 129 (0x81) leave 1, CmdText, and 512 (0x200) stays
        // CmdTableDirect. Options of 128 (0x80) leave 0, which is treated as CmdUnknown, just as
        // negative options are.
        rows = c->run(statementFor(text, type == 0 ? CmdUnknown : type), nullptr);
    }
    // Stored only after the run has succeeded, so a failing statement leaves the earlier
    // connection and source in place. A statement without rows still updates both.
    connection_ = conn;
    source_ = text;
    // A statement without rows runs, but leaves nothing to walk.
    if (!rows.hasRows) return;
    // The cast is unchecked, so the connection taken from a command must be an AdodbConnection.
    auto c = std::static_pointer_cast<AdodbConnection>(conn);
    int effective = cursorType_;
    // A client-side location on either the recordset or its connection is enough: a recordset left
    // at ForwardOnly then opens as Static, and RecordCount gives the real count instead of -1.
    if (cursorLocation_ == AdodbConnection::UseClient ||
        c->cursorLocation() == AdodbConnection::UseClient)
        effective = Static;
    openOn(std::move(rows), conn, text, effective);
}

// Does not ask for a closed recordset: an open one is replaced, and its old cursor is marked
// closed first so that fields still held by a script stop giving values. The new cursor starts at
// position 0, which is the first row, or both BOF and EOF when there are no rows.
void AdodbRecordset::openOn(ResultSet rows, ObjectRef connection, QString source, int cursorType) {
    if (cursor_) cursor_->open = false;
    cursor_ = std::make_shared<Cursor>();
    cursor_->data = std::move(rows);
    fields_ = std::make_shared<AdodbFields>(cursor_);
    connection_ = std::move(connection);
    source_ = std::move(source);
    // Every cursor here is either forward-only or static; the others are served as static.
    cursorType_ = cursorType == ForwardOnly ? ForwardOnly : Static;
    // Replaces whatever lock type was asked for, so after opening LockType reads 1.
    lockType_ = ReadOnly;
}

// Only the flag changes. Source and connection stay, so a later Open without arguments runs the
// same source on the same connection.
void AdodbRecordset::close() {
    requireOpen();
    cursor_->open = false;
}

bool AdodbRecordset::bof() const {
    requireOpen();
    return cursor_->bof();
}

bool AdodbRecordset::eof() const {
    requireOpen();
    return cursor_->eof();
}

// With three rows the position goes 0, 1, 2 and then 3, which is EOF; one more call raises 3021.
// From BOF at -1 it reaches the first row. Without rows eof() is true from the start, so the first
// call already raises.
void AdodbRecordset::moveNext() {
    requireOpen();
    if (cursor_->eof()) raise(err::NoCurrentRecord, kSource);
    ++cursor_->position;
}

// The step from the first row goes to -1, which is BOF, and only the next call raises 3021. From
// EOF it returns to the last row: with three rows, from 3 to 2.
void AdodbRecordset::movePrevious() {
    requireOpen();
    if (cursorType_ == ForwardOnly) raise(err::CannotFetchBackwards, kSource);
    if (cursor_->bof()) raise(err::NoCurrentRecord, kSource);
    --cursor_->position;
}

void AdodbRecordset::moveFirst() {
    requireOpen();
    if (cursor_->data.rows.empty()) raise(err::NoCurrentRecord, kSource);
    // The rows are all read, so a forward-only recordset goes back to its start as a new run
    // of the statement would.
    cursor_->position = 0;
}

void AdodbRecordset::moveLast() {
    requireOpen();
    if (cursor_->data.rows.empty()) raise(err::NoCurrentRecord, kSource);
    cursor_->position = qsizetype(cursor_->data.rows.size()) - 1;
}

int AdodbRecordset::recordCount() const {
    requireOpen();
    return cursorType_ == ForwardOnly ? -1 : int(cursor_->data.rows.size());
}

// Counts from 1, with negative numbers for places that are not a row. An empty recordset is at BOF
// and EOF at once and gives -2, because BOF is tested first.
int AdodbRecordset::absolutePosition() const {
    requireOpen();
    if (cursorType_ == ForwardOnly) return -1;  // unknown
    if (cursor_->bof()) return -2;
    if (cursor_->eof()) return -3;
    return int(cursor_->position) + 1;
}

ObjectRef AdodbRecordset::fields() {
    requireOpen();
    return fields_;
}

void AdodbRecordset::setCursorType(int type) {
    if (isOpen()) raise(err::AlreadyOpen, kSource);
    if (type < ForwardOnly || type > Static)
        raise(err::BadArgument, kSource, QStringLiteral("CursorType is 0 to 3."));
    cursorType_ = type;
}

void AdodbRecordset::setLockType(int type) {
    if (isOpen()) raise(err::AlreadyOpen, kSource);
    if (type < 1 || type > 4)
        raise(err::BadArgument, kSource, QStringLiteral("LockType is 1 to 4."));
    lockType_ = type;
}

const automation::ClassInfo& AdodbRecordset::classInfo() const {
    using M = automation::Members<AdodbRecordset>;
    using R = AdodbRecordset;
    static const automation::ClassInfo info = [] {
        // Wraps a move or close() as a script method that takes no arguments and returns an empty
        // value.
        auto step = [](void (R::*move)()) {
            return [move](R& r, Args a) {
                rt::checkArgs(a, 0, 0);
                (r.*move)();
                return Variant();
            };
        };
        auto refused = [](R&, Args) -> Variant { readOnly(); };
        automation::Member fieldsMember = rt::indexableProperty<R>(
            QStringLiteral("Fields"), [](R& r) { return Variant(r.fields()); });
        // rs("ename") reads rs.Fields("ename").
        fieldsMember.isDefault = true;
        return automation::ClassInfo(
            QStringLiteral("Recordset"),
            {M::property(QStringLiteral("AbsolutePosition"),
                         [](R& r) { return Variant(int32_t(r.absolutePosition())); }),
             // Set rs.ActiveConnection = cn, or a connection string that opens one.
             M::raw(QStringLiteral("ActiveConnection"),
                    CallKind::Get | CallKind::Let | CallKind::Set,
                    [](R& r, CallKind k, Args a) -> Variant {
                        if (k == CallKind::Get) {
                            rt::checkArgs(a, 0, 0);
                            return r.connection_ ? Variant(r.connection_) : Variant::nothing();
                        }
                        rt::checkArgs(a, 1, 1);
                        if (r.isOpen()) raise(err::AlreadyOpen, kSource);
                        const Variant& v = a.back();
                        // Setting it to Nothing drops the connection, so this case is caught
                        // before connectionFor(), which would refuse it.
                        r.connection_ =
                            v.isObject() && !v.objectValue() ? ObjectRef() : r.connectionFor(v);
                        return {};
                    }),
             M::method(QStringLiteral("AddNew"), refused),
             M::property(QStringLiteral("BOF"), [](R& r) { return Variant(r.bof()); }),
             M::method(QStringLiteral("Close"), step(&R::close)),
             M::property(
                 QStringLiteral("CursorLocation"),
                 [](R& r) { return Variant(int32_t(r.cursorLocation_)); },
                 [](R& r, const Variant& v) {
                     const int32_t n = automation::toLong(v);
                     if (n != AdodbConnection::UseServer && n != AdodbConnection::UseClient)
                         raise(err::BadArgument, kSource,
                               QStringLiteral("CursorLocation is 2 or 3."));
                     // Accepted on an open recordset too, but open() is what reads it, so it
                     // counts from the next Open.
                     r.cursorLocation_ = n;
                 }),
             M::property(
                 QStringLiteral("CursorType"),
                 [](R& r) { return Variant(int32_t(r.cursorType())); },
                 [](R& r, const Variant& v) { r.setCursorType(automation::toLong(v)); }),
             M::method(QStringLiteral("Delete"), refused),
             M::property(QStringLiteral("EOF"), [](R& r) { return Variant(r.eof()); }),
             fieldsMember,
             M::property(
                 QStringLiteral("LockType"), [](R& r) { return Variant(int32_t(r.lockType())); },
                 [](R& r, const Variant& v) { r.setLockType(automation::toLong(v)); }),
             M::method(QStringLiteral("MoveFirst"), step(&R::moveFirst)),
             M::method(QStringLiteral("MoveLast"), step(&R::moveLast)),
             M::method(QStringLiteral("MoveNext"), step(&R::moveNext)),
             M::method(QStringLiteral("MovePrevious"), step(&R::movePrevious)),
             M::method(QStringLiteral("Open"),
                       [](R& r, Args a) {
                           rt::checkArgs(a, 0, 5);
                           const Variant none = Variant::missing();
                           // Handled before open() because open() has no lock type parameter; on
                           // an open recordset this is where 3705 comes from.
                           if (rt::given(a, 3)) r.setLockType(rt::longValue(a, 3));
                           // The -1 defaults mean "not given": open() then keeps the current
                           // CursorType and treats the command type as CmdUnknown.
                           r.open(a.size() > 0 ? a[0] : none, a.size() > 1 ? a[1] : none,
                                  rt::longValue(a, 2, -1), rt::longValue(a, 4, -1));
                           return Variant();
                       }),
             M::property(QStringLiteral("RecordCount"),
                         [](R& r) { return Variant(int32_t(r.recordCount())); }),
             M::property(
                 QStringLiteral("Source"), [](R& r) { return Variant(r.source_); },
                 [](R& r, const Variant& v) {
                     if (r.isOpen()) raise(err::AlreadyOpen, kSource);
                     r.source_ = automation::toText(v);
                 }),
             M::property(QStringLiteral("State"),
                         [](R& r) { return Variant(int32_t(r.isOpen() ? 1 : 0)); }),
             M::method(QStringLiteral("Update"), refused)});
    }();
    return info;
}

}  // namespace script
