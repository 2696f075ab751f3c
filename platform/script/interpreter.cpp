// The interpreter: one loop over the instruction words of a frame, with the operand stack
// above the frame's slots. Integer, Long and Double arithmetic, comparisons and texts take
// inline fast paths; everything else goes through the automation operators. Errors unwind
// to the nearest frame with On Error Resume Next, which goes on after the failing statement.
#include <charconv>
#include <cmath>
#include <iterator>

#include "automation/conversions.h"
#include "automation/operations.h"
#include "automation/script_entry.h"
#include "engine_core.h"
#include "err_object.h"
#include "script_object.h"
#include "value_ops.h"

namespace script {

using automation::Args;
using automation::CallKind;
using automation::Object;
using automation::ObjectRef;
using automation::SafeArray;
using automation::Variant;
using automation::VarType;
namespace errc = automation::errc;
using namespace vops;

namespace {

// PushNull, PushMissing and PushNothing copy these ready values onto the operand stack; nothing
// writes to them.
const Variant kNull = Variant::null();
const Variant kMissing = Variant::missing();
const Variant kNothing = Variant::nothing();

// The element v(index) of an array variable for an Integer or Long subscript, or null when
// the general path must decide (other dimensions, out of bounds, no array behind it).
inline const Variant* elementOf(const Variant& v, const Variant& index) {
    // The element pointer is good only while the variable keeps this array, so callers copy the
    // element at once, before script code can run.
    const SafeArray* arr = v.arrayValue().get();
    return arr ? arr->element(intOf(index)) : nullptr;
}

// Destroys a range of slots when a call fails before it hands them on.
struct RangeGuard {
    // Slots of the value stack are handled by hand: a value is built in a raw slot, and taking it
    // out leaves the slot raw, not to be destroyed again. The guard owns count values from here
    // on. release() is called just before another function takes them over, since that one then
    // frees them on its own failure.
    Variant* from;
    int count;
    ~RangeGuard() {
        for (int i = 0; i < count; ++i) destroy(from + i);
    }
    void release() { count = 0; }
};

// The script library is linked statically, so the type_info of ScriptInstance is one object
// and comparing addresses is enough (type_info's == compares names).
bool isScriptInstance(const Object* o) {
    // The null test comes first, since typeid of a dereferenced null pointer throws. The match is
    // on the exact class, which is what makes the static_cast to ScriptInstance in the callers
    // valid.
    return o && &typeid(*o) == &typeid(ScriptInstance);
}

}  // namespace

// Puts the name in quotes after the standard text of the number, as in text: 'total', or gives the
// text alone when the name is empty. It throws in every case, so callers rely on it not coming
// back, and values they hold on the stack must be under a guard or still counted by sp.
void EngineCore::fail(int number, const QString& name) {
    QString text = automation::Error::standardText(number);
    if (!name.isEmpty()) text += QStringLiteral(": '") + name + QLatin1Char('\'');
    throw automation::Error(number, text);
}

// ---- Values -----------------------------------------------------------------------------

Variant EngineCore::defaultValue(const Variant& v) {
    // Follows default members until something comes out that is no object, since a default member
    // may itself give an object.
    Variant cur = v;
    for (int guard = 0; cur.isObject(); ++guard) {
        if (!cur.objectValue()) fail(errc::ObjectVariableNotSet);
        // An object whose default member gives the object itself would keep this going for good,
        // so the chain is given up after 33 invocations.
        if (guard > 32) fail(errc::NotSupported);
        // A reference of its own keeps the object alive through invoke, while the member's code
        // may let go of others.
        ObjectRef o = cur.objectValue();
        int id = o->findMember(u"");
        if (id < 0) fail(errc::NotSupported);
        cur = o->invoke(id, CallKind::Get, {});
    }
    return cur;
}

// Turns an object into its default value in place and leaves any other value alone. It may run
// script code, so an element pointer taken before the call can't be relied on after it.
void EngineCore::letValue(Variant& v) {
    if (v.isObject()) v = defaultValue(v);
}

void EngineCore::requireObject(const Variant& v) {
    if (!v.isObject()) fail(errc::ObjectRequired);
}

// Decides the conditional jumps whose operand is not a Boolean. A number is true when it is not
// zero, so -1 and 0.5 both count as true.
bool EngineCore::truth(const Variant& v) {
    switch (v.type()) {
        case VarType::Boolean:
            return v.boolValue();
        case VarType::Integer:
            return v.integerValue() != 0;
        case VarType::Long:
            return v.longValue() != 0;
        case VarType::Double:
            return v.doubleValue() != 0;
        case VarType::Empty:
        case VarType::Null:
            return false;  // an If on Null takes the Else branch
        case VarType::Object: {
            Variant d = defaultValue(v);
            // An object whose default value is Null is false, just as Null itself is.
            return d.isNull() ? false : automation::toBool(d);
        }
        default:
            return automation::toBool(v);
    }
}

// The general route for the binary operators. Arithmetic, logic and joining go to the automation
// operators in the first switch; what falls out of it is a comparison, settled by one call of
// compare. The operands are left untouched, so the caller can still free them when an operator
// throws.
Variant EngineCore::binaryGeneral(Op op, const Variant& x, const Variant& y) {
    // Is compares identity, so it must be answered before objects are replaced by their default
    // values. Two operands that are both Nothing hold equal null references and give True.
    if (op == Op::Is) {
        if (!x.isObject() || !y.isObject()) fail(errc::ObjectRequired);
        return Variant(x.objectValue() == y.objectValue());
    }
    // The left default value is read before the right one, an order that script code behind the
    // default members can notice.
    Variant a = x.isObject() ? defaultValue(x) : x;
    Variant b = y.isObject() ? defaultValue(y) : y;
    switch (op) {
        case Op::Add:
            return automation::opAdd(a, b);
        case Op::Sub:
            return automation::opSub(a, b);
        case Op::Mul:
            return automation::opMul(a, b);
        case Op::Div:
            return automation::opDiv(a, b);
        case Op::IntDiv:
            return automation::opIntDiv(a, b);
        case Op::Mod:
            return automation::opMod(a, b);
        case Op::Pow:
            return automation::opPow(a, b);
        case Op::Concat: {
            Variant r = automation::opConcat(a, b);
            // Here the length can only be checked once the text exists; the Concat and Append
            // instructions check before they join two texts.
            if (r.isString()) checkTextLength(r.stringValue().size());
            return r;
        }
        case Op::And:
            return automation::opAnd(a, b);
        case Op::Or:
            return automation::opOr(a, b);
        case Op::Xor:
            return automation::opXor(a, b);
        case Op::Eqv:
            return automation::opEqv(a, b);
        case Op::Imp:
            return automation::opImp(a, b);
        default:
            break;
    }
    automation::Ordering o = automation::compare(a, b);
    // A comparison with Null gives Null and not False; only truth() later takes it as false.
    if (o == automation::Ordering::Null) return Variant::null();
    // The ordering serves as a sign: below zero is less, zero is equal, above zero is greater.
    int c = static_cast<int>(o);
    switch (op) {
        case Op::Eq:
            return Variant(c == 0);
        case Op::Ne:
            return Variant(c != 0);
        case Op::Lt:
            return Variant(c < 0);
        case Op::Le:
            return Variant(c <= 0);
        case Op::Gt:
            return Variant(c > 0);
        case Op::Ge:
            return Variant(c >= 0);
        default:
            fail(errc::InvalidProcedureCall);
    }
}

// Puts the result over the left operand and frees the right one, so the caller only has to lower
// sp by one. The result is computed before either slot changes: when the operator throws, both
// operands are still whole and the loop's handler destroys them with the rest of the stack.
void EngineCore::slowBinary(Op op, Variant* a, Variant* b) {
    Variant r = binaryGeneral(op, *a, *b);
    *a = std::move(r);
    destroy(b);
}

namespace {

// The other operand of a comparison with a constant, in the constant's type: text beside a
// number, Boolean or date is read as one (error 13 when it is none), anything else beside a text
// becomes text. Empty and Null keep the rules between variants.
void convertForConstant(Variant& v, VarType constant) {
    if (v.isNull() || v.isEmpty()) return;
    if (constant == VarType::String) {
        if (!v.isString()) v = Variant(automation::toText(v));
        return;
    }
    if (!v.isString()) return;
    switch (constant) {
        case VarType::Boolean:
            v = Variant(automation::toBool(v));
            return;
        case VarType::Date:
            v = Variant::date(automation::toDate(v));
            return;
        default:
            // Integer, Long and Double constants all land here, so the text "12.5" beside the
            // constant 12 is compared as 12.5 and not cut to a whole number first.
            v = Variant(automation::toDouble(v));
            return;
    }
}

}  // namespace

// A comparison whose operand `rule` names (see Op::Eq) is converted to a constant's type.
void EngineCore::slowCompare(Op op, Variant* a, Variant* b, uint32_t rule) {
    // Works on copies, since reading a default value or converting may throw and the stack slots
    // must stay whole until the result is ready.
    Variant x = a->isObject() ? defaultValue(*a) : *a;
    Variant y = b->isObject() ? defaultValue(*b) : *b;
    // The low two bits of rule pick the operand to convert, 1 for the left and anything else for
    // the right; the bits above them are the constant's VarType. Only one side is converted, the
    // other being the constant.
    convertForConstant((rule & 3) == 1 ? x : y, VarType(rule >> 2));
    Variant r = binaryGeneral(op, x, y);
    *a = std::move(r);
    destroy(b);
}

// Serves Neg and Not only: any op other than Neg is taken as Not.
void EngineCore::slowUnary(Op op, Variant* a) {
    Variant x = a->isObject() ? defaultValue(*a) : *a;
    *a = op == Op::Neg ? automation::opNeg(x) : automation::opNot(x);
}

// Counts UTF-16 units, as QString sizes do. A text of exactly maxTextLength_ still passes.
void EngineCore::checkTextLength(qsizetype n) const {
    if (n > maxTextLength_) fail(errc::OutOfStringSpace);
}

// The sign of the step picks the test: 1 To 3 goes on while the counter is at most 3, and 3 To 1
// Step -1 while it is at least 1. A step of zero counts as upward, so such a loop goes on for as
// long as the counter is not past the end.
bool EngineCore::forContinues(const Variant& counter, const Variant& end, const Variant& step) {
    if (isFastNumber(counter.type()) && isFastNumber(end.type()) && isFastNumber(step.type())) {
        double c = doubleOf(counter), e = doubleOf(end);
        return doubleOf(step) >= 0 ? c <= e : c >= e;
    }
    Variant zero(int16_t(0));
    bool up = automation::compare(step, zero) != automation::Ordering::Less;
    automation::Ordering o = automation::compare(counter, end);
    if (o == automation::Ordering::Null) fail(errc::InvalidUseOfNull);
    return up ? o != automation::Ordering::Greater : o != automation::Ordering::Less;
}

// Turns the subscripts into 32-bit integers without consuming them: args still belong to the
// caller, whose guard frees them when a conversion fails.
void EngineCore::indicesOf(Variant* args, int argc, Indices& out) {
    // Up to eight subscripts fit in the storage that out.data already points at; more of them get
    // a block sized here.
    if (argc > 8) {
        out.large.resize(argc);
        out.data = out.large.data();
    }
    int32_t* idx = out.data;
    for (int i = 0; i < argc; ++i) {
        // An omitted subscript is reported as out of range, not as a failed conversion. An object
        // is read through its default member, which can run script code.
        const Variant& v = args[i];
        if (v.type() == VarType::Integer)
            idx[i] = v.integerValue();
        else if (v.type() == VarType::Long)
            idx[i] = v.longValue();
        else if (v.isMissing())
            fail(errc::SubscriptOutOfRange);
        else
            idx[i] = automation::toLong(v.isObject() ? defaultValue(v) : v);
    }
}

// Reads the upper bounds of Dim and ReDim, with 0 as the lower bound of every dimension: bounds 2
// and 3 give sizes 3 and 4, 12 elements in all. The bounds stay on the stack for the caller to
// destroy.
std::vector<SafeArray::Bound> EngineCore::boundsOf(Variant* args, int n) {
    std::vector<SafeArray::Bound> bounds(n);
    size_t total = 1;
    for (int i = 0; i < n; ++i) {
        int32_t ub = automation::toLong(args[i].isObject() ? defaultValue(args[i]) : args[i]);
        // An upper bound of -1 is accepted and makes a dimension without elements.
        if (ub < -1) fail(errc::SubscriptOutOfRange);
        bounds[i] = {0, ub + 1};
        total *= static_cast<size_t>(ub + 1);
        // Checked after each dimension and before the caller allocates anything, so a product that
        // is too large ends as an error of the script.
        if (total > maxArrayElements_) fail(errc::OutOfMemory);
    }
    return bounds;
}

// Builds the fields first and runs Initialize last, so that its code finds the declared arrays in
// place.
Variant EngineCore::newInstance(Frame& f, const std::shared_ptr<ScriptClass>& cls) {
    // The instance gets a weak link to the engine, so an object that a host still holds does not
    // keep the engine alive.
    auto inst = std::make_shared<ScriptInstance>(cls, weak_from_this());
    inst->fields.resize(cls->fieldCount);
    for (const ClassMember& m : cls->members) {
        // A member with a field index below 0 is no variable and has no place in fields. Fields
        // that are not arrays keep the value that resize gave them.
        if (m.field < 0 || !m.isArray) continue;
        std::vector<SafeArray::Bound> bounds;
        // A declared bound of 4 means the five elements 0 to 4.
        for (int32_t d : m.dims) bounds.push_back({0, d + 1});
        auto arr = std::make_shared<SafeArray>(bounds);
        // A field declared with dimensions is fixed, and ReDim will refuse it; one declared
        // without them can be sized later.
        arr->setFixed(!m.dims.empty());
        inst->fields[m.field] = Variant(arr);
    }
    if (cls->initialize) {
        // callProc leaves a value in this slot even though Initialize has nothing to give, so the
        // slot must be destroyed after the call. When the call fails, callProc has already freed
        // it.
        Variant* slot = entryBase();
        (void)f;  // Initialize runs as a call from outside: Me is the new instance
        try {
            callProc(*cls->initialize, inst.get(), slot, 0, nullptr, nullptr);
            destroy(slot);
        } catch (...) {
            inst->terminated = true;  // an instance that never came to life is not terminated
            throw;
        }
    }
    return Variant(ObjectRef(inst));
}

// ---- Variables --------------------------------------------------------------------------

bool EngineCore::findMemberSource(GlobalCell& c) {
    // The answer is kept in the cell, a miss included, for as long as memberGeneration_ stays the
    // same, so a repeated lookup costs one comparison. Whoever changes memberSources_ must change
    // the generation too, or cells go on using an index into the old list.
    if (c.memberGeneration != memberGeneration_) {
        c.memberGeneration = memberGeneration_;
        c.memberSource = -1;
        // The sources are asked in order, and the first one that knows the name wins.
        for (size_t i = 0; i < memberSources_.size(); ++i) {
            int id = memberSources_[i]->findMember(c.name);
            if (id >= 0) {
                c.memberSource = static_cast<int>(i);
                c.memberId = id;
                break;
            }
        }
    }
    return c.memberSource >= 0;
}

// Gives the address of the variable behind r, or null when the name has no variable of its own, as
// with a constant, a procedure, an added object or a host member. Callers then read through
// loadVar or choose another way to store. With define set, a free global name becomes a variable,
// as an assignment would make it.
Variant* EngineCore::varPtr(Frame& f, VarRef r, bool define) {
    uint32_t i = varIndex(r);
    switch (varKind(r)) {
        case VarKind::Local:
            return &f.base[i];
        case VarKind::Ref:
            return f.refs[i];
        case VarKind::Field:
            return &f.me->fields[i];
        case VarKind::Outer:
            return &f.outer->base[i];
        case VarKind::OuterRef:
            return f.outer->refs[i];
        case VarKind::Global: {
            GlobalCell& c = *f.proto->cells[i];
            if (c.kind == CellKind::Variable) return &c.value;
            // A name is free only when nothing else claims it: a builtin or a host member of that
            // name comes before a new variable.
            if (define && c.kind == CellKind::None && !c.builtin && !findMemberSource(c)) {
                if (f.proto->explicitVars) fail(errc::VariableUndefined, c.name);
                c.kind = CellKind::Variable;
                // Raised each time a name turns into a variable, here as in storeGlobal; the two
                // steps belong together.
                ++definitionGeneration_;
                return &c.value;
            }
            return nullptr;
        }
        case VarKind::Implicit: {
            const Implicit& im = f.proto->implicits[i];
            GlobalCell& c = *f.proto->cells[im.cell];
            // An implicit name is decided anew at each use. A global variable of that name wins as
            // soon as there is one; the frame's own slot serves only while nothing else has
            // claimed the name.
            if (c.kind == CellKind::Variable) return &c.value;
            if (c.kind == CellKind::None && !c.builtin && !findMemberSource(c)) {
                if (define && f.proto->explicitVars) fail(errc::VariableUndefined, c.name);
                return &f.base[im.slot];
            }
            return nullptr;
        }
    }
    return nullptr;
}

// Builds the value of a name in out, which must be a raw slot on the value stack: a procedure
// named without arguments is called with its frame starting there. The places are tried in a fixed
// order: what the cell holds, the builtin, a host member, then the implicit slot.
void EngineCore::loadGlobal(Frame& f, GlobalCell& c, int implicitSlot, Variant* out) {
    switch (c.kind) {
        case CellKind::Variable:
        case CellKind::Constant:
        case CellKind::Object:
            construct(out, c.value);
            return;
        case CellKind::Procedure:
            // A procedure replaced while it runs stays alive among the retired ones.
            callProc(*c.proc, nullptr, out, 0, &f, nullptr);
            return;
        case CellKind::Class:
            fail(errc::TypeMismatch, c.name);
        case CellKind::None:
            break;
    }
    if (c.builtin) {
        // A builtin constant is copied, while a function named without arguments is called with
        // none.
        if (c.builtin->isConstant())
            construct(out, c.builtin->constant);
        else
            callNative(f, *c.builtin, nullptr, out, 0);
        return;
    }
    if (findMemberSource(c)) {
        // A reference of its own keeps the source alive, even if the call changes the list of
        // sources.
        ObjectRef src = memberSources_[c.memberSource];
        invokeHost(&f, *src, c.memberId, CallKind::Get, nullptr, out, 0);
        return;
    }
    // This comes after every other place a name can come from, so only a name that nobody knows
    // fails here.
    if (f.proto->explicitVars) fail(errc::VariableUndefined, c.name);
    if (implicitSlot >= 0) {
        construct(out, f.base[implicitSlot]);
        return;
    }
    // An undeclared name read at the top level is Empty; it stays free, so that an object
    // added later may take it.
    new (out) Variant();
}

// Stores a value that storeVar or SetG has already prepared for the mode. scratch is a raw slot at
// the top of the frame; it serves as the argument slot when the store turns into a property call,
// and it is raw again on return.
void EngineCore::storeGlobal(Frame& f, GlobalCell& c, int implicitSlot, Variant value,
                             StoreMode mode, Variant* scratch) {
    switch (c.kind) {
        case CellKind::Variable:
            c.value = std::move(value);
            return;
        case CellKind::None:
            break;
        case CellKind::Object:
            // An added object takes a value assigned to its name through its default member.
            if (mode != StoreMode::Set) {
                // The copy holds the object while its default member runs, since that code may
                // change the cell.
                Variant target = c.value;
                Variant* slot = scratch;
                setRaw(slot, std::move(value));
                storeIndexed(&f, target, slot, 0, StoreMode::Let);
                return;
            }
            [[fallthrough]];
        default:
            // Constants, procedures and classes end here, and so does Set on an added object.
            fail(errc::IllegalAssignment, c.name);
    }
    // A host member comes before a new variable: x = 5 sets the host's property when a source has
    // an x, and declares nothing.
    if (!c.builtin && findMemberSource(c)) {
        ObjectRef src = memberSources_[c.memberSource];
        // The argument goes on the value stack, at the top of this frame: a script object's
        // property runs with its frame starting there.
        Variant* slot = scratch;
        setRaw(slot, std::move(value));
        invokeHost(&f, *src, c.memberId, mode == StoreMode::Set ? CallKind::Set : CallKind::Let,
                   nullptr, slot, 1);
        destroy(slot);
        return;
    }
    if (c.builtin) fail(errc::IllegalAssignment, c.name);
    if (f.proto->explicitVars) fail(errc::VariableUndefined, c.name);
    // A reference with a slot keeps an undeclared name inside its frame. With -1 there is no such
    // slot, and the name becomes a global variable below.
    if (implicitSlot >= 0) {
        f.base[implicitSlot] = std::move(value);
        return;
    }
    c.kind = CellKind::Variable;
    ++definitionGeneration_;
    c.value = std::move(value);
}

// Copies a variable into out, which must be raw, since nothing is destroyed there first. A global
// name may run code on the way, and out is then the base of that call.
void EngineCore::loadVar(Frame& f, VarRef r, Variant* out) {
    uint32_t i = varIndex(r);
    switch (varKind(r)) {
        case VarKind::Local:
            construct(out, f.base[i]);
            return;
        case VarKind::Ref:
            construct(out, *f.refs[i]);
            return;
        case VarKind::Field:
            construct(out, f.me->fields[i]);
            return;
        case VarKind::Outer:
            construct(out, f.outer->base[i]);
            return;
        case VarKind::OuterRef:
            construct(out, *f.outer->refs[i]);
            return;
        case VarKind::Global: {
            GlobalCell& c = *f.proto->cells[i];
            // The value of these two kinds lies in the cell itself. All others go to loadGlobal,
            // with -1 because a Global reference has no slot in the frame to fall back on.
            if (c.kind == CellKind::Variable || c.kind == CellKind::Constant)
                construct(out, c.value);
            else
                loadGlobal(f, c, -1, out);
            return;
        }
        case VarKind::Implicit: {
            const Implicit& im = f.proto->implicits[i];
            GlobalCell& c = *f.proto->cells[im.cell];
            if (c.kind == CellKind::Variable || c.kind == CellKind::Constant)
                construct(out, c.value);
            else
                loadGlobal(f, c, im.slot, out);
            return;
        }
    }
}

// Takes the value off the stack first: v is then raw and can serve storeGlobal as scratch, and on
// an error the local value frees itself. Raw mode stores the value as it is, with neither a
// default value read nor an object required, as the loop counters and new arrays need it.
void EngineCore::storeVar(Frame& f, VarRef r, Variant* v, StoreMode mode) {
    Variant value = take(v);
    if (mode == StoreMode::Let)
        letValue(value);
    else if (mode == StoreMode::Set)
        requireObject(value);
    // The variable is looked up only now, since letValue may have run script code that declared
    // the name in the meantime.
    uint32_t i = varIndex(r);
    switch (varKind(r)) {
        case VarKind::Local:
            f.base[i] = std::move(value);
            return;
        case VarKind::Ref:
            *f.refs[i] = std::move(value);
            return;
        case VarKind::Field:
            f.me->fields[i] = std::move(value);
            return;
        case VarKind::Outer:
            f.outer->base[i] = std::move(value);
            return;
        case VarKind::OuterRef:
            *f.outer->refs[i] = std::move(value);
            return;
        case VarKind::Global:
            storeGlobal(f, *f.proto->cells[i], -1, std::move(value), mode, v);
            return;
        case VarKind::Implicit: {
            const Implicit& im = f.proto->implicits[i];
            storeGlobal(f, *f.proto->cells[im.cell], im.slot, std::move(value), mode, v);
            return;
        }
    }
}

// Reads variable(args): takes the arguments over and leaves the result in args[0].
void EngineCore::indexVar(Frame& f, VarRef r, Variant* args, int argc) {
    if (Variant* target = varPtr(f, r, false)) {
        indexValue(&f, *target, args, argc, CallKind::Get, nullptr);
        return;
    }
    // A name without an address is read whole first and then indexed. It is read into the slot
    // above the arguments, because a function called for it builds its frame there and would
    // otherwise run over them.
    Variant t;
    loadVar(f, r, args + argc);
    t = take(args + argc);
    indexValue(&f, t, args, argc, CallKind::Get, nullptr);
}

// The storing side of indexVar: the subscripts lie in args and the value in args[argc]. The caller
// gets nothing back, and its stack ends at args.
void EngineCore::storeIndexVar(Frame& f, VarRef r, Variant* args, int argc, StoreMode mode) {
    Variant* target = varPtr(f, r, false);
    if (target) {
        // Work on a reference that stays valid even when the variable is reassigned while the
        // indices or the value are converted.
        storeIndexed(&f, *target, args, argc, mode);
        return;
    }
    // varPtr gave no address, so the cell has to tell what the name stands for.
    GlobalCell* c = nullptr;
    if (varKind(r) == VarKind::Global)
        c = f.proto->cells[varIndex(r)];
    else if (varKind(r) == VarKind::Implicit)
        c = f.proto->cells[f.proto->implicits[varIndex(r)].cell];
    if (c && (c->kind == CellKind::Object || c->kind == CellKind::Constant)) {
        // The copy keeps an object alive while its default member runs, whatever that code does to
        // the cell.
        Variant copy = c->value;
        storeIndexed(&f, copy, args, argc, mode);
        return;
    }
    if (c && c->kind == CellKind::None && !c->builtin && findMemberSource(*c)) {
        ObjectRef src = memberSources_[c->memberSource];
        {
            // invokeHost is not in charge of the arguments yet, so a failing default value must
            // free them here.
            RangeGuard g{args, argc + 1};
            if (mode == StoreMode::Let) letValue(args[argc]);
            g.release();
        }
        invokeHost(&f, *src, c->memberId, mode == StoreMode::Set ? CallKind::Set : CallKind::Let,
                   nullptr, args, argc + 1);
        // A property call leaves a result in args[0] even when it stores; an assignment has no use
        // for it.
        destroy(args);
        return;
    }
    // What is left can't be stored into by subscript: a procedure, a class, a builtin or a global
    // name nobody declared.
    RangeGuard g{args, argc + 1};
    fail(errc::TypeMismatch, c ? c->name : QString());
}

// variable(i)(j)...(k) = value, with the subscripts of every level and then the value in args;
// consumes them. An array met on the way is changed in place; an object gives its default
// member's value, and the path goes on in that value.
void EngineCore::storeElementPath(Frame& f, VarRef r, Variant* args, const uint32_t* counts,
                                  int levels, StoreMode mode) {
    // For a(1, 2)(3) = v, counts holds 2 and 1, so total is 3: vals gets the three subscripts at 0
    // to 2 and v at 3.
    int total = 0;
    for (int i = 0; i < levels; ++i) total += int(counts[i]);
    std::vector<Variant> vals;
    vals.reserve(total + 1);
    // Everything leaves the stack at once. A failure further down then frees the values with the
    // vector, and the slots from args on are raw and can be used for calls.
    for (int i = 0; i <= total; ++i) vals.push_back(take(args + i));
    // Script code may run while the value and the subscripts become plain values; none runs
    // while the path is walked, so the element pointers stay valid.
    Variant& value = vals[total];
    if (mode == StoreMode::Let)
        letValue(value);
    else if (mode == StoreMode::Set)
        requireObject(value);
    for (int i = 0; i < total; ++i)
        if (vals[i].isObject()) vals[i] = defaultValue(vals[i]);
    Variant held;
    Variant* cur = varPtr(f, r, false);
    // A name without an address is read into held, and the walk starts from that value.
    if (!cur) {
        loadVar(f, r, args);
        held = take(args);
        cur = &held;
    }
    int at = 0;
    for (int level = 0; level < levels; ++level) {
        int n = int(counts[level]);
        bool last = level + 1 == levels;
        if (cur->isArray()) {
            Indices idx;
            indicesOf(&vals[at], n, idx);
            // An array shared with another variable becomes this one's own before an element in it
            // is changed. This happens again at each level, since an inner array can be shared
            // even when the outer one is not.
            Variant& element = cur->mutableArray().at(idx.data, n);
            if (last) {
                element = std::move(value);
                return;
            }
            cur = &element;
        } else if (cur->isObject()) {
            Variant object = *cur;  // script code runs from here: no pointer into arrays is kept
            // The subscripts go back onto the value stack, because a script object's default
            // member takes its arguments as the first slots of its frame.
            for (int k = 0; k < n; ++k) setRaw(args + k, std::move(vals[at + k]));
            if (last) {
                setRaw(args + n, std::move(value));
                storeIndexed(&f, object, args, n, mode);
                return;
            }
            indexValue(&f, object, args, n, CallKind::Get, nullptr);
            // held may have been the object just asked; the copy in object still refers to it, so
            // it can be replaced here.
            held = take(args);
            cur = &held;
        } else {
            fail(errc::TypeMismatch);
        }
        // Goes on to the first subscript of the next level: in a(1, 2)(3), at goes from 0 to 2.
        at += n;
    }
}

// target(args) = value, with the value in args[argc]; consumes args and value.
void EngineCore::storeIndexed(Frame* f, Variant& target, Variant* args, int argc, StoreMode mode) {
    // Owns the subscripts and the value until an object's setter takes them over. After a store
    // into an array it frees the subscripts and what the move left of the value.
    RangeGuard g{args, argc + 1};
    Variant& value = args[argc];
    if (mode == StoreMode::Let)
        letValue(value);
    else if (mode == StoreMode::Set)
        requireObject(value);
    if (target.isArray()) {
        Indices idx;
        indicesOf(args, argc, idx);
        SafeArray& arr = target.mutableArray();
        arr.at(idx.data, argc) = std::move(value);
        return;
    }
    if (target.isObject()) {
        ObjectRef o = target.objectValue();
        if (!o) fail(errc::ObjectVariableNotSet);
        CallKind kind = mode == StoreMode::Set ? CallKind::Set : CallKind::Let;
        // invokeScript and invokeHost free the arguments themselves when they fail, so the guard
        // has to let go first, or they would be destroyed twice.
        g.release();
        // Only an instance of this engine can run directly on this value stack. One that belongs
        // to another engine is called like any host object.
        if (isScriptInstance(o.get()) && static_cast<ScriptInstance&>(*o).belongsTo(this)) {
            auto& inst = static_cast<ScriptInstance&>(*o);
            if (inst.cls().defaultMember < 0) {
                // The first guard has already let go, so a failure before the call needs one of
                // its own.
                RangeGuard g2{args, argc + 1};
                fail(errc::NotSupported);
            }
            invokeScript(f, inst, inst.cls().defaultMember, kind, nullptr, args, argc + 1);
        } else {
            int id = o->findMember(u"");
            if (id < 0) {
                RangeGuard g2{args, argc + 1};
                fail(errc::NotSupported);
            }
            invokeHost(f, *o, id, kind, nullptr, args, argc + 1);
        }
        // The setter's result takes the place of the first argument and is dropped; after that no
        // slot from args on holds a value.
        destroy(args);
        return;
    }
    fail(errc::TypeMismatch);
}

// ---- Calls ------------------------------------------------------------------------------

void EngineCore::writeBack(Frame& f, const CallSite& s, Variant* args, int argc, uint32_t mask) {
    // The mask is kept even when it is 0: JmpNoBit tests its bits after the call and jumps past
    // the write-back of an argument that was not taken by reference.
    if (s.maskSlot >= 0) f.base[s.maskSlot] = Variant(static_cast<int32_t>(mask));
    if (!mask) return;
    // The mask has 32 bits, so arguments after the 32nd are not written back here.
    int n = std::min({argc, 32, static_cast<int>(s.argRefs.size())});
    for (int i = 0; i < n; ++i) {
        // A mask of 5, binary 101, writes back the first and the third argument.
        if (!((mask >> i) & 1)) continue;
        if (s.argRefs[i] != kNoVar) {
            // A name the script never assigned is declared by the write-back, as an
            // assignment would declare it.
            if (Variant* p = varPtr(f, s.argRefs[i], true)) *p = args[i];
        } else if (s.wbSlot[i] >= 0) {
            // An argument that was an element or a member has no variable to write to. Its new
            // value waits in a slot of the frame for the write-back instructions that follow the
            // call.
            f.base[s.wbSlot[i]] = args[i];
        }
    }
}

// Runs a procedure in a nested loop on the program's own stack. The arguments become its first
// slots. On return args[0] holds the result and every other slot is freed; on an error all of them
// are freed. So the caller doesn't destroy the arguments, whichever way the call ends.
void EngineCore::callProc(const Proto& p, ScriptInstance* me, Variant* args, int argc,
                          Frame* caller, const CallSite* site, Args* hostArgs) {
    if (argc != p.nparams) {
        RangeGuard g{args, argc};
        fail(errc::WrongNumberOfArguments, p.name);
    }
    // The arguments become the callee's slots, so they must lie on the value stack.
    if (args < stack_ || args >= stackEnd_) {
        RangeGuard g{args, argc};
        fail(51);  // internal error
    }
    // Two limits end a runaway recursion: the program's stack, which each nested loop uses up, and
    // the value stack, which must have room for the slots and for the operands the procedure may
    // push.
    if (reinterpret_cast<const char*>(__builtin_frame_address(0)) < cStackLimit_ ||
        args + p.nslots + p.maxStack > stackEnd_) {
        RangeGuard g{args, argc};
        fail(serr::OutOfStackSpace);
    }
    // Only the slots after the arguments are built here; the first argc already hold the
    // arguments.
    for (int i = argc; i < p.nslots; ++i) new (&args[i]) Variant();
    // One pointer for each parameter, to the variable it stands for. Up to eight need no
    // allocation.
    Variant* inlineRefs[8];
    std::unique_ptr<Variant*[]> heapRefs;
    Variant** refs = inlineRefs;
    if (p.nparams > 8) {
        heapRefs.reset(new Variant*[p.nparams]);
        refs = heapRefs.get();
    }
    Frame f;
    f.proto = &p;
    f.base = args;
    f.refs = refs;
    f.me = me;
    // Zeroed: an Empty leaves the payload past its first word unwritten, and moving the
    // result copies the whole payload.
    alignas(Variant) unsigned char result[sizeof(Variant)] = {};
    Variant* resultValue = reinterpret_cast<Variant*>(result);
    new (resultValue) Variant();
    {
        struct Restore {
            Frame*& cur;
            Frame* saved;
            ~Restore() { cur = saved; }
        } restore{currentFrame_, currentFrame_};
        // Declared after restore and so destroyed before it: the slots are freed while
        // currentFrame_ still names the callee, and only then does the caller become the current
        // frame again.
        RangeGuard slotGuard{args, p.nslots};
        // Only a variable the call site names can be passed by reference.
        const bool fromSite = site && caller;
        const size_t named = fromSite ? site->argRefs.size() : 0;
        for (int i = 0; i < p.nparams; ++i) {
            Variant* target = nullptr;
            // A ByRef parameter is tied to the caller's variable itself, so what the callee stores
            // is seen there at once. When varPtr finds no address, for a constant say, the
            // parameter works on the copy in args and the change is lost on return.
            if (size_t(i) < named && site->argRefs[i] != kNoVar && p.isByRef(i))
                target = varPtr(*caller, site->argRefs[i], true);
            refs[i] = target ? target : &args[i];
        }
        currentFrame_ = &f;
        // tick runs on each call and on each jump backward, so neither recursion nor a loop can go
        // on without passing it.
        tick();
        automation::runWorkBeforeScripts();
        execute(f);
        // Only a site with an element or a member among its arguments has a mask slot, and
        // only such arguments are written back from here.
        if (site && caller && site->maskSlot >= 0) {
            caller->base[site->maskSlot] = Variant(static_cast<int32_t>(p.byRefMask));
            int n = std::min(argc, static_cast<int>(site->wbSlot.size()));
            for (int i = 0; i < n; ++i)
                if (site->wbSlot[i] >= 0 && p.isByRef(i)) caller->base[site->wbSlot[i]] = args[i];
        }
        // A host's arguments are not the slots the procedure worked on, so the new values of ByRef
        // parameters are copied back to them here, before the slots are freed.
        if (hostArgs)
            for (int i = 0; i < argc && i < static_cast<int>(hostArgs->size()); ++i)
                if (p.isByRef(i)) (*hostArgs)[i] = args[i];
        if (p.resultSlot >= 0) {
            // The result is moved out before slotGuard frees the slots. Its slot gets a fresh
            // Empty, so that the guard still finds a value there to destroy.
            relocate(resultValue, &args[p.resultSlot]);
            new (&args[p.resultSlot]) Variant();
        }
    }
    // Done after the block, when the guard has left args[0] raw; inside it, the guard would
    // destroy the result again.
    relocate(args, resultValue);
}

// Starts a procedure in the running loop instead of a nested one, so recursion in the script uses
// no more of the program's stack. Null means that the call can't go this way (a wrong number of
// arguments, more than eight, too little room) and that nothing was touched: the general path then
// runs it through callProc or reports the error.
[[gnu::always_inline]] inline Frame* EngineCore::enterCall(Frame& caller, const CallSite& s,
                                                           const Proto& p, Variant* args,
                                                           const uint32_t* returnIp,
                                                           ScriptInstance* me, Variant* self) {
    if (s.argc != p.nparams || p.nparams > 8 || args + p.nslots + p.maxStack > stackEnd_)
        return nullptr;
    // A call that fails to start lets go of what the caller left for it: the arguments and,
    // for a method, the object below them, which the caller's stack no longer counts.
    if (calls_.size() == calls_.capacity()) {
        RangeGuard argGuard{self ? self : args, s.argc + (self ? 1 : 0)};
        // A call is counted against the value stack too: a procedure without slots of its own
        // takes none of it, and its recursion still ends here.
        if (calls_.capacity() != 0) fail(serr::OutOfStackSpace);
        // Reserved once, at the first call, and never grown: the loop, currentFrame_ and the
        // caller links hold pointers into calls_, which a new allocation would leave dangling.
        // With 1000 slots of value stack, 500 calls can be open at once.
        calls_.reserve(size_t(stackEnd_ - stack_) / 2);
        argGuard.release();
    }
    InlineCall& call = calls_.emplace_back();
    for (int i = s.argc; i < p.nslots; ++i) new (&args[i]) Variant();
    Frame& f = call.frame;
    f.proto = &p;
    f.base = args;
    f.refs = call.inlineRefs;
    f.me = me;
    f.outer = nullptr;
    f.resumeNext = false;
    call.self = self;
    call.caller = &caller;
    call.site = &s;
    // Where the caller goes on after Ret. When an error unwinds, the same address leads to the
    // statement that made the call.
    call.returnIp = returnIp;
    Frame* saved = currentFrame_;
    try {
        // Only a variable the call site names can be passed by reference.
        if (!s.passesVariables) {
            for (int i = 0; i < p.nparams; ++i) call.inlineRefs[i] = &args[i];
        } else {
            for (int i = 0; i < p.nparams; ++i) {
                Variant* target = nullptr;
                if (size_t(i) < s.argRefs.size() && s.argRefs[i] != kNoVar && p.isByRef(i))
                    target = varPtr(caller, s.argRefs[i], true);
                call.inlineRefs[i] = target ? target : &args[i];
            }
        }
        currentFrame_ = &f;
        tick();
    } catch (...) {
        // The loop has not switched to the new frame yet, so its handler would not find these
        // slots. They, the frame and a method's object are freed here, and the error goes on as
        // one of the calling statement.
        for (int i = 0; i < p.nslots; ++i) destroy(args + i);
        currentFrame_ = saved;
        calls_.pop_back();
        if (self) destroy(self);
        throw;
    }
    return &f;
}

Frame* EngineCore::enterMethod(Frame& caller, const CallSite& s, Variant* self,
                               const uint32_t* returnIp) {
    // The short way for a site that meets an object of the same class again. Each null answer
    // before enterCall leaves the object and the arguments as they were, and callMember then
    // handles the case or fails with the proper error.
    if (s.kind != CallKind::Method && s.kind != CallKind::Get) return nullptr;
    if (!self->isObject() || !isScriptInstance(self->objectValue().get())) return nullptr;
    auto& inst = static_cast<ScriptInstance&>(*self->objectValue());
    // The cached member is an index into one class's members, so it is used only when the object
    // at hand is of that very class and belongs to this engine.
    if (s.cachedClass != &inst.cls() || !inst.belongsTo(this)) return nullptr;
    const ClassMember& m = inst.cls().members[s.cachedMember];
    // As invokeScript decides: a variable is read, not called; a private member is refused
    // outside its class; arguments to a member that takes none index what it gives.
    if (m.field >= 0 || (!m.isPublic && caller.proto->cls != &inst.cls())) return nullptr;
    const Proto* p = m.method ? m.method.get() : m.get.get();
    if (!p || (p->nparams == 0 && s.argc > 0)) return nullptr;
    // The arguments begin right above the object. Passing self along leaves the object on the
    // stack, and so alive, until Ret or an error releases it.
    return enterCall(caller, s, *p, self + 1, returnIp, &inst, self);
}

// Ends the frame on top of calls_ and makes its caller current again, in the order callProc uses:
// the mask and write-backs, the result moved out, the slots freed, the frame removed, the result
// put into args[0]. With returned false only the freeing is done and args[0] stays raw, so the
// loop must not count it as an operand.
[[gnu::always_inline]] inline Frame* EngineCore::leaveCall(bool returned) {
    InlineCall& call = calls_.back();
    const Proto& p = *call.frame.proto;
    Variant* args = call.frame.base;
    Frame* caller = call.caller;
    // Zeroed, as in callProc.
    alignas(Variant) unsigned char result[sizeof(Variant)] = {};
    Variant* resultValue = reinterpret_cast<Variant*>(result);
    new (resultValue) Variant();
    if (returned) {
        const CallSite& s = *call.site;
        if (s.maskSlot >= 0) {
            caller->base[s.maskSlot] = Variant(static_cast<int32_t>(p.byRefMask));
            int n = std::min(int(s.argc), static_cast<int>(s.wbSlot.size()));
            for (int i = 0; i < n; ++i)
                if (s.wbSlot[i] >= 0 && p.isByRef(i)) caller->base[s.wbSlot[i]] = args[i];
        }
        if (p.resultSlot >= 0) {
            relocate(resultValue, &args[p.resultSlot]);
            new (&args[p.resultSlot]) Variant();
        }
    }
    // The slots go while the callee is still the running frame, as in callProc.
    for (int i = 0; i < p.nslots; ++i) destroy(args + i);
    currentFrame_ = caller;
    // call refers to the entry removed here, so it must not be used below; args and caller were
    // copied out before.
    calls_.pop_back();
    if (returned) relocate(args, resultValue);
    return caller;
}

// Runs a library function on the arguments where they lie and leaves the result in args[0]. With
// no arguments that slot is raw from the start, so the result fits there just the same.
void EngineCore::callNative(Frame& f, const Builtin& b, const CallSite* s, Variant* args,
                            int argc) {
    RangeGuard g{args, argc};
    // A maxArgs below 0 means there is no upper limit.
    if (argc < b.minArgs || (b.maxArgs >= 0 && argc > b.maxArgs))
        fail(errc::WrongNumberOfArguments, b.name);
    CallContext ctx(*this, &f, b.name, s && s->kind == CallKind::Method);
    Variant r = b.function(ctx, Args(args, argc));
    // Most functions take nothing by reference and are called where no mask is wanted.
    if (s && (b.byRefMask || s->maskSlot >= 0)) writeBack(f, *s, args, argc, b.byRefMask);
    // Destroyed by hand and not by the guard: the result goes into args[0] next, and a guard still
    // in charge would destroy it on the way out.
    for (int i = 0; i < argc; ++i) destroy(args + i);
    g.release();
    setRaw(args, std::move(r));
}

void EngineCore::invokeHost(Frame* f, Object& o, int id, CallKind kind, const CallSite* s,
                            Variant* args, int argc) {
    RangeGuard g{args, argc};
    // The object works on the argument slots themselves, so what it changes in them is there for
    // writeBack. The result is kept apart until the arguments are gone, since it takes the place
    // of the first.
    Variant r = o.invoke(id, kind, Args(args, argc));
    // Without a call site there is no telling which variables the arguments came from, so nothing
    // is written back.
    if (s && f) writeBack(*f, *s, args, argc, o.byRefMask(id));
    for (int i = 0; i < argc; ++i) destroy(args + i);
    g.release();
    setRaw(args, std::move(r));
}

// Reads, calls or sets a member of an instance of this engine. However the member is made, the
// arguments are consumed and one value is left in args[0], an Empty after a store to a variable,
// so the callers have exactly one value to move or destroy.
void EngineCore::invokeScript(Frame* f, ScriptInstance& inst, int member, CallKind kind,
                              const CallSite* s, Variant* args, int argc, Args* hostArgs) {
    const ClassMember& m = inst.cls().members[member];
    // A private member is open to code of the same class, on another instance of it too. A call
    // without a frame counts as coming from outside.
    const ScriptClass* callerClass = f ? f->proto->cls : nullptr;
    if (!m.isPublic && callerClass != &inst.cls()) {
        RangeGuard g{args, argc};
        fail(errc::NotSupported, m.name);
    }
    // The caller holds the instance (on its stack, as Me, or as the host's reference).
    if (kind == CallKind::Method || kind == CallKind::Get) {
        if (m.field >= 0) {
            if (argc == 0) {
                construct(args, inst.fields[m.field]);
                return;
            }
            // A variable of the object read with arguments is indexed: obj.list(2) gives the
            // element of an array in list, or asks the default member of an object in it.
            indexValue(f, inst.fields[m.field], args, argc, kind, s);
            return;
        }
        const Proto* p = m.method ? m.method.get() : m.get.get();
        if (!p) {
            RangeGuard g{args, argc};
            fail(errc::NotSupported, m.name);
        }
        if (p->nparams == 0 && argc > 0) {
            // Arguments to a member that takes none index what it gives (its default member,
            // or an array's element), as for every other object.
            callProc(*p, &inst, args + argc, 0, f, nullptr);
            // The member ran in the slots above the arguments, which are still needed for the
            // indexing. Taking its value frees the slot and keeps an object alive while indexValue
            // works on it.
            Variant value = take(args + argc);
            indexValue(f, value, args, argc, kind, s);
            return;
        }
        callProc(*p, &inst, args, argc, f, s, hostArgs);
        return;
    }
    // Let or Set: the value is the last argument.
    if (m.field >= 0) {
        Variant& field = inst.fields[m.field];
        if (argc == 1) {
            // Taking the value leaves args[0] raw; the Empty built at the end fills it again as
            // the result of the store.
            Variant value = take(args);
            if (kind == CallKind::Let)
                letValue(value);
            else
                requireObject(value);
            field = std::move(value);
        } else {
            // For obj.list(2) = v, argc is 2 and counts the value, so one subscript is left.
            storeIndexed(f, field, args, argc - 1,
                         kind == CallKind::Set ? StoreMode::Set : StoreMode::Let);
        }
        new (args) Variant();
        return;
    }
    const Proto* p = kind == CallKind::Let ? m.let.get() : m.set.get();
    // A class without a Set procedure for the name gets the object through its Let procedure.
    if (!p && kind == CallKind::Set) p = m.let.get();
    if (!p) {
        RangeGuard g{args, argc};
        fail(errc::NotSupported, m.name);
    }
    if (kind == CallKind::Let) {
        RangeGuard g{args, argc};
        // Only Let reads the default value; Set passes the object on. The guard covers the time
        // until callProc takes charge of the arguments.
        letValue(args[argc - 1]);
        g.release();
    }
    callProc(*p, &inst, args, argc, f, s, hostArgs);
}

// The common end of value(args): an array gives an element, an object the value of its default
// member, and anything else is accepted only when it is read without arguments. Consumes the
// arguments and leaves the result in args[0].
void EngineCore::indexValue(Frame* f, const Variant& target, Variant* args, int argc, CallKind kind,
                            const CallSite* s) {
    if (target.isArray()) {
        // No subscripts means the array as a whole; args is a raw slot then and can be built on
        // directly.
        if (argc == 0) {
            construct(args, target);
            return;
        }
        RangeGuard g{args, argc};
        Indices idx;
        indicesOf(args, argc, idx);
        // The element is copied out before the subscripts are destroyed, because it takes the slot
        // of the first one.
        Variant element = target.arrayValue()->at(idx.data, argc);
        for (int i = 0; i < argc; ++i) destroy(args + i);
        g.release();
        setRaw(args, std::move(element));
        return;
    }
    if (target.isObject()) {
        // A reference of its own, since target may be a variable that script code assigns to
        // during the call.
        ObjectRef o = target.objectValue();
        if (!o) {
            RangeGuard g{args, argc};
            fail(errc::ObjectVariableNotSet);
        }
        if (isScriptInstance(o.get()) && static_cast<ScriptInstance&>(*o).belongsTo(this)) {
            auto& inst = static_cast<ScriptInstance&>(*o);
            if (inst.cls().defaultMember < 0) {
                // An object without a default member, read without arguments, is itself the value.
                if (argc == 0 && kind == CallKind::Get) {
                    construct(args, target);
                    return;
                }
                RangeGuard g{args, argc};
                fail(errc::NotSupported, s ? s->name : QString());
            }
            invokeScript(f, inst, inst.cls().defaultMember, kind, s, args, argc);
            return;
        }
        int id = o->findMember(u"");
        if (id < 0) {
            if (argc == 0 && kind == CallKind::Get) {
                construct(args, target);
                return;
            }
            RangeGuard g{args, argc};
            fail(errc::NotSupported, s ? s->name : QString());
        }
        invokeHost(f, *o, id, kind, s, args, argc);
        return;
    }
    if (argc == 0 && kind == CallKind::Get) {
        construct(args, target);
        return;
    }
    RangeGuard g{args, argc};
    fail(errc::TypeMismatch, s ? s->name : QString());
}

// Calls or indexes whatever the name stands for at this moment, in the order loadGlobal uses: the
// cell, the builtin, a host member, then the implicit slot. The result is left in args[0].
void EngineCore::callName(Frame& f, const CallSite& s, Variant* args) {
    GlobalCell& c = *f.proto->cells[s.target];
    switch (c.kind) {
        case CellKind::Procedure:
            callProc(*c.proc, nullptr, args, s.argc, &f, &s);
            return;
        case CellKind::Variable:
        case CellKind::Constant:
        case CellKind::Object: {
            if (c.value.isArray()) {
                indexValue(&f, c.value, args, s.argc, s.kind, &s);
            } else {
                // The copy keeps the object alive if its default member assigns to this very
                // variable.
                Variant target = c.value;
                indexValue(&f, target, args, s.argc, s.kind, &s);
            }
            return;
        }
        case CellKind::Class: {
            RangeGuard g{args, s.argc};
            fail(errc::TypeMismatch, c.name);
        }
        case CellKind::None:
            break;
    }
    if (c.builtin) {
        if (!c.builtin->isConstant()) {
            callNative(f, *c.builtin, &s, args, s.argc);
        } else {
            Variant target = c.builtin->constant;
            indexValue(&f, target, args, s.argc, s.kind, &s);
        }
        return;
    }
    if (findMemberSource(c)) {
        ObjectRef src = memberSources_[c.memberSource];
        invokeHost(&f, *src, c.memberId, s.kind, &s, args, s.argc);
        return;
    }
    // The frame's own undeclared variable counts only once it holds something. While it is Empty,
    // the call fails with the name in the message.
    if (s.implicitSlot >= 0 && !f.base[s.implicitSlot].isEmpty()) {
        Variant target = f.base[s.implicitSlot];
        indexValue(&f, target, args, s.argc, s.kind, &s);
        return;
    }
    RangeGuard g{args, s.argc};
    fail(errc::TypeMismatch, c.name);
}

// Takes the object and the arguments off the stack and leaves the result in obj. The local target
// keeps the object alive during the call and leaves its slot raw.
void EngineCore::callMember(Frame& f, const CallSite& s, Variant* obj) {
    Variant target = take(obj);
    Variant* args = obj + 1;
    if (!target.isObject() || !target.objectValue()) {
        RangeGuard g{args, s.argc};
        fail(errc::ObjectRequired, s.objectName.isEmpty() ? s.name : s.objectName);
    }
    Object& o = *target.objectValue();
    if (isScriptInstance(&o) && static_cast<ScriptInstance&>(o).belongsTo(this)) {
        auto& inst = static_cast<ScriptInstance&>(o);
        int member;
        // The site remembers the last class it met and the member found there, so calls on objects
        // of one class look the name up once. enterMethod relies on the same pair, which is why
        // both are set together.
        if (s.cachedClass == &inst.cls()) {
            member = s.cachedMember;
        } else {
            member = inst.cls().find(s.nameId);
            if (member < 0) {
                RangeGuard g{args, s.argc};
                fail(errc::NotSupported, s.name);
            }
            s.cachedClass = &inst.cls();
            s.cachedMember = member;
        }
        invokeScript(&f, inst, member, s.kind, &s, args, s.argc);
    } else {
        // Other objects are asked by name at every call; nothing is remembered for them.
        int id = o.findMember(s.name);
        if (id < 0) {
            RangeGuard g{args, s.argc};
            fail(errc::NotSupported, s.name);
        }
        invokeHost(&f, o, id, s.kind, &s, args, s.argc);
    }
    // The result was left at args, one slot above where the caller expects it, so it moves down
    // into the place of the object.
    relocate(obj, args);
}

// obj.member(args) = value: obj, the arguments and the value on the stack from obj.
void EngineCore::setMember(Frame& f, const CallSite& s, Variant* obj, bool writeBackOnly) {
    Variant target = take(obj);
    Variant* args = obj + 1;
    // One more than the site counts, for the value behind the arguments: obj.p(1) = v has an
    // s.argc of 1 and an argc of 2.
    int argc = s.argc + 1;
    if (writeBackOnly) {
        // Only a public variable of a script object was passed by reference.
        RangeGuard g{args, argc};
        // A write-back that finds no variable it may change raises no error: the new value is
        // dropped and the guard frees it. A private variable can still be written by code of its
        // own class.
        if (!target.isObject() || !isScriptInstance(target.objectValue().get())) return;
        auto& inst = static_cast<ScriptInstance&>(*target.objectValue());
        if (!inst.belongsTo(this)) return;
        int member = inst.cls().find(s.nameId);
        if (member < 0 || inst.cls().members[member].field < 0) return;
        if (!inst.cls().members[member].isPublic && f.proto->cls != &inst.cls()) return;
        inst.fields[inst.cls().members[member].field] = args[0];
        return;
    }
    if (!target.isObject() || !target.objectValue()) {
        RangeGuard g{args, argc};
        fail(errc::ObjectRequired, s.objectName.isEmpty() ? s.name : s.objectName);
    }
    if (s.kind == CallKind::Let) {
        try {
            // invokeScript would turn the value into a plain one as well, but a host object has to
            // get a plain value too, so it is done here for both.
            letValue(args[argc - 1]);
        } catch (...) {
            RangeGuard g{args, argc};
            throw;
        }
    } else if (!args[argc - 1].isObject()) {
        RangeGuard g{args, argc};
        fail(errc::ObjectRequired);
    }
    Object& o = *target.objectValue();
    if (isScriptInstance(&o) && static_cast<ScriptInstance&>(o).belongsTo(this)) {
        auto& inst = static_cast<ScriptInstance&>(o);
        int member = inst.cls().find(s.nameId);
        if (member < 0) {
            RangeGuard g{args, argc};
            fail(errc::NotSupported, s.name);
        }
        invokeScript(&f, inst, member, s.kind, &s, args, argc);
    } else {
        int id = o.findMember(s.name);
        if (id < 0) {
            RangeGuard g{args, argc};
            fail(errc::NotSupported, s.name);
        }
        // No site is passed, so a host's changes to the subscripts of a store are not written
        // back.
        invokeHost(&f, o, id, s.kind, nullptr, args, argc);
    }
    destroy(args);
}

// Handles f(1)(2), where the value to index is already on the stack below its arguments. As in
// callMember it is taken into a local, the result appears one slot higher and is moved down.
void EngineCore::callValue(Frame& f, Variant* target, int argc, CallKind kind) {
    Variant t = take(target);
    indexValue(&f, t, target + 1, argc, kind, nullptr);
    relocate(target, target + 1);
}

// ---- The loop ---------------------------------------------------------------------------

void EngineCore::execute(Frame& entry) {
    // Every way into the loop (a method, Eval, a host's call) takes the program's own stack;
    // calls between procedures in the loop do not.
    if (reinterpret_cast<const char*>(__builtin_frame_address(0)) < cStackLimit_)
        fail(serr::OutOfStackSpace);
    // The frame running now: the entry frame, or a procedure it called, which runs in this
    // same loop (see enterCall).
    Frame* fr = &entry;
    // Copies of what the current frame holds. ENTER_FRAME renews them all together, since one left
    // over from another frame would address the wrong slots or code.
    const Proto* p = fr->proto;
    const uint32_t* code = p->code.data();
    Variant* base = fr->base;
    Variant** refs = fr->refs;
    Variant* bottom = base + p->nslots;
    // Frames this loop pushed are above this mark of calls_.
    const size_t callMark = calls_.size();
#define ENTER_FRAME(frame)         \
    do {                           \
        fr = (frame);              \
        p = fr->proto;             \
        code = p->code.data();     \
        base = fr->base;           \
        refs = fr->refs;           \
        bottom = base + p->nslots; \
    } while (false)
    // sp points at the first free slot. The operands lie between bottom and sp, so sp == bottom
    // means there are none.
    Variant* sp = bottom;
    // The next instruction word; kept as a pointer so that the loop needs no base register.
    const uint32_t* ip = code;
    // A comparison followed by a conditional jump (every If and loop condition) takes the
    // jump itself, without a Boolean on the stack in between. True when it did.
    auto branchOn = [this](bool r, const uint32_t*& ip, const uint32_t* code) {
        uint32_t next = *ip;  // a comparison is never the last word: Ret is
        Op op = opOf(next);
        // Any other instruction wants the Boolean itself, so the caller has to push it.
        if (op != Op::JmpFalse && op != Op::JmpTrue) return false;
        ++ip;
        if (r == (op == Op::JmpTrue)) {
            const uint32_t* target = code + argOf(next);
            // Ticks before ip moves, so that an error from it is reported at the jump and not at
            // its target.
            if (target < ip) tick();
            ip = target;
        }
        return true;
    };
    // Every handler is a case of the switch, which gives it its scope, and a label that the
    // handlers jump to directly: each ends in its own jump to the next (NEXT), which the
    // processor predicts far better than the one shared jump of a switch.
    static const void* const kHandlers[] = {
        &&op_Nop,         &&op_PushK,       &&op_PushI,        &&op_PushEmpty,   &&op_PushNull,
        &&op_PushNothing, &&op_PushTrue,    &&op_PushFalse,    &&op_PushMissing, &&op_Pop,
        &&op_GetL,        &&op_SetL,        &&op_SetLRaw,      &&op_IncL,        &&op_AddSetL,
        &&op_GetR,        &&op_SetR,        &&op_GetF,         &&op_SetF,        &&op_GetG,
        &&op_SetG,        &&op_Load,        &&op_Store,        &&op_Index,       &&op_IndexL,
        &&op_IndexLK,     &&op_StoreIndex,  &&op_StoreIndexWB, &&op_StoreIndexL, &&op_StorePath,
        &&op_CallName,    &&op_CallMember,  &&op_CallMe,       &&op_CallValue,   &&op_SetMember,
        &&op_SetMemberWB, &&op_SetValue,    &&op_New,          &&op_Me,          &&op_Neg,
        &&op_Not,         &&op_Add,         &&op_Sub,          &&op_Mul,         &&op_Div,
        &&op_IntDiv,      &&op_Mod,         &&op_Pow,          &&op_Concat,      &&op_Eq,
        &&op_Ne,          &&op_Lt,          &&op_Le,           &&op_Gt,          &&op_Ge,
        &&op_Is,          &&op_And,         &&op_Or,           &&op_Xor,         &&op_Eqv,
        &&op_Imp,         &&op_AddI,        &&op_SubI,         &&op_ModI,        &&op_EqI,
        &&op_NeI,         &&op_LtI,         &&op_LeI,          &&op_GtI,         &&op_GeI,
        &&op_Jmp,         &&op_JmpFalse,    &&op_JmpTrue,      &&op_JmpNoBit,    &&op_ForPrep,
        &&op_ForNext,     &&op_ForEachPrep, &&op_ForEachNext,  &&op_OnError,     &&op_DimArray,
        &&op_ReDim,       &&op_Erase,       &&op_Append,       &&op_Clear,       &&op_Raise,
        &&op_Ret,
    };
    // The table is indexed by the op's number. This check catches an op without an entry but not
    // two entries in the wrong order, so a new op must get the same place in both lists.
    static_assert(std::size(kHandlers) == size_t(Op::Ret) + 1);
    // The current instruction word and its argument. Handlers that serve several ops read w again
    // to see which one is running.
    uint32_t w = 0, a = 0;
// A computed goto runs no destructors: a handler that still has a local owning something
// (a Variant, a guard, a shared pointer) where it ends ends in break, not NEXT.
#define NEXT                                            \
    do {                                                \
        w = *ip++;                                      \
        a = argOf(w);                                   \
        goto* kHandlers[static_cast<uint8_t>(opOf(w))]; \
    } while (false)
    // Each round enters the try block anew after an error was passed over, and goes on at the ip
    // and in the frame that the handler at the end has chosen.
    for (;;) {
        try {
            // A handler that ends in break comes back to here, after the destructors of its locals
            // have run.
            for (;;) {
                w = *ip++;
                a = argOf(w);
                goto* kHandlers[static_cast<uint8_t>(opOf(w))];
                switch (opOf(w)) {
                    case Op::Nop:
                    op_Nop:
                        NEXT;
                    case Op::PushK:
                    op_PushK:
                        construct(sp++, p->constants[a]);
                        NEXT;
                    case Op::PushI:
                    op_PushI:
                        // The low 16 bits are a signed number: 0xFFFF pushes -1.
                        new (sp++) Variant(static_cast<int16_t>(static_cast<uint16_t>(a)));
                        NEXT;
                    case Op::PushEmpty:
                    op_PushEmpty:
                        new (sp++) Variant();
                        NEXT;
                    case Op::PushNull:
                    op_PushNull:
                        construct(sp++, kNull);
                        NEXT;
                    case Op::PushNothing:
                    op_PushNothing:
                        construct(sp++, kNothing);
                        NEXT;
                    case Op::PushTrue:
                    op_PushTrue:
                        new (sp++) Variant(true);
                        NEXT;
                    case Op::PushFalse:
                    op_PushFalse:
                        new (sp++) Variant(false);
                        NEXT;
                    case Op::PushMissing:
                    op_PushMissing:
                        construct(sp++, kMissing);
                        NEXT;
                    case Op::Pop:
                    op_Pop:
                        destroy(--sp);
                        NEXT;
                    case Op::GetL:
                    op_GetL:
                        construct(sp++, base[a]);
                        NEXT;
                    case Op::SetL:
                    op_SetL:
                        // An object is turned into its default value while it still counts as an
                        // operand. If that fails, the handler frees it and the variable keeps its
                        // old value.
                        if (sp[-1].isObject()) letValue(sp[-1]);
                        assignRelocate(base[a], --sp);
                        NEXT;
                    case Op::SetLRaw:
                    op_SetLRaw:
                        // Stores the value as it is, an object included.
                        assignRelocate(base[a], --sp);
                        NEXT;
                    case Op::IncL:
                    op_IncL : {
                        // A second word holds the step: its low 16 bits are the signed number, and
                        // anything above them means subtract. i = i - 2 has 2 below and a bit set
                        // above.
                        uint32_t extra = *ip++;
                        int32_t k = static_cast<int16_t>(static_cast<uint16_t>(extra));
                        bool sub = (extra >> 16) != 0;
                        Variant& v = base[a];
                        switch (v.type()) {
                            case VarType::Integer:
                                // The sum is formed in 64 bits, where it can't overflow, and the
                                // last argument says whether the variable was an Integer or a
                                // Long.
                                putInteger(&v, int64_t(v.integerValue()) + (sub ? -k : k), true);
                                break;
                            case VarType::Long:
                                putInteger(&v, int64_t(v.longValue()) + (sub ? -k : k), false);
                                break;
                            case VarType::Double:
                                new (&v) Variant(v.doubleValue() + (sub ? -k : k));
                                break;
                            default: {
                                // As GetL, AddI (SubI), SetL would: on a copy, stored back
                                // only when the operator succeeds.
                                Variant imm(static_cast<int16_t>(k));
                                construct(sp++, v);
                                slowBinary(sub ? Op::Sub : Op::Add, sp - 1, &imm);
                                if (sp[-1].isObject()) letValue(sp[-1]);
                                assignRelocate(base[a], --sp);
                            }
                        }
                        NEXT;
                    }
                    case Op::AddSetL:
                    op_AddSetL:
                        if (!fastAdd(sp - 2, sp - 1)) slowBinary(Op::Add, sp - 2, sp - 1);
                        --sp;
                        if (sp[-1].isObject()) letValue(sp[-1]);
                        assignRelocate(base[a], --sp);
                        NEXT;
                    case Op::GetR:
                    op_GetR:
                        // refs leads to the caller's variable for a parameter tied to one, else to
                        // the parameter's own slot.
                        construct(sp++, *refs[a]);
                        NEXT;
                    case Op::SetR:
                    op_SetR:
                        if (sp[-1].isObject()) letValue(sp[-1]);
                        assignRelocate(*refs[a], --sp);
                        NEXT;
                    case Op::GetF:
                    op_GetF:
                        construct(sp++, fr->me->fields[a]);
                        NEXT;
                    case Op::SetF:
                    op_SetF:
                        if (sp[-1].isObject()) letValue(sp[-1]);
                        assignRelocate(fr->me->fields[a], --sp);
                        NEXT;
                    case Op::GetG:
                    op_GetG : {
                        GlobalCell& c = *p->cells[a];
                        if (c.kind == CellKind::Variable || c.kind == CellKind::Constant) {
                            construct(sp++, c.value);
                        } else {
                            // sp goes up only after the load has succeeded, so a failed one leaves
                            // no raw slot for the handler to destroy as an operand.
                            loadGlobal(*fr, c, -1, sp);
                            ++sp;
                        }
                        NEXT;
                    }
                    case Op::SetG:
                    op_SetG : {
                        GlobalCell& c = *p->cells[a];
                        if (c.kind == CellKind::Variable) {
                            if (sp[-1].isObject()) letValue(sp[-1]);
                            assignRelocate(c.value, --sp);
                        } else {
                            if (sp[-1].isObject()) letValue(sp[-1]);
                            // The value leaves the stack before the store, which makes sp the raw
                            // slot that storeGlobal needs as scratch.
                            Variant v = take(--sp);
                            storeGlobal(*fr, c, -1, std::move(v), StoreMode::Let, sp);
                        }
                        NEXT;
                    }
                    case Op::Load:
                    op_Load:
                        loadVar(*fr, *ip++, sp);
                        ++sp;
                        NEXT;
                    case Op::Store:
                    op_Store:
                        storeVar(*fr, *ip++, --sp, StoreMode(a));
                        NEXT;
                    case Op::Index:
                    op_Index : {
                        VarRef r = *ip++;
                        // The a subscripts lie on top of the stack, and the slot of the first one
                        // takes the result. For one subscript sp therefore stays the same on the
                        // direct path.
                        Variant* args = sp - a;
                        Variant* target = varKind(r) == VarKind::Local ? &base[varIndex(r)]
                                                                       : varPtr(*fr, r, false);
                        if (a == 1 && target && target->isArray() && isIntLike(args[0].type())) {
                            // a(i): the element is copied straight onto the index, which holds
                            // no resource; anything else takes the general path below.
                            if (const Variant* e = elementOf(*target, args[0])) {
                                construct(args, *e);
                                NEXT;
                            }
                        }
                        // From here on the subscripts belong to indexVar. With sp lowered first,
                        // the error handler won't destroy them a second time.
                        sp = args;
                        indexVar(*fr, r, args, int(a));
                        sp = args + 1;
                        NEXT;
                    }
                    case Op::IndexL:
                    op_IndexL : {
                        VarRef r = *ip++;
                        const Variant& index = base[a];
                        // The subscript is a local variable read where it lies, without a push. If
                        // the direct path can't finish, a copy is pushed for indexVar, which
                        // consumes its arguments and must not consume the variable.
                        if (isIntLike(index.type())) {
                            const Variant* target = varKind(r) == VarKind::Local
                                                        ? &base[varIndex(r)]
                                                        : varPtr(*fr, r, false);
                            if (target && target->isArray()) {
                                if (const Variant* e = elementOf(*target, index)) {
                                    construct(sp++, *e);
                                    NEXT;
                                }
                            }
                        }
                        Variant* args = sp;
                        construct(args, index);
                        indexVar(*fr, r, args, 1);
                        sp = args + 1;
                        NEXT;
                    }
                    case Op::IndexLK:
                    op_IndexLK : {
                        VarRef r = ip[0];
                        uint32_t extra = ip[1];
                        ip += 2;
                        // Handles a(i + k) and a(i - k) in one instruction: the first extra word
                        // names the array, the second packs the constant as IncL does.
                        int32_t k = static_cast<int16_t>(static_cast<uint16_t>(extra));
                        bool sub = (extra >> 16) != 0;
                        const Variant& index = base[a];
                        if (isIntLike(index.type())) {
                            // Formed in 64 bits, so that a sum past the range of a Long is noticed
                            // and left to the general path instead of wrapping round to a valid
                            // subscript.
                            int64_t i = int64_t(intOf(index)) + (sub ? -k : k);
                            const Variant* target = varKind(r) == VarKind::Local
                                                        ? &base[varIndex(r)]
                                                        : varPtr(*fr, r, false);
                            if (i >= INT32_MIN && i <= INT32_MAX && target && target->isArray()) {
                                const SafeArray* arr = target->arrayValue().get();
                                if (const Variant* e = arr ? arr->element(int32_t(i)) : nullptr) {
                                    construct(sp++, *e);
                                    NEXT;
                                }
                            }
                        }
                        // As GetL, AddI (SubI) and Index would.
                        Variant* args = sp;
                        // Counted as an operand while the addition may fail, so that the handler
                        // frees it. sp drops again just before indexVar takes the slot over.
                        construct(sp++, index);
                        Variant imm(static_cast<int16_t>(k));
                        if (sub ? !fastSub(args, &imm) : !fastAdd(args, &imm))
                            slowBinary(sub ? Op::Sub : Op::Add, args, &imm);
                        sp = args;
                        indexVar(*fr, r, args, 1);
                        sp = args + 1;
                        break;
                    }
                    case Op::StoreIndex:
                    op_StoreIndex:
                    case Op::StoreIndexWB:
                    op_StoreIndexWB : {
                        VarRef r = *ip++;
                        // The low 16 bits of a count the subscripts and the bits above them are
                        // the StoreMode. On the stack the subscripts come first and the value
                        // last.
                        int argc = int(a & 0xFFFF);
                        Variant* args = sp - argc - 1;
                        if (argc == 1 && opOf(w) == Op::StoreIndex &&
                            StoreMode(a >> 16) != StoreMode::Set && !args[1].isObject() &&
                            isIntLike(args[0].type())) {
                            // a(i) = v with a value that needs no conversion: stored in place
                            // when the variable holds the array alone; a shared array is made
                            // its own by the general path.
                            Variant* target = varKind(r) == VarKind::Local ? &base[varIndex(r)]
                                                                           : varPtr(*fr, r, false);
                            if (target && target->isArray()) {
                                const automation::ArrayRef& arr = target->arrayValue();
                                // Copies of an array share it until one of them changes, so
                                // writing in place while there is another holder would change that
                                // one's elements too.
                                Variant* e = arr && arr.use_count() == 1
                                                 ? arr->element(intOf(args[0]))
                                                 : nullptr;
                                if (e) {
                                    // The value moves into the element and the subscript holds no
                                    // resource, so lowering sp is all that is left to do.
                                    assignRelocate(*e, args + 1);
                                    sp = args;
                                    NEXT;
                                }
                            }
                        }
                        sp = args;
                        if (opOf(w) == Op::StoreIndexWB) {
                            // Writes an argument back into the element it came from. When the
                            // variable no longer holds an array, the value is dropped without an
                            // error.
                            Variant* target = varPtr(*fr, r, false);
                            if (!target || !target->isArray()) {
                                RangeGuard g{args, argc + 1};
                                break;
                            }
                            // Raw, because the value goes back exactly as the call left it, an
                            // object included.
                            storeIndexed(fr, *target, args, argc, StoreMode::Raw);
                            NEXT;
                        }
                        storeIndexVar(*fr, r, args, argc, StoreMode(a >> 16));
                        NEXT;
                    }
                    case Op::StoreIndexL:
                    op_StoreIndexL : {
                        VarRef r = *ip++;
                        // The low 20 bits of a are the slot of the variable used as subscript, and
                        // the bits above them are the StoreMode.
                        const Variant& index = base[a & 0xFFFFF];
                        Variant* value = sp - 1;
                        if (!value->isObject() && isIntLike(index.type())) {
                            // As StoreIndex's own direct path.
                            Variant* target = varKind(r) == VarKind::Local ? &base[varIndex(r)]
                                                                           : varPtr(*fr, r, false);
                            if (target && target->isArray()) {
                                const automation::ArrayRef& arr = target->arrayValue();
                                Variant* e = arr && arr.use_count() == 1
                                                 ? arr->element(intOf(index))
                                                 : nullptr;
                                if (e) {
                                    assignRelocate(*e, value);
                                    sp = value;
                                    NEXT;
                                }
                            }
                        }
                        // As StoreIndex would, with the subscript below the value.
                        relocate(sp, value);
                        // The value has just moved up by one slot and left this one raw.
                        // storeIndexVar expects the subscript first and the value after it.
                        construct(value, index);
                        sp = value;
                        storeIndexVar(*fr, r, value, 1, StoreMode(a >> 20));
                        NEXT;
                    }
                    case Op::StorePath:
                    op_StorePath : {
                        VarRef r = ip[0];
                        int levels = int(a & 0xFFFF);
                        // The words after the reference give the number of subscripts at each
                        // level. a(1, 2)(3) = v has 2 and 1, so total is 3 and args starts four
                        // slots below sp, with the value counted in.
                        const uint32_t* counts = ip + 1;
                        ip += 1 + levels;
                        int total = 0;
                        for (int i = 0; i < levels; ++i) total += int(counts[i]);
                        Variant* args = sp - total - 1;
                        sp = args;
                        storeElementPath(*fr, r, args, counts, levels, StoreMode(a >> 16));
                        NEXT;
                    }
                    case Op::CallName:
                    op_CallName : {
                        const CallSite& s = p->sites[a];
                        Variant* args = sp - s.argc;
                        // Lowered before the call, since callName and a new frame both take charge
                        // of the arguments. A failure must find only the caller's own operands
                        // below sp.
                        sp = args;
                        if (GlobalCell& c = *p->cells[s.target]; c.kind == CellKind::Procedure) {
                            // A procedure replaced while it runs stays alive among the retired
                            // ones, as for callName.
                            if (Frame* callee = enterCall(*fr, s, *c.proc, args, ip)) {
                                ENTER_FRAME(callee);
                                // The callee starts with no operands above its slots. The caller's
                                // sp needs no saving, because Ret works it out from where the
                                // callee's slots began.
                                sp = bottom;
                                ip = code;
                                NEXT;
                            }
                        }
                        callName(*fr, s, args);
                        sp = args + 1;
                        NEXT;
                    }
                    case Op::CallMember:
                    op_CallMember : {
                        const CallSite& s = p->sites[a];
                        Variant* obj = sp - s.argc - 1;
                        sp = obj;
                        // A method of a script object that this site called before runs in
                        // this loop; the first call finds the member (callMember).
                        if (Frame* callee = enterMethod(*fr, s, obj, ip)) {
                            ENTER_FRAME(callee);
                            sp = bottom;
                            ip = code;
                            NEXT;
                        }
                        callMember(*fr, s, obj);
                        sp = obj + 1;
                        NEXT;
                    }
                    case Op::CallMe:
                    op_CallMe : {
                        const CallSite& s = p->sites[a];
                        Variant* args = sp - s.argc;
                        sp = args;
                        // For a member of the running object s.target is already the index in its
                        // class, so there is no name to look up and no object on the stack.
                        invokeScript(fr, *fr->me, int(s.target), s.kind, &s, args, s.argc);
                        sp = args + 1;
                        NEXT;
                    }
                    case Op::CallValue:
                    op_CallValue : {
                        int argc = int(a & 0xFFFF);
                        // The value to index lies below its arguments. a holds their number in its
                        // low 16 bits and the CallKind above them.
                        Variant* target = sp - argc - 1;
                        sp = target;
                        callValue(*fr, target, argc, CallKind(a >> 16));
                        sp = target + 1;
                        NEXT;
                    }
                    case Op::SetMember:
                    op_SetMember:
                    case Op::SetMemberWB:
                    op_SetMemberWB : {
                        const CallSite& s = p->sites[a];
                        // The stack holds the object, s.argc arguments and the value, two slots
                        // more than the arguments. setMember consumes them all and leaves no
                        // result, so sp stays at obj.
                        Variant* obj = sp - s.argc - 2;
                        sp = obj;
                        setMember(*fr, s, obj, opOf(w) == Op::SetMemberWB);
                        NEXT;
                    }
                    case Op::SetValue:
                    op_SetValue : {
                        int argc = int(a & 0xFFFF);
                        Variant* target = sp - argc - 2;
                        sp = target;
                        Variant t = take(target);
                        relocate(target, target + 1);  // keep the slots contiguous
                        // Taking the target out left a gap at the bottom. The arguments and the
                        // value move down by one, the lowest first so that none is overwritten,
                        // and then lie as storeIndexed wants them.
                        for (int i = 1; i <= argc; ++i) relocate(target + i, target + i + 1);
                        storeIndexed(fr, t, target, argc, StoreMode(a >> 16));
                        break;
                    }
                    case Op::New:
                    op_New : {
                        GlobalCell& c = *p->cells[a];
                        // The language's own classes come before a script class of that name.
                        if (c.kind == CellKind::Class && !runtime_.hasClass(c.name)) {
                            // Holds the class while Initialize runs, whatever that code does to
                            // the cell.
                            std::shared_ptr<ScriptClass> cls = c.cls;
                            Variant v = newInstance(*fr, cls);
                            setRaw(sp++, std::move(v));
                        } else if (ObjectRef o = runtime_.instantiate(c.name)) {
                            new (sp++) Variant(std::move(o));
                        } else {
                            fail(506, c.name);  // class not defined
                        }
                        NEXT;
                    }
                    case Op::Me:
                    op_Me:
                        // Pushes a counted reference, so the object stays alive for as long as the
                        // expression uses it.
                        new (sp++) Variant(ObjectRef(fr->me->shared_from_this()));
                        NEXT;
                    case Op::Neg:
                    op_Neg : {
                        Variant* x = sp - 1;
                        switch (x->type()) {
                            case VarType::Integer:
                                // An Integer goes from -32768 to 32767, so the opposite of -32768
                                // has to become a Long. In the same way the opposite of
                                // -2147483648 becomes a Double.
                                if (x->integerValue() == INT16_MIN)
                                    new (x) Variant(int32_t(32768));
                                else
                                    new (x) Variant(static_cast<int16_t>(-x->integerValue()));
                                break;
                            case VarType::Long:
                                if (x->longValue() == INT32_MIN)
                                    new (x) Variant(2147483648.0);
                                else
                                    new (x) Variant(-x->longValue());
                                break;
                            case VarType::Double:
                                new (x) Variant(-x->doubleValue());
                                break;
                            default:
                                slowUnary(Op::Neg, x);
                        }
                        NEXT;
                    }
                    case Op::Not:
                    op_Not : {
                        Variant* x = sp - 1;
                        switch (x->type()) {
                            case VarType::Boolean:
                                new (x) Variant(!x->boolValue());
                                break;
                            case VarType::Integer:
                                // Numbers are inverted bit by bit: Not 5 is -6 and Not -1 is 0.
                                // Only a Boolean is simply turned round.
                                new (x) Variant(static_cast<int16_t>(~x->integerValue()));
                                break;
                            case VarType::Long:
                                new (x) Variant(~x->longValue());
                                break;
                            default:
                                slowUnary(Op::Not, x);
                        }
                        NEXT;
                    }
                    case Op::Add:
                    op_Add:
                        // The fast functions work on two slots, leave the result in the lower one
                        // and answer false for operands they don't handle; slowBinary then does
                        // the same through the general operators. Either way lowering sp by one
                        // finishes the job, here and in the arithmetic handlers that follow.
                        if (!fastAdd(sp - 2, sp - 1)) slowBinary(Op::Add, sp - 2, sp - 1);
                        --sp;
                        NEXT;
                    case Op::Sub:
                    op_Sub:
                        if (!fastSub(sp - 2, sp - 1)) slowBinary(Op::Sub, sp - 2, sp - 1);
                        --sp;
                        NEXT;
                    case Op::Mul:
                    op_Mul:
                        if (!fastMul(sp - 2, sp - 1)) slowBinary(Op::Mul, sp - 2, sp - 1);
                        --sp;
                        NEXT;
                    case Op::Div:
                    op_Div:
                        if (!fastDiv(sp - 2, sp - 1)) slowBinary(Op::Div, sp - 2, sp - 1);
                        --sp;
                        NEXT;
                    case Op::IntDiv:
                    op_IntDiv:
                        if (!fastIntDiv(sp - 2, sp - 1)) slowBinary(Op::IntDiv, sp - 2, sp - 1);
                        --sp;
                        NEXT;
                    case Op::Mod:
                    op_Mod:
                        if (!fastMod(sp - 2, sp - 1)) slowBinary(Op::Mod, sp - 2, sp - 1);
                        --sp;
                        NEXT;
                    case Op::Pow:
                    op_Pow:
                    case Op::Eqv:
                    op_Eqv:
                    case Op::Imp:
                    op_Imp:
                    case Op::Is:
                    op_Is:
                        // These four have no fast path. They share this code, so the op is read
                        // from w.
                        slowBinary(opOf(w), sp - 2, sp - 1);
                        --sp;
                        NEXT;
                    case Op::Concat:
                    op_Concat : {
                        Variant* x = sp - 2;
                        Variant* y = sp - 1;
                        if (x->isString() && y->isString()) {
                            // Checked before joining, so a text past the limit is never built and
                            // both operands are still on the stack for the handler to free.
                            checkTextLength(x->stringValue().size() + y->stringValue().size());
                            // The left operand is a temporary on the stack, so its text can grow
                            // in place. QString makes a copy of its own first if the data is
                            // shared, so a variable holding the same text doesn't change.
                            const_cast<QString&>(x->stringValue()).append(y->stringValue());
                            destroy(y);
                        } else if (x->isString() && isIntLike(y->type())) {
                            // "k" & i: the digits go straight onto the text, as toText would
                            // write them, without a text of their own.
                            char digits[12];
                            // The longest number, -2147483648, has 11 characters and fits.
                            auto end = std::to_chars(digits, digits + sizeof digits, intOf(*y)).ptr;
                            qsizetype n = end - digits;
                            QString& text = const_cast<QString&>(x->stringValue());
                            qsizetype size = text.size();
                            checkTextLength(size + n);
                            // With no other holder and enough room, the digits are added without
                            // an allocation.
                            if (text.isDetached() && text.capacity() >= size + n) {
                                text.append(QLatin1StringView(digits, n));
                            } else {
                                // A shared text (a literal's) is copied once, at its new length.
                                QString joined(size + n, Qt::Uninitialized);
                                QChar* out = joined.data();
                                std::copy_n(text.constData(), size, out);
                                for (qsizetype i = 0; i < n; ++i)
                                    out[size + i] = QLatin1Char(digits[i]);
                                text = std::move(joined);
                            }
                        } else {
                            slowBinary(Op::Concat, x, y);
                        }
                        --sp;
                        NEXT;
                    }
                    case Op::And:
                    op_And:
                    case Op::Or:
                    op_Or:
                    case Op::Xor:
                    op_Xor : {
                        Variant* x = sp - 2;
                        Variant* y = sp - 1;
                        Op op = opOf(w);
                        if (x->type() == VarType::Boolean && y->type() == VarType::Boolean) {
                            bool l = x->boolValue(), r = y->boolValue();
                            new (x) Variant(op == Op::And  ? (l && r)
                                            : op == Op::Or ? (l || r)
                                                           : (l != r));
                        } else if (isIntLike(x->type()) && isIntLike(y->type())) {
                            int32_t l = intOf(*x), r = intOf(*y);
                            int32_t v = op == Op::And ? (l & r) : op == Op::Or ? (l | r) : (l ^ r);
                            // The bits of two Integers stay within 16 bits, so the result is an
                            // Integer as well; a Long on either side makes it a Long. 12 And 10 is
                            // 8, 12 Or 10 is 14 and 12 Xor 10 is 6.
                            if (x->type() == VarType::Integer && y->type() == VarType::Integer)
                                new (x) Variant(static_cast<int16_t>(v));
                            else
                                new (x) Variant(v);
                        } else {
                            slowBinary(op, x, y);
                        }
                        --sp;
                        NEXT;
                    }
                    case Op::Eq:
                    op_Eq:
                    case Op::Ne:
                    op_Ne:
                    case Op::Lt:
                    op_Lt:
                    case Op::Le:
                    op_Le:
                    case Op::Gt:
                    op_Gt:
                    case Op::Ge:
                    op_Ge : {
                        Variant* x = sp - 2;
                        Variant* y = sp - 1;
                        // Gives the sign of the comparison, or 2 when the operands are not of a
                        // kind it can decide.
                        int c = fastCompare(x, y);
                        if (c != 2) {
                            bool r;
                            switch (opOf(w)) {
                                case Op::Eq:
                                    r = c == 0;
                                    break;
                                case Op::Ne:
                                    r = c != 0;
                                    break;
                                case Op::Lt:
                                    r = c < 0;
                                    break;
                                case Op::Le:
                                    r = c <= 0;
                                    break;
                                case Op::Gt:
                                    r = c > 0;
                                    break;
                                default:
                                    r = c >= 0;
                                    break;
                            }
                            destroy(y);
                            destroy(x);
                            sp = x;
                            // Both operands are gone by now. A jump that follows has used the
                            // result already; for anything else it is pushed as a Boolean.
                            if (!branchOn(r, ip, code)) new (sp++) Variant(r);
                            NEXT;
                        } else if (a != 0) {
                            // A nonzero argument is the conversion rule for a comparison with a
                            // constant; 0 stands for two ordinary operands.
                            slowCompare(opOf(w), x, y, a);
                        } else {
                            slowBinary(opOf(w), x, y);
                        }
                        --sp;
                        NEXT;
                    }
                    case Op::AddI:
                    op_AddI:
                    case Op::SubI:
                    op_SubI : {
                        Variant* x = sp - 1;
                        int32_t k = static_cast<int16_t>(static_cast<uint16_t>(a));
                        // Negated in 32 bits, where the opposite of -32768 has a place too.
                        if (opOf(w) == Op::SubI) k = -k;
                        switch (x->type()) {
                            case VarType::Integer:
                                putInteger(x, int64_t(x->integerValue()) + k, true);
                                break;
                            case VarType::Long:
                                putInteger(x, int64_t(x->longValue()) + k, false);
                                break;
                            case VarType::Double:
                                new (x) Variant(x->doubleValue() + k);
                                break;
                            default: {
                                Variant imm(static_cast<int16_t>(static_cast<uint16_t>(a)));
                                // The general operator gets the constant unchanged together with
                                // the real operation, so a subtraction follows the rules of Sub
                                // and not those of adding a negative number.
                                slowBinary(opOf(w) == Op::AddI ? Op::Add : Op::Sub, x, &imm);
                            }
                        }
                        NEXT;
                    }
                    case Op::ModI:
                    op_ModI : {
                        Variant* x = sp - 1;
                        Variant imm(static_cast<int16_t>(static_cast<uint16_t>(a)));
                        if (!fastMod(x, &imm)) slowBinary(Op::Mod, x, &imm);
                        break;
                    }
                    case Op::EqI:
                    op_EqI:
                    case Op::NeI:
                    op_NeI:
                    case Op::LtI:
                    op_LtI:
                    case Op::LeI:
                    op_LeI:
                    case Op::GtI:
                    op_GtI:
                    case Op::GeI:
                    op_GeI : {
                        Variant* x = sp - 1;
                        int32_t k = static_cast<int16_t>(static_cast<uint16_t>(a));
                        int c;
                        if (isIntLike(x->type())) {
                            int32_t v = intOf(*x);
                            // Compared and not subtracted, since the difference between
                            // -2147483648 and 1 would not fit in 32 bits.
                            c = v < k ? -1 : v > k ? 1 : 0;
                        } else if (x->type() == VarType::Double) {
                            double v = x->doubleValue();
                            c = v < k ? -1 : v > k ? 1 : 0;
                        } else {
                            // The literal decides: text on the left is read as a number.
                            Variant imm(static_cast<int16_t>(k));
                            // Picked by the distance from EqI, so this order must be that of EqI
                            // to GeI in Op: LtI is two further on and gives Lt.
                            static constexpr Op general[] = {Op::Eq, Op::Ne, Op::Lt,
                                                             Op::Le, Op::Gt, Op::Ge};
                            // The 1 names the left operand as the one to convert, with Integer as
                            // the type of the constant, so the text "12" is read as 12 before it
                            // is compared. The result replaces x, and a jump that follows reads it
                            // from the stack.
                            slowCompare(general[int(opOf(w)) - int(Op::EqI)], x, &imm,
                                        1 | uint32_t(VarType::Integer) << 2);
                            break;
                        }
                        bool r;
                        switch (opOf(w)) {
                            case Op::EqI:
                                r = c == 0;
                                break;
                            case Op::NeI:
                                r = c != 0;
                                break;
                            case Op::LtI:
                                r = c < 0;
                                break;
                            case Op::LeI:
                                r = c <= 0;
                                break;
                            case Op::GtI:
                                r = c > 0;
                                break;
                            default:
                                r = c >= 0;
                                break;
                        }
                        sp = x;  // x held a plain number
                        if (!branchOn(r, ip, code)) new (sp++) Variant(r);
                        NEXT;
                    }
                    case Op::Jmp:
                    op_Jmp:
                        // Only a jump backward can repeat code, so a jump forward costs no tick.
                        if (code + a < ip) tick();
                        ip = code + a;
                        NEXT;
                    case Op::JmpFalse:
                    op_JmpFalse:
                    case Op::JmpTrue:
                    op_JmpTrue : {
                        Variant* x = sp - 1;
                        // truth may run a default member and fail. The operand still counts then,
                        // and the handler frees it; that is why it is destroyed only afterwards.
                        bool t = x->type() == VarType::Boolean ? x->boolValue() : truth(*x);
                        destroy(--sp);
                        if (t == (opOf(w) == Op::JmpTrue)) {
                            if (code + a < ip) tick();
                            ip = code + a;
                        }
                        NEXT;
                    }
                    case Op::JmpNoBit:
                    op_JmpNoBit : {
                        // Sits before the write-back of an argument: the low 8 bits are the
                        // argument's number, and the bits above them are the word to jump to when
                        // it was not taken by reference.
                        uint32_t extra = *ip++;
                        const Variant& m = base[a];
                        uint32_t bit = extra & 0xFF;
                        // A slot that holds no Long mask counts as no argument by reference. The
                        // test against 32 also keeps the shift within the width of the mask.
                        bool set = m.type() == VarType::Long && bit < 32 &&
                                   ((static_cast<uint32_t>(m.longValue()) >> bit) & 1);
                        if (!set) ip = code + (extra >> 8);
                        NEXT;
                    }
                    case Op::ForPrep:
                    op_ForPrep : {
                        VarRef r = ip[0];
                        uint32_t exit = ip[1];
                        ip += 2;
                        // Start, end and step lie in this order below sp, and each is made a
                        // number once, before the loop begins. The text "3" becomes the Double 3,
                        // while Null is refused.
                        for (Variant* v = sp - 3; v < sp; ++v) {
                            if (v->isObject()) *v = defaultValue(*v);
                            if (!isFastNumber(v->type()) && !v->isNumber()) {
                                if (v->isNull()) fail(errc::InvalidUseOfNull);
                                *v = Variant(automation::toDouble(*v));
                            }
                        }
                        // The step goes to slot a + 1 and the end to slot a, where ForNext finds
                        // them. The loop thus keeps its limits even if the body changes the
                        // variables they were computed from.
                        assignRelocate(base[a + 1], --sp);
                        assignRelocate(base[a], --sp);
                        storeVar(*fr, r, --sp, StoreMode::Raw);
                        // The first test uses what the variable holds after the store. A name
                        // without an address, such as a host's property, is read through loadVar
                        // into the free slot at sp.
                        Variant* var = varPtr(*fr, r, false);
                        Variant counter;
                        if (var)
                            counter = *var;
                        else {
                            loadVar(*fr, r, sp);
                            counter = take(sp);
                        }
                        // For i = 1 To 0 fails this test, so its body never runs, but i has
                        // already been set to 1.
                        if (!forContinues(counter, base[a], base[a + 1])) ip = code + exit;
                        break;
                    }
                    case Op::ForNext:
                    op_ForNext : {
                        VarRef r = ip[0];
                        uint32_t loop = ip[1];
                        ip += 2;
                        tick();
                        const Variant& end = base[a];
                        const Variant& step = base[a + 1];
                        Variant* var = varKind(r) == VarKind::Local ? &base[varIndex(r)]
                                                                    : varPtr(*fr, r, false);
                        // The usual case: whole numbers throughout and a counter with an address.
                        // Everything else is added further down, through a load and a store.
                        if (var && isIntLike(var->type()) && isIntLike(step.type()) &&
                            isIntLike(end.type())) {
                            const int32_t by = intOf(step);
                            const int64_t n = int64_t(intOf(*var)) + by;
                            // The counter stays an Integer only if the step is one too; a Long on
                            // either side gives a Long, as the Add operator would.
                            const bool integer =
                                var->type() == VarType::Integer && step.type() == VarType::Integer;
                            // The variable moves on before the test, so after For i = 1 To 3 has
                            // run to its end, i is 4.
                            putInteger(var, n, integer);
                            if (n < INT32_MIN || n > INT32_MAX) {
                                // Past a Long: the counter went over to Double.
                                if (forContinues(*var, end, step)) ip = code + loop;
                                NEXT;
                            }
                            const int32_t c = int32_t(n), e = intOf(end);
                            if (by >= 0 ? c <= e : c >= e) ip = code + loop;
                            NEXT;
                        }
                        loadVar(*fr, r, sp);
                        ++sp;
                        construct(sp++, step);
                        if (!fastAdd(sp - 2, sp - 1)) slowBinary(Op::Add, sp - 2, sp - 1);
                        --sp;
                        // storeVar consumes the slot, so the test needs a copy of its own.
                        Variant counter = sp[-1];
                        storeVar(*fr, r, --sp, StoreMode::Raw);
                        if (forContinues(counter, base[a], base[a + 1])) ip = code + loop;
                        break;
                    }
                    case Op::ForEachPrep:
                    op_ForEachPrep : {
                        VarRef r = ip[0];
                        uint32_t exit = ip[1];
                        ip += 2;
                        Variant* coll = sp - 1;
                        std::shared_ptr<Iteration> it;
                        if (coll->isArray()) {
                            it = std::make_shared<Iteration>(coll->arrayValue());
                        } else if (coll->isObject()) {
                            if (!coll->objectValue()) fail(errc::ObjectRequired);
                            it = std::make_shared<Iteration>(coll->objectValue()->enumerate());
                        } else {
                            fail(errc::NotACollection);
                        }
                        destroy(--sp);
                        // The iteration is kept as an object in a slot of the frame, so it is
                        // released with the other slots when the loop is left early.
                        base[a] = Variant(ObjectRef(it));
                        Variant item;
                        // With nothing to go through, the loop variable keeps the value it had.
                        if (!it->next(item)) {
                            ip = code + exit;
                            break;
                        }
                        // sp is not raised: the item only passes through the free slot, and
                        // storeVar takes it out at once, whether the store succeeds or not.
                        setRaw(sp, std::move(item));
                        storeVar(*fr, r, sp, StoreMode::Raw);
                        break;
                    }
                    case Op::ForEachNext:
                    op_ForEachNext : {
                        VarRef r = ip[0];
                        uint32_t loop = ip[1];
                        ip += 2;
                        tick();
                        // ForEachPrep fills the slot only when it succeeds, so there may be no
                        // iteration in it; the loop then simply ends.
                        if (!base[a].isObject() || !base[a].objectValue()) NEXT;
                        auto* it = static_cast<Iteration*>(base[a].objectValue().get());
                        Variant item;
                        if (it->next(item)) {
                            setRaw(sp, std::move(item));
                            storeVar(*fr, r, sp, StoreMode::Raw);
                            ip = code + loop;
                        } else if (it->overCollection()) {
                            // A collection's enumerator leaves the variable Empty at the end.
                            new (sp) Variant();
                            storeVar(*fr, r, sp, StoreMode::Raw);
                        }
                        break;
                    }
                    case Op::OnError:
                    op_OnError:
                        // Holds for the current frame only, as enterCall starts each new one with
                        // it off. Turning it on or off clears Err in both cases.
                        fr->resumeNext = a != 0;
                        err_->clear();
                        NEXT;
                    case Op::DimArray:
                    op_DimArray : {
                        VarRef r = *ip++;
                        int n = int(a);
                        Variant* bounds = sp - n;
                        // A Dim run again (in a loop) keeps the array it made.
                        Variant* existing = varPtr(*fr, r, false);
                        if (existing && existing->isArray()) {
                            for (int i = 0; i < n; ++i) destroy(bounds + i);
                            sp = bounds;
                            NEXT;
                        }
                        // The bounds stay on the stack until the array exists, so the handler
                        // still frees them when one is refused.
                        auto arr = std::make_shared<SafeArray>(boundsOf(bounds, n));
                        // An array declared without bounds comes here with n = 0 and stays open
                        // for ReDim; one declared with bounds is fixed.
                        arr->setFixed(n > 0);
                        for (int i = 0; i < n; ++i) destroy(bounds + i);
                        sp = bounds;
                        new (sp) Variant(automation::ArrayRef(arr));
                        storeVar(*fr, r, sp, StoreMode::Raw);
                        break;
                    }
                    case Op::ReDim:
                    op_ReDim : {
                        VarRef r = *ip++;
                        int n = int(a & 0xFFFF);
                        // The low 16 bits of a count the dimensions. Bit 16 asks for the old
                        // elements to be kept, and bit 17 stops the lookup below from declaring
                        // the name.
                        bool preserve = ((a >> 16) & 1) != 0;
                        bool declares = ((a >> 17) & 1) != 0;
                        Variant* bounds = sp - n;
                        // A fixed array refuses before its new bounds are read: ReDim of one
                        // is error 10 whatever the bounds say. Looked up again below, since
                        // reading the bounds may run script code.
                        if (const Variant* current = varPtr(*fr, r, false);
                            current && current->isArray() && current->arrayValue()->fixed())
                            fail(errc::ArrayFixedOrLocked);
                        auto b = boundsOf(bounds, n);
                        for (int i = 0; i < n; ++i) destroy(bounds + i);
                        sp = bounds;
                        // With bit 17 clear, a free name becomes a variable here, or fails where
                        // names have to be declared.
                        Variant* var = varPtr(*fr, r, !declares);
                        if (!var) fail(errc::IllegalAssignment);
                        if (var->isArray()) {
                            SafeArray& arr = var->mutableArray();
                            if (arr.fixed()) fail(errc::ArrayFixedOrLocked);
                            arr.redim(std::move(b), preserve);
                        } else {
                            *var = Variant(std::make_shared<SafeArray>(std::move(b)));
                        }
                        break;
                    }
                    case Op::Erase:
                    op_Erase : {
                        VarRef r = *ip++;
                        Variant* var = varPtr(*fr, r, false);
                        if (!var || !var->isArray()) fail(errc::TypeMismatch);
                        // An array with locks on it is refused whether it is fixed or not, before
                        // anything in it changes.
                        if (var->arrayValue()->locks() > 0) fail(errc::ArrayFixedOrLocked);
                        if (var->arrayValue()->fixed()) {
                            // A fixed array keeps its bounds and only has its elements set to
                            // Empty. One that is not fixed gives way to an array without
                            // dimensions.
                            for (Variant& e : var->mutableArray().data()) e = Variant();
                        } else {
                            *var = Variant(std::make_shared<SafeArray>());
                        }
                        NEXT;
                    }
                    case Op::Append:
                    op_Append : {
                        VarRef r = *ip++;
                        Variant* x = sp - 1;
                        Variant* var = varPtr(*fr, r, false);
                        if (var && var->isString() && x->isString()) {
                            // Handles v = v & x when both are texts: v grows where it is, so
                            // building a text piece by piece needn't copy all of it each time. The
                            // limit is checked first, and v is unchanged when it is passed.
                            checkTextLength(var->stringValue().size() + x->stringValue().size());
                            const_cast<QString&>(var->stringValue()).append(x->stringValue());
                            destroy(--sp);
                            NEXT;
                        }
                        loadVar(*fr, r, sp);  // [x, v]
                        ++sp;
                        // x was computed first and lies below v, so the operands are named the
                        // other way round to keep v on the left of the joined text.
                        Variant joined = binaryGeneral(Op::Concat, sp[-1], sp[-2]);
                        destroy(--sp);
                        destroy(--sp);
                        setRaw(sp, std::move(joined));
                        storeVar(*fr, r, sp, StoreMode::Let);
                        break;
                    }
                    case Op::Clear:
                    op_Clear:
                        base[a].clear();
                        NEXT;
                    case Op::Raise:
                    op_Raise : {
                        uint32_t k = *ip++;
                        // The argument is the error number, and constant k supplies the name that
                        // fail puts in quotes after the text.
                        fail(int(a), automation::toText(p->constants[k]));
                    }
                    case Op::Ret:
                    op_Ret : {
                        while (sp > bottom) destroy(--sp);
                        // No frame pushed by this loop is left, so the entry frame itself is done.
                        // Its slots and its result are still in place for whoever called execute.
                        if (calls_.size() == callMark) return;
                        // Read before leaveCall removes the entry that holds them.
                        const uint32_t* back = calls_.back().returnIp;
                        Variant* self = calls_.back().self;
                        Variant* args = fr->base;
                        ENTER_FRAME(leaveCall(true));
                        ip = back;
                        if (!self) {
                            // leaveCall has put the result into the first slot of the callee,
                            // where it now counts as one operand of the caller.
                            sp = args + 1;
                            NEXT;
                        }
                        {
                            // The object goes after its result is in its place, as in
                            // callMember.
                            Variant held = take(self);
                            relocate(self, args);
                        }
                        sp = self + 1;
                        NEXT;
                    }
                }
            }
        } catch (...) {
            while (sp > bottom) destroy(--sp);
            // ip is already past the word that failed, so the word before it belongs to the
            // failing instruction and leads to its statement. Word 0 serves when nothing has been
            // read yet.
            uint32_t pc = uint32_t(ip - code);
            const StmtInfo* st = p->statementAt(pc > 0 ? pc - 1 : 0);
            // Code that belongs to no statement is reported at the position of the procedure.
            int line = st ? st->line : p->line;
            int column = st ? st->column : p->column;
            ScriptError error(0, QString());
            bool foreign = false;
            // Thrown again only to sort it by type: whatever a script can handle becomes a
            // ScriptError with a position.
            try {
                throw;
            } catch (const ScriptError& e) {
                error = e;
                // A position already there was set closer to the fault, in a nested loop for
                // example, and is kept.
                if (!error.hasPosition()) error.setPosition(line, column);
            } catch (const automation::Error& e) {
                error = ScriptError(e, line, column);
            } catch (const std::bad_alloc&) {
                error = ScriptError(errc::OutOfMemory,
                                    automation::Error::standardText(errc::OutOfMemory), {}, line,
                                    column);
            } catch (...) {
                foreign = true;  // a host's request to quit: passes through untouched
            }
            // Walks outward through the calls made inside this loop until a frame passes the error
            // over or the entry frame is reached.
            for (;;) {
                // Fatal errors and a host's own exceptions go past On Error Resume Next. Without a
                // statement there is no place to go on from, so the error moves outward then too.
                if (!foreign && fr->resumeNext && !error.isFatal() && st) {
                    err_->set(error);
                    // A resume of 0 means the statement names no place of its own, and the script
                    // goes on at its end. Err is already set, so the next statement can look at
                    // it.
                    ip = code + (st->resume ? st->resume : st->end);
                    break;
                }
                // The entry frame is the last one this loop can deal with. When callProc started
                // it, the guard there frees its slots as the exception passes through.
                if (calls_.size() == callMark) {
                    // The plain throw passes the host's exception on unchanged, whereas a script
                    // error leaves with the position found above.
                    if (foreign) throw;
                    throw error;
                }
                // The error leaves the procedure for the statement that called it, as it
                // leaves callProc.
                const uint32_t* back = calls_.back().returnIp;
                Variant* args = fr->base;
                ENTER_FRAME(leaveCall(false));
                // A method's object lies just below the arguments, so counting up to args takes it
                // in. The loop below destroys it together with the caller's other operands.
                sp = args;
                ip = back;
                while (sp > bottom) destroy(--sp);
                // back points past the call instruction, so the word before it lies in the
                // statement that made the call. That statement's resume place is the one to use if
                // this frame passes the error over.
                st = p->statementAt(uint32_t(ip - code) - 1);
            }
        }
    }
}

#undef NEXT
#undef ENTER_FRAME

}  // namespace script
