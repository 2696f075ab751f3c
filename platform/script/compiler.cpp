// The compiler. Names resolve, from the innermost: the result variable of the function being
// compiled, its parameters and Dim'd locals (Dim is hoisted to the start of its procedure),
// the locals of the procedure an Eval/Execute text runs in, the members of the class, and
// the global scope. An undeclared name inside a procedure is bound at run time: to a global
// when one of that name exists then, else to a local of its own (the language's implicit
// declaration), so code may refer to objects and procedures that are added later.
#include "compiler.h"

#include <QSet>

#include "automation/operations.h"
#include "runtime.h"
#include "script_error.h"

namespace script {

using ast::Block;
using ast::CaseArm;
using ast::Chunk;
using ast::ClassDecl;
using ast::ExitKind;
using ast::Expr;
using ast::ExprKind;
using ast::ExprPtr;
using ast::IfArm;
using ast::LoopKind;
using ast::Pos;
using ast::ProcDecl;
using ast::ProcKind;
using ast::Stmt;
using ast::StmtKind;
using ast::VarDecl;
using automation::CallKind;
using automation::Variant;
using automation::VarType;

namespace {

// True when working out `e` cannot change a local of the procedure it stands in: nothing in it
// is called with arguments, which could be passed by reference (or be Eval or Execute).
bool leavesLocalsAlone(const Expr& e) {
    // The default is deliberately strict: a member access, New or Me answers false even when it
    // might be harmless, because a property or Class_Initialize can run script code. A false
    // answer only costs the caller its shorter instruction, so a new expression kind belongs under
    // the default unless it is known to run nothing.
    switch (e.kind) {
        case ExprKind::Literal:
        case ExprKind::Name:
            return true;
        case ExprKind::Paren:
        case ExprKind::Unary:
            return leavesLocalsAlone(*e.a);
        case ExprKind::Binary:
            return leavesLocalsAlone(*e.a) && leavesLocalsAlone(*e.b);
        default:
            return false;
    }
}

// What one declared name of a procedure stands for. A constant has isConst and value and no slot;
// a by-reference parameter has both a slot and a ref; anything else has just the slot. resolveId
// tests them in that order, so isConst must win over the other fields.
struct LocalVar {
    int slot = -1;
    int ref = -1;  // index in refs for a by-reference parameter
    bool isConst = false;
    // The folded value, filled in only together with isConst.
    Variant value;
};

// The outcome of looking up a name. The kind decides which table index points into, so an index
// must not be used without checking the kind first.
struct Resolved {
    enum Kind { Result, Local, Ref, Const, Outer, OuterRef, Field, Member, Global, Implicit };
    Kind kind = Global;
    int index = 0;  // slot, ref, member, cell or implicit index
    Variant value;  // Const
    // Filled in for Global and Implicit only, and null for the other kinds; callers look at the
    // cell's kind to tell a known variable from a name that may yet become a procedure.
    GlobalCell* cell = nullptr;
};

// A loop being compiled. The entries in exits are code positions of jumps whose target is not
// known until the loop's end, where they are patched. isFor covers both For and For Each, so that
// an Exit Do inside a For passes over it and leaves the enclosing Do.
struct Loop {
    bool isFor;
    std::vector<size_t> exits;
};

// A pending write-back: an array element or script-object variable passed to a callee that
// may take it by reference gets its new value stored after the call.
struct WriteBack {
    // Position of the argument in the call, which is also the number of the bit that is tested in
    // the callee's by-reference mask.
    int arg;
    bool isElement;
    VarRef var = kNoVar;
    int firstTemp = -1;  // element: the index values; member: the object
    int indexCount = 0;
    // Slot in which the new value arrives after the call; the call site knows it through wbSlot.
    int valueSlot = -1;
    // The Let call site for storing a member back; it stays -1 for an array element, which is
    // stored by its index values instead.
    int memberSite = -1;
};

// The working state of one procedure, top-level text or Eval expression while its code is emitted.
// The hash tables keep each cell, implicit name and poolable constant to one entry per procedure.
// Since every procedure has an Fn of its own, slots, loops and jumps of one cannot leak into
// another.
struct Fn {
    std::shared_ptr<Proto> proto;
    // Null for top-level text and for Eval, which is how exitStatement knows that there is no
    // procedure to leave.
    const ProcDecl* decl = nullptr;
    ScriptClass* cls = nullptr;
    const OuterScope* outer = nullptr;
    bool topLevel = false;
    // Name of the Function or Property Get being compiled, for which the bare name means the
    // result variable; -1 in everything else.
    int selfNameId = -1;
    QHash<int, LocalVar> locals;
    QHash<GlobalCell*, int> cellIndex;
    QHash<int, int> implicitIndex;
    QHash<QString, int> constIndex;
    // Number of values on the evaluation stack at this point of the code, as worked out from the
    // deltas passed to put(). Its highest value ends up in maxStack.
    int depth = 0;
    std::vector<Loop> loops;
    std::vector<int> withSlots;
    // Jumps of Exit Sub, Exit Function and Exit Property, pointed at the final Ret once the body
    // is done.
    std::vector<size_t> exitJumps;
    size_t stmtStart = 0;
    Pos stmtPos;
};

// An exit statement has to match its procedure exactly: Exit Function inside a Sub is refused. The
// three kinds of property share the one form Exit Property, and Exit For and Exit Do are not
// procedure exits at all.
bool isProcExit(ExitKind k, ProtoKind p) {
    switch (k) {
        case ExitKind::Sub:
            return p == ProtoKind::Sub;
        case ExitKind::Function:
            return p == ProtoKind::Function;
        case ExitKind::Property:
            return p == ProtoKind::PropertyGet || p == ProtoKind::PropertyLet ||
                   p == ProtoKind::PropertySet;
        default:
            return false;
    }
}

// Compiles one text or one expression. The emitting helpers write to whatever procedure fn_ points
// at, so fn_ has to be set before any code is emitted, and compileProc puts it back when it is
// done. The constants and variables collected for the text are shared by all of its procedures.
class Compiler {
public:
    Compiler(GlobalScope& g, const OuterScope* outer) : g_(g), outer_(outer) {}

    // The order of the steps matters: constants are folded and variable names gathered first, then
    // classes and procedures are compiled, and the top-level code comes last. Procedures can
    // therefore use the text's constants as array bounds and recognise its variables, wherever
    // those stand in the text.
    CompiledChunk program(const Chunk& chunk) {
        explicit_ = chunk.optionExplicit;
        CompiledChunk out;
        // Text run from inside a procedure gets locals of its own and can see that procedure's
        // variables. Text run from top-level code counts as top level itself, and its names are
        // global.
        bool inProcedure = outer_ && outer_->proto && outer_->proto->kind != ProtoKind::Main;
        Fn main;
        main.proto = std::make_shared<Proto>();
        main.proto->kind = inProcedure ? ProtoKind::Eval : ProtoKind::Main;
        main.proto->name = QStringLiteral("<main>");
        main.proto->explicitVars = explicit_;
        main.outer = outer_;
        main.topLevel = !inProcedure;
        // Taking over the class lets the text use Me and the members of the class whose method is
        // running.
        if (inProcedure) main.cls = outer_->proto->cls;

        // Classes and procedures first: top-level code may call what the text defines below.
        QSet<int> defined;
        // One set of names serves classes, procedures, constants and variables, so a class and a
        // Sub of the same name clash, and so does a later Dim at the top level.
        auto define = [&](int id, Pos p, const QString& name) {
            if (defined.contains(id))
                throw ScriptError::compile(serr::NameRedefined, p.line, p.column, name);
            defined.insert(id);
        };
        std::vector<const Stmt*> procs, classes;
        collectDefinitions(chunk.body, procs, classes);
        if (main.topLevel) {
            declareGlobalConstants(chunk.body, out, defined);
            // Gathered before any procedure is compiled, as the cells of these names may not be
            // marked as variables yet. Without the set, a procedure that mentions x() or passes
            // a(i) would have to treat x and a as possible procedures.
            forEachDeclaration(chunk.body, [&](const Stmt& s) {
                if (s.kind == StmtKind::Dim || s.kind == StmtKind::ReDim)
                    for (const auto& v : s.vars) chunkVariables_.insert(g_.intern(v.name));
            });
        }
        for (const Stmt* s : classes) {
            int id = g_.intern(s->cls->name);
            define(id, s->cls->pos, s->cls->name);
            out.classes.emplace_back(g_.cell(id, s->cls->name), compileClass(*s->cls));
        }
        // Of two procedures with one name, the later one is the procedure.
        QHash<int, size_t> procedureAt;
        for (const Stmt* s : procs) {
            int id = g_.intern(s->proc->name);
            // The later procedure replaces the compiled code but keeps the place of the first in
            // the list, and define() is not called a second time. With two Subs named F there is
            // one entry, holding the second. The first is still compiled, so an error in it is
            // still reported.
            auto earlier = procedureAt.constFind(id);
            if (earlier != procedureAt.constEnd()) {
                out.procedures[*earlier].second = compileProc(*s->proc, nullptr);
                continue;
            }
            define(id, s->proc->pos, s->proc->name);
            procedureAt.insert(id, out.procedures.size());
            out.procedures.emplace_back(g_.cell(id, s->proc->name), compileProc(*s->proc, nullptr));
        }

        // fn_ is null up to here, which fold() allows for while the global constants are worked
        // out. From here on the code goes to the main procedure.
        fn_ = &main;
        if (main.topLevel) {
            declareGlobals(chunk.body, out, defined);
        } else {
            declareLocals(chunk.body);
        }
        block(chunk.body);
        put(Op::Ret);
        finish(main);
        out.main = main.proto;
        fn_ = nullptr;
        return out;
    }

    // The expression becomes a small procedure that stores its value in a nameless result slot.
    // SetLRaw is used so that an object comes back as the object and not as its default value.
    std::shared_ptr<Proto> expression(const Expr& e) {
        Fn f;
        f.proto = std::make_shared<Proto>();
        f.proto->kind = ProtoKind::Eval;
        f.proto->name = QStringLiteral("<eval>");
        f.outer = outer_;
        f.topLevel = !(outer_ && outer_->proto && outer_->proto->kind != ProtoKind::Main);
        if (!f.topLevel) f.cls = outer_->proto->cls;
        fn_ = &f;
        f.proto->resultSlot = newSlot(QString());
        f.stmtStart = 0;
        f.stmtPos = e.pos;
        expr(e);
        put(Op::SetLRaw, f.proto->resultSlot, -1);
        // A single statement spans all the code before Ret, so an error anywhere in the expression
        // is reported at the expression's own position.
        f.proto->stmts.push_back(
            {0, static_cast<uint32_t>(code().size()), e.pos.line, e.pos.column});
        put(Op::Ret);
        finish(f);
        fn_ = nullptr;
        return f.proto;
    }

private:
    // ---- Emission ----------------------------------------------------------------------

    std::vector<uint32_t>& code() { return fn_->proto->code; }
    // Position of the next word to be emitted, and so the target for a jump to whatever comes
    // next.
    size_t here() { return code().size(); }

    // The deltas have to match what the instructions do to the stack. One that is too low makes
    // maxStack too small for the code, and the error carries over to everything emitted
    // afterwards.
    void adjust(int delta) {
        fn_->depth += delta;
        if (fn_->depth > fn_->proto->maxStack) fn_->proto->maxStack = fn_->depth;
    }
    // Emits an instruction and returns its position for later patching. The delta is the net
    // change of the stack depth: a binary operator pops two and pushes one, which is -1. Operands
    // have 24 bits, so anything above 0xFFFFFF ends the compilation instead of being cut off.
    // Instructions that take more words need them right after, through word().
    size_t put(Op op, uint32_t a = 0, int delta = 0) {
        if (a > 0xFFFFFF) fail(1001, fn_->stmtPos);  // a text too large for one procedure
        code().push_back(encode(op, a));
        adjust(delta);
        return code().size() - 1;
    }
    void word(uint32_t w) { code().push_back(w); }
    // Replaces the operand and keeps the opcode. This suits Jmp, JmpFalse and JmpTrue, whose
    // target is in the instruction itself. ForPrep, ForEachPrep and JmpNoBit hold theirs in a
    // following word, which is written through code() directly.
    void patch(size_t at, uint32_t target) { code()[at] = encode(opOf(code()[at]), target); }

    [[noreturn]] void fail(int number, Pos p, const QString& detail = {}) {
        throw ScriptError::compile(number, p.line, p.column, detail);
    }

    // Each call makes a fresh slot; slots are not reused within a procedure. slotNames and
    // slotIsRef grow in step with nslots, since Eval text looks up this procedure's variables in
    // them. The compiler's own temporaries have no name and so cannot be reached from there.
    int newSlot(const QString& lowerName) {
        Proto& p = *fn_->proto;
        p.slotNames.push_back(lowerName);
        p.slotIsRef.push_back(-1);
        return p.nslots++;
    }

    // Returns the index of a constant, sharing equal ones. The letter in front of the key keeps
    // the types apart: the text 1 becomes s1 and the Long 1 becomes l1, so neither is mistaken for
    // the other. Types without a key are appended anew each time.
    int constant(const Variant& v) {
        QString key;
        switch (v.type()) {
            case VarType::String:
                key = QStringLiteral("s") + v.stringValue();
                break;
            case VarType::Long:
                key = QStringLiteral("l%1").arg(v.longValue());
                break;
            case VarType::Double: {
                double d = v.doubleValue();
                uint64_t bits;
                // The bit pattern is the key rather than the printed number, so that no digits are
                // lost and 0.0 stays distinct from -0.0.
                memcpy(&bits, &d, sizeof bits);
                key = QStringLiteral("d%1").arg(bits);
                break;
            }
            default:
                break;
        }
        if (!key.isEmpty()) {
            auto it = fn_->constIndex.constFind(key);
            if (it != fn_->constIndex.constEnd()) return it.value();
        }
        fn_->proto->constants.push_back(v);
        int index = static_cast<int>(fn_->proto->constants.size()) - 1;
        if (!key.isEmpty()) fn_->constIndex.insert(key, index);
        return index;
    }

    // The commonest values have instructions of their own and take no room in the constant table.
    // An object reference that is null becomes PushNothing, while any other object goes into the
    // table.
    void pushConstant(const Variant& v) {
        switch (v.type()) {
            case VarType::Empty:
                put(Op::PushEmpty, 0, 1);
                return;
            case VarType::Null:
                put(Op::PushNull, 0, 1);
                return;
            case VarType::Boolean:
                put(v.boolValue() ? Op::PushTrue : Op::PushFalse, 0, 1);
                return;
            case VarType::Integer:
                // The cast keeps a negative number within the operand: -1 becomes 0xFFFF, which
                // the instruction sign-extends back to -1. Widened straight to 32 bits it would be
                // 0xFFFFFFFF, which put() refuses.
                put(Op::PushI, static_cast<uint16_t>(v.integerValue()), 1);
                return;
            case VarType::Object:
                if (!v.objectValue()) {
                    put(Op::PushNothing, 0, 1);
                    return;
                }
                break;
            default:
                break;
        }
        put(Op::PushK, constant(v), 1);
    }

    // The cell pointer can be the key because cells never move. Instructions refer to the
    // procedure's own cell table, so the same cell may have different indexes in two procedures.
    int cellIndex(GlobalCell* c) {
        auto it = fn_->cellIndex.constFind(c);
        if (it != fn_->cellIndex.constEnd()) return it.value();
        fn_->proto->cells.push_back(c);
        int index = static_cast<int>(fn_->proto->cells.size()) - 1;
        fn_->cellIndex.insert(c, index);
        return index;
    }

    // An undeclared name gets both a global cell and a local slot to fall back on, and the choice
    // is left to run time. Every mention in the procedure has to share one entry, or a value
    // stored through one mention would not be seen by the next.
    int implicitIndex(int nameId, GlobalCell* c) {
        auto it = fn_->implicitIndex.constFind(nameId);
        if (it != fn_->implicitIndex.constEnd()) return it.value();
        int slot = newSlot(g_.lowerName(nameId));
        fn_->proto->implicits.push_back({static_cast<uint32_t>(cellIndex(c)), slot});
        int index = static_cast<int>(fn_->proto->implicits.size()) - 1;
        fn_->implicitIndex.insert(nameId, index);
        return index;
    }

    // Appends a call site whose per-argument lists already have argc entries, all saying that
    // nothing is passed by reference and nothing written back; refArgs then fills in the ones that
    // differ.
    int site(const QString& name, int argc, CallKind kind, uint32_t target = 0) {
        CallSite s;
        s.name = name;
        s.nameId = name.isEmpty() ? -1 : g_.intern(name);
        s.argc = static_cast<uint16_t>(argc);
        s.kind = kind;
        s.target = target;
        s.argRefs.assign(argc, kNoVar);
        s.wbSlot.assign(argc, -1);
        fn_->proto->sites.push_back(std::move(s));
        return static_cast<int>(fn_->proto->sites.size()) - 1;
    }
    // The reference holds only until the next call of site(), which may move the whole vector.
    // Compiling an argument can add sites, so callers keep the index and fetch the site afresh.
    CallSite& siteAt(int i) { return fn_->proto->sites[i]; }

    void beginStatement(Pos p) {
        fn_->stmtStart = here();
        fn_->stmtPos = p;
    }
    // A statement that emitted nothing gets no entry. Compound statements close their head before
    // the body is compiled, because the start and position are kept in one place and an inner
    // statement overwrites them; this also keeps the entries from overlapping.
    void endStatement() {
        if (here() > fn_->stmtStart)
            fn_->proto->stmts.push_back({static_cast<uint32_t>(fn_->stmtStart),
                                         static_cast<uint32_t>(here()), fn_->stmtPos.line,
                                         fn_->stmtPos.column});
    }

    void finish(Fn& f) {
        // Some room for the calls' own temporaries and the interpreter's scratch values.
        f.proto->maxStack += 4;
    }

    // ---- Declarations ------------------------------------------------------------------

    // Procedures and classes, also those written inside a block of the top-level code: they
    // are global all the same.
    void collectDefinitions(const Block& b, std::vector<const Stmt*>& procs,
                            std::vector<const Stmt*>& classes) {
        // Visits the text in order, which program() relies on when the later of two procedures
        // wins. The bodies of procedures and classes are not searched.
        for (const auto& s : b) {
            switch (s->kind) {
                case StmtKind::Proc:
                    procs.push_back(s.get());
                    break;
                case StmtKind::Class:
                    classes.push_back(s.get());
                    break;
                case StmtKind::If:
                    for (const auto& arm : s->arms) collectDefinitions(arm.body, procs, classes);
                    break;
                case StmtKind::Select:
                    for (const auto& c : s->cases) collectDefinitions(c.body, procs, classes);
                    break;
                case StmtKind::For:
                case StmtKind::ForEach:
                case StmtKind::Do:
                case StmtKind::With:
                    collectDefinitions(s->body, procs, classes);
                    break;
                default:
                    break;
            }
        }
    }

    // Walks nested blocks (not procedures) for the declarations they hold: Dim, Const and
    // ReDim.
    template <class F>
    void forEachDeclaration(const Block& b, F&& f) {
        // The same function object is handed down by reference to the nested blocks, so a callback
        // that keeps state sees the declarations in text order.
        for (const auto& s : b) {
            switch (s->kind) {
                case StmtKind::Dim:
                case StmtKind::Const:
                case StmtKind::ReDim:
                    f(*s);
                    break;
                case StmtKind::If:
                    for (const auto& arm : s->arms) forEachDeclaration(arm.body, f);
                    break;
                case StmtKind::Select:
                    for (const auto& c : s->cases) forEachDeclaration(c.body, f);
                    break;
                case StmtKind::For:
                case StmtKind::ForEach:
                case StmtKind::Do:
                case StmtKind::With:
                    forEachDeclaration(s->body, f);
                    break;
                default:
                    break;
            }
        }
    }

    // Bounds have to be numbers that are known at compile time; the text "5" is refused, as is a
    // variable. The accepted range is -1 to 0x7FFFFFF, and a fraction is rounded, so 2.7 gives 3.
    // A declaration with empty parentheses yields an empty list.
    std::vector<int32_t> constantDims(const VarDecl& v) {
        std::vector<int32_t> dims;
        for (const auto& d : v.dims) {
            auto c = fold(*d);
            if (!c || !c->isNumber()) fail(serr::ExpectedIntegerConstant, d->pos);
            double x = numberOf(*c);
            if (x < -1 || x > 0x7FFFFFF) fail(serr::ExpectedIntegerConstant, d->pos);
            dims.push_back(static_cast<int32_t>(std::llround(x)));
        }
        return dims;
    }

    static double numberOf(const Variant& v) {
        switch (v.type()) {
            case VarType::Integer:
                return v.integerValue();
            case VarType::Long:
                return v.longValue();
            case VarType::Double:
                return v.doubleValue();
            case VarType::Byte:
                return v.byteValue();
            case VarType::Single:
                return v.singleValue();
            default:
                return 0;
        }
    }

    // Each value is made known as soon as it is folded, so a constant may build on an earlier one:
    // after Const A = 2, Const B = A + 1 gives 3. The value is also handed out in the result; the
    // cell itself is not given it here.
    void declareGlobalConstants(const Block& body, CompiledChunk& out, QSet<int>& defined) {
        forEachDeclaration(body, [&](const Stmt& s) {
            if (s.kind != StmtKind::Const) return;
            for (const auto& k : s.consts) {
                int id = g_.intern(k.name);
                if (defined.contains(id)) fail(serr::NameRedefined, k.pos, k.name);
                defined.insert(id);
                auto value = fold(*k.value);
                if (!value) fail(serr::ExpectedLiteralConstant, k.value->pos);
                out.constants.emplace_back(g_.cell(id, k.name), *value);
                pendingConstants_.insert(id, *value);
            }
        });
    }

    // Two passes are needed because a ReDim may stand before the Dim of the same name. With all
    // Dims entered first, the ReDim finds its name taken and passes over it; in a single pass the
    // Dim would be reported as a redefinition.
    void declareGlobals(const Block& body, CompiledChunk& out, QSet<int>& defined) {
        forEachDeclaration(body, [&](const Stmt& s) {
            if (s.kind != StmtKind::Dim) return;
            for (const auto& v : s.vars) {
                int id = g_.intern(v.name);
                if (defined.contains(id)) fail(serr::NameRedefined, v.pos, v.name);
                defined.insert(id);
                out.variables.push_back(g_.cell(id, v.name));
            }
        });
        // ReDim declares the names it sizes that nothing else declares (Option Explicit
        // accepts them).
        forEachDeclaration(body, [&](const Stmt& s) {
            if (s.kind != StmtKind::ReDim) return;
            for (const auto& v : s.vars) {
                int id = g_.intern(v.name);
                if (defined.contains(id)) continue;
                GlobalCell* c = g_.findCell(id);
                // A name that already is a constant, procedure, class or object keeps its meaning
                // and is not turned into a variable by the ReDim.
                if (c && c->kind != CellKind::None && c->kind != CellKind::Variable) continue;
                defined.insert(id);
                chunkVariables_.insert(id);
                out.variables.push_back(g_.cell(id, v.name));
            }
        });
    }

    // Reserves the slots before any of the body is compiled, so a name means the local throughout
    // the procedure, even above its Dim. A Dim that repeats a parameter, another local or the
    // function's own name is an error.
    void declareLocals(const Block& body) {
        forEachDeclaration(body, [&](const Stmt& s) {
            if (s.kind == StmtKind::Dim) {
                for (const auto& v : s.vars) {
                    int id = g_.intern(v.name);
                    if (fn_->locals.contains(id) || id == fn_->selfNameId)
                        fail(serr::NameRedefined, v.pos, v.name);
                    LocalVar l;
                    l.slot = newSlot(g_.lowerName(id));
                    fn_->locals.insert(id, l);
                }
            } else if (s.kind == StmtKind::ReDim && explicit_) {
                // Under Option Explicit a ReDim of a name that is no global variable declares
                // a local.
                for (const auto& v : s.vars) {
                    int id = g_.intern(v.name);
                    // Here a ReDim declares only what nobody else claims: a local, the function
                    // result, a variable of the text, a class member or a global cell already in
                    // use all take precedence, and the ReDim then resizes that variable.
                    if (fn_->locals.contains(id) || id == fn_->selfNameId ||
                        chunkVariables_.contains(id) || (fn_->cls && fn_->cls->find(id) >= 0))
                        continue;
                    if (const GlobalCell* c = g_.findCell(id); c && c->kind != CellKind::None)
                        continue;
                    LocalVar l;
                    l.slot = newSlot(g_.lowerName(id));
                    fn_->locals.insert(id, l);
                }
            } else if (s.kind == StmtKind::Const) {
                for (const auto& k : s.consts) {
                    int id = g_.intern(k.name);
                    if (fn_->locals.contains(id)) fail(serr::NameRedefined, k.pos, k.name);
                    // Earlier constants of the procedure are already among the locals and can be
                    // used in this value. A local variable cannot: fold() gives up on it, and the
                    // declaration is refused.
                    auto value = fold(*k.value);
                    if (!value) fail(serr::ExpectedLiteralConstant, k.value->pos);
                    LocalVar l;
                    l.isConst = true;
                    l.value = *value;
                    fn_->locals.insert(id, l);
                }
            }
        });
    }

    // An array declared with Dim comes into being where its Dim stands (before it the name is
    // Empty); its bounds are checked when the text is compiled.
    void dimArrays(const Stmt& s) {
        // Each array is a statement of its own with its own position, while plain variables need
        // no code. Dim a(3), b, c(1, 2) pushes 3 and makes a with one dimension, then pushes 1 and
        // 2 and makes c with two. The instruction takes all bounds off the stack again.
        for (const auto& v : s.vars) {
            if (!v.isArray) continue;
            auto dims = constantDims(v);
            beginStatement(v.pos);
            for (int32_t d : dims) put(Op::PushK, constant(Variant(d)), 1);
            put(Op::DimArray, static_cast<uint32_t>(dims.size()), -int(dims.size()));
            word(variableFor(v.name, v.pos, serr::NameRedefined));
            endStatement();
        }
    }

    // ---- Constant folding --------------------------------------------------------------

    std::optional<Variant> fold(const Expr& e) {
        // Works out an expression at compile time, or gives nothing when that cannot be done. It
        // reports no error itself: a declaration turns the empty answer into a compile error,
        // whereas literalRule just takes it to mean that the operand is not a constant.
        switch (e.kind) {
            case ExprKind::Literal:
                return e.value;
            case ExprKind::Paren:
                return fold(*e.a);
            case ExprKind::Name: {
                int id = g_.intern(e.name);
                if (fn_) {
                    auto it = fn_->locals.constFind(id);
                    if (it != fn_->locals.constEnd()) {
                        // The lookup ends at a local name either way. A local variable hides a
                        // global constant of the same name, so searching further would yield the
                        // value of the wrong thing.
                        if (it->isConst) return it->value;
                        return std::nullopt;
                    }
                }
                // The text's own constants come before the cells, which may not hold the new
                // values while the text is still being compiled.
                auto pc = pendingConstants_.constFind(id);
                if (pc != pendingConstants_.constEnd()) return pc.value();
                if (GlobalCell* c = g_.findCell(id)) {
                    if (c->kind == CellKind::Constant) return c->value;
                    // A cell in use as anything but a constant hides the runtime's constant of
                    // that name. A cell that was merely mentioned has kind None and does not.
                    if (c->kind != CellKind::None) return std::nullopt;
                }
                if (const Builtin* b = g_.runtime().find(e.name); b && b->isConstant())
                    return b->constant;
                return std::nullopt;
            }
            case ExprKind::Unary: {
                auto a = fold(*e.a);
                if (!a) return std::nullopt;
                try {
                    // An operation that fails, such as negating a text that is no number, counts
                    // as not constant. In ordinary code the error is thus left to the moment the
                    // statement runs.
                    return e.op == ast::Op::Neg ? automation::opNeg(*a) : automation::opNot(*a);
                } catch (const automation::Error&) {
                    return std::nullopt;
                }
            }
            case ExprKind::Binary: {
                auto a = fold(*e.a);
                auto b = a ? fold(*e.b) : std::nullopt;
                if (!b) return std::nullopt;
                try {
                    // Only these operators are folded. Const X = 2 ^ 3 is refused although both
                    // sides are literals, since Pow falls under the default.
                    switch (e.op) {
                        case ast::Op::Add:
                            return automation::opAdd(*a, *b);
                        case ast::Op::Sub:
                            return automation::opSub(*a, *b);
                        case ast::Op::Mul:
                            return automation::opMul(*a, *b);
                        case ast::Op::Div:
                            return automation::opDiv(*a, *b);
                        case ast::Op::Concat:
                            return automation::opConcat(*a, *b);
                        case ast::Op::Or:
                            return automation::opOr(*a, *b);
                        case ast::Op::And:
                            return automation::opAnd(*a, *b);
                        default:
                            return std::nullopt;
                    }
                } catch (const automation::Error&) {
                    return std::nullopt;
                }
            }
            default:
                return std::nullopt;
        }
    }

    // ---- Procedures and classes --------------------------------------------------------

    static ProtoKind protoKind(ProcKind k) {
        switch (k) {
            case ProcKind::Sub:
                return ProtoKind::Sub;
            case ProcKind::Function:
                return ProtoKind::Function;
            case ProcKind::PropertyGet:
                return ProtoKind::PropertyGet;
            case ProcKind::PropertyLet:
                return ProtoKind::PropertyLet;
            case ProcKind::PropertySet:
                return ProtoKind::PropertySet;
        }
        return ProtoKind::Sub;
    }

    // Slots are handed out in a fixed order: parameters first, then the result, then declared
    // locals, then temporaries as the body needs them. A parameter's number is therefore also its
    // slot. The outer scope is left unset, so a procedure defined in Execute text does not see the
    // variables of the procedure that ran it.
    std::shared_ptr<Proto> compileProc(const ProcDecl& d, ScriptClass* cls) {
        Fn f;
        f.proto = std::make_shared<Proto>();
        Proto& p = *f.proto;
        p.kind = protoKind(d.kind);
        p.name = d.name;
        p.nameId = g_.intern(d.name);
        p.cls = cls;
        p.line = d.pos.line;
        p.column = d.pos.column;
        p.explicitVars = explicit_;
        f.decl = &d;
        f.cls = cls;
        Fn* saved = fn_;
        fn_ = &f;
        p.nparams = static_cast<int>(d.params.size());
        int refs = 0;
        for (const auto& prm : d.params) {
            int id = g_.intern(prm.name);
            if (f.locals.contains(id)) fail(serr::NameRedefined, d.pos, prm.name);
            LocalVar l;
            l.slot = newSlot(g_.lowerName(id));
            bool byRef = !prm.byVal;
            p.byRef.push_back(byRef);
            // For Sub S(ByVal a, b), a takes slot 0 and has no ref, while b takes slot 1 with ref
            // 1 and the mask becomes binary 10. The mask has room for 32 parameters; those after
            // that are told by the byRef list, which isByRef() consults.
            if (byRef) {
                l.ref = refs;
                p.slotIsRef[l.slot] = refs;
                if (refs < 32) p.byRefMask |= 1u << refs;
            }
            ++refs;  // refs are indexed by parameter
            f.locals.insert(id, l);
        }
        // Set before the locals are declared, so that a Dim of the function's own name is caught
        // as a redefinition.
        if (p.kind == ProtoKind::Function || p.kind == ProtoKind::PropertyGet) {
            f.selfNameId = p.nameId;
            p.resultSlot = newSlot(g_.lowerName(p.nameId));
        }
        declareLocals(d.body);
        block(d.body);
        // All exits meet at the single Ret at the end, so a Function left early still has its
        // result slot to return from.
        size_t end = here();
        for (size_t j : f.exitJumps) patch(j, static_cast<uint32_t>(end));
        put(Op::Ret);
        finish(f);
        fn_ = saved;
        return f.proto;
    }

    // Works in two passes: the first enters all variables and procedure names, the second compiles
    // the bodies. A method may thus use members declared further down, and which of them are
    // fields is already settled when resolveId asks.
    std::shared_ptr<ScriptClass> compileClass(const ClassDecl& c) {
        auto cls = std::make_shared<ScriptClass>(c.name, g_.intern(c.name));
        // Finds the member or adds it, so that the Get, Let and Set of one property come together
        // in one entry. The returned reference is good only until another member is added, as the
        // vector may then move.
        auto member = [&](const QString& name) -> ClassMember& {
            int id = g_.intern(name);
            int index = cls->find(id);
            if (index < 0) {
                index = static_cast<int>(cls->members.size());
                ClassMember m;
                m.name = name;
                m.nameId = id;
                cls->members.push_back(std::move(m));
                cls->byName.insert(id, index);
            }
            return cls->members[index];
        };
        // Members first, so that every procedure sees all of them.
        for (const auto& s : c.members) {
            if (s->kind == StmtKind::Dim) {
                for (const auto& v : s->vars) {
                    int id = g_.intern(v.name);
                    if (cls->find(id) >= 0) fail(serr::NameRedefined, v.pos, v.name);
                    ClassMember& m = member(v.name);
                    m.isPublic = s->isPublic;
                    // Fields are numbered separately from members, as procedures take up no field:
                    // with a variable, a Sub and a variable, the second variable is member 2 but
                    // field 1.
                    m.field = cls->fieldCount++;
                    m.isArray = v.isArray;
                    if (v.isArray) m.dims = constantDims(v);
                }
            } else if (s->kind == StmtKind::Proc) {
                const ProcDecl& d = *s->proc;
                int id = g_.intern(d.name);
                int existing = cls->find(id);
                if (existing >= 0) {
                    const ClassMember& m = cls->members[existing];
                    bool clash = m.field >= 0 || m.method ||
                                 (d.kind == ProcKind::Sub || d.kind == ProcKind::Function) ||
                                 (d.kind == ProcKind::PropertyGet && m.get) ||
                                 (d.kind == ProcKind::PropertyLet && m.let) ||
                                 (d.kind == ProcKind::PropertySet && m.set);
                    if (clash) fail(serr::NameRedefined, d.pos, d.name);
                }
                ClassMember& m = member(d.name);
                m.isPublic = d.isPublic;
                if (d.isDefault) {
                    // Compared by member index, so several procedures of the same property may
                    // each be marked as default, while a second member may not.
                    if (cls->defaultMember >= 0 && cls->defaultMember != cls->find(id))
                        fail(serr::MultipleDefault, d.pos);
                    cls->defaultMember = cls->find(id);
                }
                QString lower = d.name.toLower();
                // The two event procedures are called without arguments or result, hence a plain
                // Sub with no parameters. Names are compared in lower case because the language
                // ignores case.
                if ((lower == u"class_initialize" || lower == u"class_terminate") &&
                    (d.kind != ProcKind::Sub || !d.params.empty()))
                    fail(serr::InitTerminateArgs, d.pos);
            }
        }
        for (const auto& s : c.members) {
            if (s->kind != StmtKind::Proc) continue;
            const ProcDecl& d = *s->proc;
            // No member is added in this pass, so the reference stays good while the body is
            // compiled.
            ClassMember& m = cls->members[cls->find(g_.intern(d.name))];
            auto proto = compileProc(d, cls.get());
            switch (d.kind) {
                case ProcKind::Sub:
                case ProcKind::Function:
                    m.method = proto;
                    break;
                case ProcKind::PropertyGet:
                    m.get = proto;
                    break;
                case ProcKind::PropertyLet:
                    m.let = proto;
                    break;
                case ProcKind::PropertySet:
                    m.set = proto;
                    break;
            }
            QString lower = d.name.toLower();
            if (lower == u"class_initialize") cls->initialize = proto;
            if (lower == u"class_terminate") cls->terminate = proto;
        }
        // A property's Let/Set take one argument more than its Get.
        for (const auto& m : cls->members) {
            // The extra argument is the assigned value: a Get with one index needs a Let with two
            // parameters. A property without a Get has nothing to be compared with and is passed
            // over.
            int n = m.get ? m.get->nparams : -1;
            for (const auto* w : {&m.let, &m.set})
                if (*w && n >= 0 && (*w)->nparams != n + 1)
                    fail(serr::InconsistentPropertyArgs, {(*w)->line, (*w)->column});
        }
        return cls;
    }

    // ---- Names -------------------------------------------------------------------------

    Resolved resolve(const QString& name) { return resolveId(g_.intern(name), name); }

    // Looks a name up from the inside out and ends at the first scope that has it. The last step
    // cannot fail: it makes a cell for an unknown name, plus an implicit entry inside a procedure,
    // so merely resolving a name can add to the tables of the procedure being compiled.
    Resolved resolveId(int id, const QString& name) {
        Resolved r;
        if (id == fn_->selfNameId) {
            r.kind = Resolved::Result;
            r.index = fn_->proto->resultSlot;
            return r;
        }
        auto it = fn_->locals.constFind(id);
        if (it != fn_->locals.constEnd()) {
            if (it->isConst) {
                r.kind = Resolved::Const;
                r.value = it->value;
            } else if (it->ref >= 0) {
                r.kind = Resolved::Ref;
                r.index = it->ref;
            } else {
                r.kind = Resolved::Local;
                r.index = it->slot;
            }
            return r;
        }
        // The variables of a running procedure are found through the lower-cased names of its
        // slots, and this covers its parameters and its result as well. The main text is left out
        // because its variables are global cells.
        if (fn_->outer && fn_->outer->proto && fn_->outer->proto->kind != ProtoKind::Main) {
            const Proto& op = *fn_->outer->proto;
            const QString& lower = g_.lowerName(id);
            for (int i = 0; i < op.nslots; ++i) {
                if (op.slotNames[i] != lower) continue;
                if (op.slotIsRef[i] >= 0) {
                    r.kind = Resolved::OuterRef;
                    r.index = op.slotIsRef[i];
                } else {
                    r.kind = Resolved::Outer;
                    r.index = i;
                }
                return r;
            }
        }
        if (fn_->cls) {
            int m = fn_->cls->find(id);
            if (m >= 0) {
                const ClassMember& cm = fn_->cls->members[m];
                if (cm.field >= 0) {
                    r.kind = Resolved::Field;
                    r.index = cm.field;
                } else {
                    r.kind = Resolved::Member;
                    r.index = m;
                }
                return r;
            }
        }
        r.cell = g_.cell(id, name);
        // At the top level the name can only be the global one, so it is bound at once. In a
        // procedure, or in text run inside one, it stays open until run time.
        if (fn_->topLevel) {
            r.kind = Resolved::Global;
            r.index = cellIndex(r.cell);
        } else {
            r.kind = Resolved::Implicit;
            r.index = implicitIndex(id, r.cell);
        }
        return r;
    }

    // True when the name can be given as a VarRef. For Global and Implicit this does not prove
    // that a variable is there, as the cell may turn out to hold a procedure; callers for whom
    // that matters check the cell too.
    static bool isVariable(const Resolved& r) {
        return r.kind != Resolved::Const && r.kind != Resolved::Member;
    }

    // The function result is an ordinary slot and is addressed as a local. Constants and class
    // procedures have no storage to point at and give kNoVar.
    VarRef varRefOf(const Resolved& r) {
        switch (r.kind) {
            case Resolved::Result:
            case Resolved::Local:
                return makeVarRef(VarKind::Local, r.index);
            case Resolved::Ref:
                return makeVarRef(VarKind::Ref, r.index);
            case Resolved::Outer:
                return makeVarRef(VarKind::Outer, r.index);
            case Resolved::OuterRef:
                return makeVarRef(VarKind::OuterRef, r.index);
            case Resolved::Field:
                return makeVarRef(VarKind::Field, r.index);
            case Resolved::Global:
                return makeVarRef(VarKind::Global, r.index);
            case Resolved::Implicit:
                return makeVarRef(VarKind::Implicit, r.index);
            default:
                return kNoVar;
        }
    }

    void load(const Resolved& r) {
        switch (r.kind) {
            case Resolved::Result:
            case Resolved::Local:
                put(Op::GetL, r.index, 1);
                return;
            case Resolved::Ref:
                put(Op::GetR, r.index, 1);
                return;
            case Resolved::Global:
                put(Op::GetG, r.index, 1);
                return;
            case Resolved::Field:
                put(Op::GetF, r.index, 1);
                return;
            case Resolved::Const:
                pushConstant(r.value);
                return;
            case Resolved::Member: {
                const ClassMember& m = fn_->cls->members[r.index];
                // A bare name that is a procedure of the own class is called without arguments, as
                // reading a property means running its Get.
                put(Op::CallMe, site(m.name, 0, CallKind::Get, r.index), 1);
                return;
            }
            default:
                // Outer, OuterRef and Implicit have no instruction of their own and go through the
                // general form with the variable in the next word.
                put(Op::Load, 0, 1);
                word(varRefOf(r));
                return;
        }
    }

    // Expects the value on top of the stack and takes it off on every path.
    void store(const Resolved& r, StoreMode mode, const QString& name) {
        if (r.kind == Resolved::Const) {
            // Assigning to a constant is an error when the statement runs, not when the text is
            // compiled, so the rest of the text still works and On Error Resume Next can pass over
            // it.
            put(Op::Raise, automation::errc::IllegalAssignment, -1);
            word(constant(Variant(name)));
            return;
        }
        if (r.kind == Resolved::Member) {
            // A property of the own class: its Let (or Set) with the value as argument.
            const ClassMember& m = fn_->cls->members[r.index];
            CallKind k = mode == StoreMode::Set ? CallKind::Set : CallKind::Let;
            // The call takes the value and leaves a result, so the depth stays the same; the
            // result means nothing here and is dropped.
            put(Op::CallMe, site(m.name, 1, k, r.index), 0);
            put(Op::Pop, 0, -1);
            return;
        }
        if (mode == StoreMode::Let) {
            switch (r.kind) {
                case Resolved::Result:
                case Resolved::Local:
                    put(Op::SetL, r.index, -1);
                    return;
                case Resolved::Ref:
                    put(Op::SetR, r.index, -1);
                    return;
                case Resolved::Global:
                    put(Op::SetG, r.index, -1);
                    return;
                case Resolved::Field:
                    put(Op::SetF, r.index, -1);
                    return;
                default:
                    break;
            }
        }
        // Reached for Set and Raw, and for variables without a short form. The short instructions
        // exist for Let only, so using them for a Set would store the object's default value in
        // place of the object.
        put(Op::Store, uint32_t(mode), -1);
        word(varRefOf(r));
    }

    // ---- Statements --------------------------------------------------------------------

    void block(const Block& b) {
        for (const auto& s : b) statement(*s);
    }

    // Each case that emits code records its own statement entries, as a compound statement needs
    // several. Constants and definitions yield no code here; they were dealt with when the
    // declarations were collected.
    void statement(const Stmt& s) {
        switch (s.kind) {
            case StmtKind::Call:
                beginStatement(s.pos);
                callStatement(s);
                endStatement();
                return;
            case StmtKind::Assign:
                beginStatement(s.pos);
                assignment(s);
                endStatement();
                return;
            case StmtKind::Dim:
                return dimArrays(s);
            case StmtKind::Const:
            case StmtKind::Option:
            case StmtKind::Nop:
                return;
            case StmtKind::Proc:
            case StmtKind::Class:
                return;  // compiled before the top-level code
            case StmtKind::ReDim:
                return redim(s);
            case StmtKind::Erase:
                return erase(s);
            case StmtKind::If:
                return ifStatement(s);
            case StmtKind::Select:
                return selectStatement(s);
            case StmtKind::For:
                return forStatement(s);
            case StmtKind::ForEach:
                return forEachStatement(s);
            case StmtKind::Do:
                return doStatement(s);
            case StmtKind::With:
                return withStatement(s);
            case StmtKind::Exit:
                return exitStatement(s);
            case StmtKind::OnError:
                beginStatement(s.pos);
                put(Op::OnError, s.resumeNext ? 1 : 0);
                endStatement();
                return;
        }
    }

    // Gives the variable behind a name that must be assignable. Constants and procedures of the
    // own class are refused with the error number that fits the calling statement.
    VarRef variableFor(const QString& name, Pos p, int err) {
        Resolved r = resolve(name);
        if (!isVariable(r)) fail(err, p, name);
        return varRefOf(r);
    }

    void redim(const Stmt& s) {
        beginStatement(s.pos);
        for (const auto& v : s.vars) {
            VarRef ref = variableFor(v.name, v.pos, serr::NameRedefined);
            for (const auto& d : v.dims) expr(*d);
            int n = static_cast<int>(v.dims.size());
            // A name bound at run time is declared by the ReDim, Option Explicit or not.
            bool declares = varKind(ref) == VarKind::Implicit;
            // The count of dimensions and two flags share the operand: ReDim Preserve a(2, 3) on a
            // name bound at run time gives 2 | 0x10000 | 0x20000 = 0x30002. The bounds are taken
            // off the stack.
            put(Op::ReDim, uint32_t(n) | (s.preserve ? 1u << 16 : 0u) | (declares ? 1u << 17 : 0u),
                -n);
            word(ref);
        }
        endStatement();
    }

    void erase(const Stmt& s) {
        beginStatement(s.pos);
        for (const auto& v : s.vars) {
            put(Op::Erase);
            word(variableFor(v.name, v.pos, serr::ExpectedIdentifier));
        }
        endStatement();
    }

    // Emits a forward jump whose target is still 0; the caller keeps the position and must pass it
    // to patchHere or patch, or the jump would go to the start of the code.
    size_t jump(Op op, int delta) { return put(op, 0, delta); }
    void patchHere(size_t at) { patch(at, static_cast<uint32_t>(here())); }

    // The code for If a, ElseIf b, Else is: test a, jump to the second test when false, first
    // body, jump to the end; test b, jump to the Else body when false, second body, jump to the
    // end; Else body. An arm without a condition is the Else and closes the chain.
    void ifStatement(const Stmt& s) {
        std::vector<size_t> ends;
        for (size_t i = 0; i < s.arms.size(); ++i) {
            const IfArm& arm = s.arms[i];
            if (!arm.cond) {
                block(arm.body);
                break;
            }
            beginStatement(arm.pos);
            expr(*arm.cond);
            size_t skip = jump(Op::JmpFalse, -1);
            // The statement ends after its jump, so On Error Resume Next continues a failed
            // condition in the body of that arm.
            endStatement();
            block(arm.body);
            // The last arm runs straight on into what follows and needs no jump over the others.
            if (i + 1 < s.arms.size()) ends.push_back(jump(Op::Jmp, 0));
            patchHere(skip);
        }
        for (size_t j : ends) patchHere(j);
    }

    // Under On Error Resume Next a selector that fails runs no case, and a failing Case value
    // runs the body of its case.
    void selectStatement(const Stmt& s) {
        beginStatement(s.pos);
        int sel = newSlot(QString());
        expr(*s.value);
        // The selector is worked out once and kept as it is, so that every Case value is compared
        // with the same thing however many there are.
        put(Op::SetLRaw, sel, -1);
        endStatement();
        // Remembered by index because the statements of the cases are added behind it, which may
        // move the vector.
        size_t selector = fn_->proto->stmts.size() - 1;
        auto selectorConstant = fold(*s.value);
        std::vector<size_t> ends;
        for (const CaseArm& c : s.cases) {
            if (c.isElse) {
                block(c.body);
                break;
            }
            beginStatement(c.pos);
            std::vector<size_t> matches;
            for (const auto& v : c.values) {
                // The values of one Case are tested from left to right, and the first match jumps
                // to the body, so those after it are not evaluated.
                put(Op::GetL, sel, 1);
                expr(*v);
                put(Op::Eq, literalRule(selectorConstant, fold(*v)), -1);
                matches.push_back(jump(Op::JmpTrue, -1));
            }
            // Reached when no value matched. The jump belongs to the Case statement, whose end is
            // therefore the start of the body.
            size_t next = jump(Op::Jmp, 0);
            endStatement();
            for (size_t m : matches) patchHere(m);
            block(c.body);
            ends.push_back(jump(Op::Jmp, 0));
            patchHere(next);
        }
        for (size_t j : ends) patchHere(j);
        // A failed selector continues at the clean-up below rather than after it, so the temporary
        // is emptied on this path too.
        fn_->proto->stmts[selector].resume = static_cast<uint32_t>(here());
        put(Op::PushEmpty, 0, 1);
        put(Op::SetLRaw, sel, -1);
    }

    // A comparison with a literal or a constant is made in the constant's type: the other
    // operand, text beside a number, a Boolean or a date, or a number, Boolean or date beside a
    // text, is converted to it first. Of two constants the one that is not a text decides.
    // The operand of a comparison instruction: 0 for the rules between variants, else the side
    // to convert (1 left, 2 right) and the constant's subtype above it.
    static uint32_t literalRule(const std::optional<Variant>& left,
                                const std::optional<Variant>& right) {
        auto decides = [](const std::optional<Variant>& k) {
            if (!k) return false;
            switch (k->type()) {
                case VarType::String:
                case VarType::Boolean:
                case VarType::Date:
                    return true;
                default:
                    return k->isNumber();
            }
        };
        bool l = decides(left), r = decides(right);
        if (l && r) {
            // Two texts, or two constants neither of which is a text, need no conversion. For "10"
            // = 10 the number decides: the result is side 1 with Integer as the type, so the text
            // is converted and the comparison is made between numbers.
            if (left->isString() == right->isString()) return 0;
            l = !left->isString();
            r = !l;
        }
        // The low two bits name the side to convert, which is the one opposite the constant: for x
        // = "5" the right side is the constant, so the left one is converted to a text.
        if (r) return 1 | uint32_t(right->type()) << 2;
        if (l) return 2 | uint32_t(left->type()) << 2;
        return 0;
    }

    void forStatement(const Stmt& s) {
        beginStatement(s.pos);
        VarRef var = variableFor(s.target->name, s.target->pos, serr::InvalidForVariable);
        // The two slots have to be neighbours, as the instructions are given only the first and
        // expect the step right after it. Nothing that makes a slot may come between the two
        // calls.
        int limits = newSlot(QString());
        newSlot(QString());  // the step, right after the end
        expr(*s.from);
        expr(*s.to);
        if (s.step)
            expr(*s.step);
        else
            put(Op::PushI, 1, 1);
        // Takes from, to and step off the stack. The second of the following words is the loop's
        // exit, which is not known yet and is filled in by loopBody.
        size_t prep = put(Op::ForPrep, limits, -3);
        word(var);
        word(0);
        loopBody(s, Op::ForNext, limits, var, prep);
    }

    // The body of a For or For Each whose preparation is at `prep`, and its Next, which goes
    // back to the top; Exit For and the preparation's own exit land after the Next.
    void loopBody(const Stmt& s, Op next, int operand, VarRef var, size_t prep) {
        // Closes the statement that the caller opened for the head of the loop. The body starts
        // right behind it, which is also where Next jumps back to, so the limits are worked out
        // only once.
        endStatement();
        size_t top = here();
        fn_->loops.push_back({true, {}});
        block(s.body);
        beginStatement(s.endPos);
        put(next, operand);
        word(var);
        word(static_cast<uint32_t>(top));
        endStatement();
        size_t exit = here();
        // The preparation is three words long: the instruction at prep, the variable at prep + 1
        // and the exit at prep + 2. A loop that has nothing to run goes straight there.
        code()[prep + 2] = static_cast<uint32_t>(exit);
        for (size_t j : fn_->loops.back().exits) patch(j, static_cast<uint32_t>(exit));
        fn_->loops.pop_back();
    }

    void forEachStatement(const Stmt& s) {
        beginStatement(s.pos);
        VarRef var = variableFor(s.target->name, s.target->pos, serr::InvalidForVariable);
        int iter = newSlot(QString());
        expr(*s.value);
        size_t prep = put(Op::ForEachPrep, iter, -1);
        word(var);
        word(0);
        loopBody(s, Op::ForEachNext, iter, var, prep);
        // Lets go of the iterator, and with it whatever it holds of the collection. Since the exit
        // lies just before this, Exit For and an empty collection come through here as well.
        put(Op::PushEmpty, 0, 1);
        put(Op::SetLRaw, iter, -1);
    }

    void doStatement(const Stmt& s) {
        // The top lies before the condition, so a condition at the head is evaluated again on
        // every round.
        size_t top = here();
        fn_->loops.push_back({false, {}});
        std::vector<size_t> exits;
        if (s.loop == LoopKind::PreWhile || s.loop == LoopKind::PreUntil) {
            beginStatement(s.pos);
            expr(*s.value);
            // While leaves the loop on false and Until on true. At the foot of a loop it is the
            // other way round, as the jump there goes back to the top instead of out.
            exits.push_back(jump(s.loop == LoopKind::PreWhile ? Op::JmpFalse : Op::JmpTrue, -1));
            endStatement();
        }
        block(s.body);
        if (s.loop == LoopKind::PostWhile || s.loop == LoopKind::PostUntil) {
            beginStatement(s.endPos);
            expr(*s.value);
            put(s.loop == LoopKind::PostWhile ? Op::JmpTrue : Op::JmpFalse,
                static_cast<uint32_t>(top), -1);
            endStatement();
        } else {
            // The jump back stands for the Loop (or Wend) line: a time-out is reported there.
            beginStatement(s.endPos);
            put(Op::Jmp, static_cast<uint32_t>(top));
            endStatement();
        }
        // The failed head condition and every Exit Do land in the same place, right after the jump
        // back.
        for (size_t j : exits) patchHere(j);
        for (size_t j : fn_->loops.back().exits) patchHere(j);
        fn_->loops.pop_back();
    }

    void withStatement(const Stmt& s) {
        beginStatement(s.pos);
        int slot = newSlot(QString());
        expr(*s.value);
        put(Op::SetLRaw, slot, -1);
        endStatement();
        // Entered only after the object's expression is compiled, so that in a nested With .Child
        // the dot still refers to the outer object.
        fn_->withSlots.push_back(slot);
        block(s.body);
        fn_->withSlots.pop_back();
        // Empties the slot, so the object is not kept alive until the procedure ends.
        put(Op::PushEmpty, 0, 1);
        put(Op::SetLRaw, slot, -1);
    }

    void exitStatement(const Stmt& s) {
        if (s.exit == ExitKind::For || s.exit == ExitKind::Do) {
            bool wantFor = s.exit == ExitKind::For;
            // Searches from the innermost loop outwards for one of the wanted kind, so Exit Do
            // inside a For that stands in a Do leaves both. Without such a loop the text is
            // refused.
            for (auto it = fn_->loops.rbegin(); it != fn_->loops.rend(); ++it) {
                if (it->isFor == wantFor) {
                    it->exits.push_back(jump(Op::Jmp, 0));
                    return;
                }
            }
            fail(serr::InvalidExit, s.pos);
        }
        if (!fn_->decl || !isProcExit(s.exit, fn_->proto->kind)) fail(serr::InvalidExit, s.pos);
        fn_->exitJumps.push_back(jump(Op::Jmp, 0));
    }

    // ---- Assignment --------------------------------------------------------------------

    void assignment(const Stmt& s) {
        StoreMode mode = s.isSet ? StoreMode::Set : StoreMode::Let;
        const Expr& t = *s.target;
        switch (t.kind) {
            case ExprKind::Name: {
                Resolved r = resolve(t.name);
                // v = v & x appends in place when v holds the only copy of its text.
                if (mode == StoreMode::Let && isVariable(r) && s.value->kind == ExprKind::Binary &&
                    s.value->op == ast::Op::Concat && s.value->a->kind == ExprKind::Name &&
                    g_.intern(s.value->a->name) == g_.intern(t.name)) {
                    // Only x is evaluated; the old text of v is not pushed, as a second copy would
                    // prevent appending in place. The pattern asks for the bare name as left
                    // operand of the outermost &.
                    expr(*s.value->b);
                    put(Op::Append, 0, -1);
                    word(varRefOf(r));
                    return;
                }
                const Expr& v = *s.value;
                bool local = mode == StoreMode::Let && r.kind == Resolved::Local;
                bool sum = v.kind == ExprKind::Binary && v.op == ast::Op::Add;
                bool byLiteral = v.kind == ExprKind::Binary && v.b->kind == ExprKind::Literal &&
                                 v.b->value.type() == VarType::Integer;
                // Being byLiteral already implies a binary expression, so the operator can be
                // tested here. Parameters by reference and globals are excluded, as IncL addresses
                // a slot of the frame directly.
                if (local && byLiteral && (sum || v.op == ast::Op::Sub) &&
                    v.a->kind == ExprKind::Name && g_.intern(v.a->name) == g_.intern(t.name)) {
                    // i = i + 1: counted in place.
                    put(Op::IncL, r.index, 0);
                    // The amount is in the low 16 bits and bit 16 says subtract, so i = i - 2
                    // gives 0x10002.
                    word(uint32_t(static_cast<uint16_t>(v.b->value.integerValue())) |
                         (sum ? 0u : 1u << 16));
                    return;
                }
                expr(v);
                // A sum whose right side is no Integer literal ends in a plain Add with operand 0,
                // and that word is replaced by the combined instruction. It pops both operands and
                // leaves nothing, one value less than Add, hence the further adjustment.
                if (local && sum && !byLiteral && code().back() == encode(Op::Add)) {
                    // s = s + a(i): the sum goes straight into the variable.
                    code().back() = encode(Op::AddSetL, r.index);
                    adjust(-1);
                    return;
                }
                store(r, mode, t.name);
                return;
            }
            case ExprKind::Member: {
                // Me.x for a variable of the class is stored straight into the field, without a
                // member lookup at run time.
                if (auto f = ownField(t)) {
                    expr(*s.value);
                    put(Op::Store, uint32_t(mode), -1);
                    word(makeVarRef(VarKind::Field, *f));
                    return;
                }
                expr(*t.a);
                expr(*s.value);
                int st = site(t.name, 0, mode == StoreMode::Set ? CallKind::Set : CallKind::Let);
                // Kept only so that a message can name the variable the object came from.
                if (t.a->kind == ExprKind::Name) siteAt(st).objectName = t.a->name;
                put(Op::SetMember, st, -2);
                return;
            }
            case ExprKind::Call: {
                // Tried first, since a(i)(j) = v has to change the array inside the element, not a
                // copy fetched from it. When it declines, no code has been emitted and the forms
                // below can start afresh.
                if (elementPath(t, *s.value, mode)) return;
                const Expr& callee = *t.a;
                int argc = static_cast<int>(t.args.size());
                CallKind kind = mode == StoreMode::Set ? CallKind::Set : CallKind::Let;
                if (callee.kind == ExprKind::Name) {
                    Resolved r = resolve(callee.name);
                    if (r.kind == Resolved::Member) {
                        for (const auto& a : t.args) expr(*a);
                        expr(*s.value);
                        const ClassMember& m = fn_->cls->members[r.index];
                        // A property with arguments gets the value as its last argument: P(1, 2) =
                        // v calls with three. The call takes those argc + 1 values and leaves one
                        // result, a change of -argc, and the Pop removes the result.
                        put(Op::CallMe, site(m.name, argc + 1, kind, r.index), -argc);
                        put(Op::Pop, 0, -1);
                        return;
                    }
                    if (r.kind == Resolved::Const || r.kind == Resolved::Result) {
                        store(Resolved{Resolved::Const, 0, {}, nullptr}, mode, callee.name);
                        return;
                    }
                    if (argc == 1 && t.args[0]->kind == ExprKind::Name && mode != StoreMode::Set &&
                        leavesLocalsAlone(*s.value)) {
                        // a(i) = v with i a local that v cannot change: the subscript is read
                        // in place, after v, as it would have been read before it.
                        Resolved ir = resolve(t.args[0]->name);
                        // The slot shares the operand with the store mode, which starts at bit 20,
                        // so a larger slot number would run into the mode.
                        if (ir.kind == Resolved::Local && ir.index < (1 << 20)) {
                            expr(*s.value);
                            // The general path needs a slot above the value for a moment.
                            put(Op::StoreIndexL, uint32_t(ir.index) | (uint32_t(mode) << 20), 1);
                            // Together with the +1 above this comes to -1, the value that is taken
                            // off; maxStack has meanwhile noted the extra place.
                            adjust(-2);
                            word(varRefOf(r));
                            return;
                        }
                    }
                    for (const auto& a : t.args) expr(*a);
                    expr(*s.value);
                    // The array is not on the stack but named by the word that follows, so only
                    // the subscripts and the value are popped.
                    put(Op::StoreIndex, uint32_t(argc) | (uint32_t(mode) << 16), -(argc + 1));
                    word(varRefOf(r));
                    return;
                }
                if (callee.kind == ExprKind::Member && !ownField(callee)) {
                    expr(*callee.a);
                    for (const auto& a : t.args) expr(*a);
                    expr(*s.value);
                    // Here the object lies under the arguments, which makes argc + 2 values to
                    // take off.
                    put(Op::SetMember, site(callee.name, argc, kind), -(argc + 2));
                    return;
                }
                expr(callee);
                for (const auto& a : t.args) expr(*a);
                expr(*s.value);
                put(Op::SetValue, uint32_t(argc) | (uint32_t(mode) << 16), -(argc + 2));
                return;
            }
            default:
                fail(serr::ExpectedIdentifier, t.pos);
        }
    }

    // a(i)(j)... = value with `a` a variable: the element of the array held in an element is
    // changed where it is, at any depth and with any number of subscripts on each level.
    bool elementPath(const Expr& target, const Expr& value, StoreMode mode) {
        std::vector<const Expr*> levels;
        const Expr* root = &target;
        for (; root->kind == ExprKind::Call; root = root->a.get()) {
            if (root->args.empty() || hasMissing(root->args)) return false;
            // The walk goes from the last pair of parentheses to the first, so each level is put
            // in front to restore the order of the text.
            levels.insert(levels.begin(), root);
        }
        // A single level is ordinary element assignment and has shorter instructions of its own.
        if (levels.size() < 2) return false;
        VarRef var = kNoVar;
        if (auto field = ownField(*root)) {
            var = makeVarRef(VarKind::Field, *field);
        } else if (root->kind == ExprKind::Name) {
            Resolved r = resolve(root->name);
            // A function's own name followed by arguments means a recursive call, so it is not
            // taken for an array.
            if (!isVariable(r) || r.kind == Resolved::Result) return false;
            // A name bound at run time may turn out to be a procedure or an object; only a
            // name that is, or may become, a variable is taken.
            if ((r.kind == Resolved::Global || r.kind == Resolved::Implicit) &&
                r.cell->kind != CellKind::Variable &&
                (r.cell->kind != CellKind::None || r.cell->builtin))
                return false;
            var = varRefOf(r);
        } else {
            return false;
        }
        int total = 0;
        for (const Expr* level : levels) {
            for (const auto& a : level->args) expr(*a);
            total += static_cast<int>(level->args.size());
        }
        expr(value);
        put(Op::StorePath, uint32_t(levels.size()) | (uint32_t(mode) << 16), -(total + 1));
        word(var);
        for (const Expr* level : levels) word(static_cast<uint32_t>(level->args.size()));
        return true;
    }

    // "x()" with x a variable: an object in it gives its default member's value, an array
    // itself. Names that may be procedures are left to the call.
    bool emptyParens(const Expr& name) {
        Resolved r = resolve(name.name);
        switch (r.kind) {
            case Resolved::Local:
            case Resolved::Ref:
            case Resolved::Field:
            case Resolved::Outer:
            case Resolved::OuterRef:
                break;
            case Resolved::Global:
            case Resolved::Implicit:
                // A global name is taken for a variable only if its cell says so or this text
                // declares it; otherwise x() could be the call of a procedure defined later.
                if (r.cell->kind != CellKind::Variable && !chunkVariables_.contains(r.cell->nameId))
                    return false;
                break;
            default:
                return false;
        }
        put(Op::Index, 0, 1);
        word(varRefOf(r));
        return true;
    }

    // Me.x where x is a variable of the own class: the field itself.
    std::optional<int> ownField(const Expr& member) {
        if (member.kind != ExprKind::Member || member.a->kind != ExprKind::Me || !fn_->cls)
            return std::nullopt;
        int m = fn_->cls->find(g_.intern(member.name));
        if (m < 0 || fn_->cls->members[m].field < 0) return std::nullopt;
        return fn_->cls->members[m].field;
    }

    // ---- Calls -------------------------------------------------------------------------

    void callStatement(const Stmt& s) {
        // Passing false makes a bare name a call instead of a read. Every form of call leaves
        // exactly one value, even for a Sub, so one Pop is right for all of them.
        call(*s.target, s.args, CallKind::Method, false);
        put(Op::Pop, 0, -1);
    }

    // callee(args), leaving the result on the stack. `valueWithoutArgs`: a name without
    // arguments in an expression is read, not called.
    void call(const Expr& calleeAsWritten, const std::vector<ExprPtr>& args, CallKind kind,
              bool valueWithoutArgs) {
        int argc = static_cast<int>(args.size());
        // "(f)(2)" and "Call ((f)) (x)": parentheses around the callee change nothing.
        const Expr* inner = &calleeAsWritten;
        if (argc > 0)
            while (inner->kind == ExprKind::Paren) inner = inner->a.get();
        const Expr& callee = *inner;
        switch (callee.kind) {
            case ExprKind::Name: {
                Resolved r = resolve(callee.name);
                // A name that is merely read takes the short instruction for its kind.
                if (argc == 0 && valueWithoutArgs) {
                    load(r);
                    return;
                }
                // In Function Fact(n), the line Fact = n * Fact(n - 1) assigns the result variable
                // on the left and calls the function on the right; the arguments make the
                // difference. In a method the call goes to the own class, elsewhere to the global
                // cell, with no local to fall back on.
                if (r.kind == Resolved::Result) {
                    // The function's own name with arguments: a recursive call.
                    if (fn_->cls) {
                        int m = fn_->cls->find(fn_->selfNameId);
                        callMe(m, args, kind);
                    } else {
                        callName(g_.cell(fn_->selfNameId, callee.name), -1, callee.name, args,
                                 kind);
                    }
                    return;
                }
                switch (r.kind) {
                    case Resolved::Member:
                        callMe(r.index, args, kind);
                        return;
                    case Resolved::Global:
                        callName(r.cell, -1, callee.name, args, kind);
                        return;
                    case Resolved::Implicit:
                        // The fallback slot goes along because the name may prove to be a local
                        // array at run time, in which case the arguments are subscripts.
                        callName(r.cell, fn_->proto->implicits[r.index].slot, callee.name, args,
                                 kind);
                        return;
                    case Resolved::Const:
                        pushConstant(r.value);
                        plainArgs(args);
                        put(Op::CallValue, uint32_t(argc) | (uint32_t(kind) << 16), -argc);
                        return;
                    default:
                        // A variable used as a statement is not an element to be read: its value
                        // is pushed and called, with the arguments above it.
                        if (kind == CallKind::Method) {
                            load(r);
                            plainArgs(args);
                            put(Op::CallValue, uint32_t(argc) | (uint32_t(kind) << 16), -argc);
                            return;
                        }
                        if (argc == 1 && args[0]->kind == ExprKind::Name) {
                            // a(i) with i a local: the subscript is read in place.
                            Resolved ir = resolve(args[0]->name);
                            // Nothing is pushed for the subscript, so the stack just grows by the
                            // element.
                            if (ir.kind == Resolved::Local) {
                                put(Op::IndexL, ir.index, 1);
                                word(varRefOf(r));
                                return;
                            }
                        }
                        if (argc == 1 && args[0]->kind == ExprKind::Binary &&
                            (args[0]->op == ast::Op::Add || args[0]->op == ast::Op::Sub) &&
                            args[0]->a->kind == ExprKind::Name &&
                            args[0]->b->kind == ExprKind::Literal &&
                            args[0]->b->value.type() == VarType::Integer) {
                            // a(i + 1) with i a local: the subscript is worked out in place.
                            Resolved ir = resolve(args[0]->a->name);
                            if (ir.kind == Resolved::Local) {
                                put(Op::IndexLK, ir.index, 1);
                                word(varRefOf(r));
                                // The amount is encoded as for IncL: a(i - 1) gives the word
                                // 0x10001, and a(i + 1) gives 1.
                                word(uint32_t(
                                         static_cast<uint16_t>(args[0]->b->value.integerValue())) |
                                     (args[0]->op == ast::Op::Sub ? 1u << 16 : 0u));
                                return;
                            }
                        }
                        plainArgs(args);
                        // The variable is named in the next word and not pushed, so argc
                        // subscripts give way to one element.
                        put(Op::Index, argc, 1 - argc);
                        word(varRefOf(r));
                        return;
                }
            }
            case ExprKind::Member: {
                // Members of the own class are bound at compile time, private ones included. A
                // name the class does not have goes on to the general call below, with Me as the
                // object.
                if (callee.a->kind == ExprKind::Me && fn_->cls) {
                    int m = fn_->cls->find(g_.intern(callee.name));
                    if (m >= 0) {
                        const ClassMember& cm = fn_->cls->members[m];
                        if (cm.field >= 0) {
                            Resolved r;
                            r.kind = Resolved::Field;
                            r.index = cm.field;
                            if (argc == 0) {
                                load(r);
                                return;
                            }
                            plainArgs(args);
                            put(Op::Index, argc, 1 - argc);
                            word(varRefOf(r));
                            return;
                        }
                        callMe(m, args, kind);
                        return;
                    }
                }
                expr(*callee.a);
                int st = site(callee.name, argc, kind);
                if (callee.a->kind == ExprKind::Name) siteAt(st).objectName = callee.a->name;
                // The object is already on the stack and the arguments go above it. The call
                // replaces them all by the result, and only then do the write-backs run.
                auto wbs = refArgs(st, args);
                put(Op::CallMember, st, -argc);
                writeBacks(st, wbs);
                return;
            }
            default:
                expr(callee);
                plainArgs(args);
                put(Op::CallValue, uint32_t(argc) | (uint32_t(kind) << 16), -argc);
                return;
        }
    }

    // The site is made before the arguments are compiled, since refArgs records in it how each one
    // is passed. cellIndex gives the position in this procedure's table, which is what the
    // instruction needs.
    void callName(GlobalCell* cell, int implicitSlot, const QString& name,
                  const std::vector<ExprPtr>& args, CallKind kind) {
        int argc = static_cast<int>(args.size());
        int st = site(name, argc, kind, cellIndex(cell));
        siteAt(st).implicitSlot = implicitSlot;
        auto wbs = refArgs(st, args);
        put(Op::CallName, st, 1 - argc);
        writeBacks(st, wbs);
    }

    // The target is the index in the class's member list, fixed at compile time, and Me does not
    // have to be pushed.
    void callMe(int member, const std::vector<ExprPtr>& args, CallKind kind) {
        int argc = static_cast<int>(args.size());
        int st = site(fn_->cls->members[member].name, argc, kind, member);
        auto wbs = refArgs(st, args);
        put(Op::CallMe, st, 1 - argc);
        writeBacks(st, wbs);
    }

    // For callees that hold a value or an array: the arguments go as plain values, and nothing is
    // noted for passing by reference.
    void plainArgs(const std::vector<ExprPtr>& args) {
        for (const auto& a : args) expr(*a);
    }

    // Arguments of a call that may take them by reference: a variable goes as itself, an
    // element of an array or a variable of a script object is written back after the call,
    // anything else (a parenthesised argument among them) goes as a copy.
    std::vector<WriteBack> refArgs(int st, const std::vector<ExprPtr>& args) {
        // Whatever way an argument takes, exactly one value is left on the stack for it, and the
        // argument order is kept. The returned list has to be given to writeBacks right after the
        // call instruction.
        std::vector<WriteBack> wbs;
        for (int i = 0; i < static_cast<int>(args.size()); ++i) {
            const Expr& a = *args[i];
            if (a.kind == ExprKind::Name) {
                Resolved r = resolve(a.name);
                if (isVariable(r)) {
                    // The value is pushed as well as the reference being recorded, so the site
                    // offers the callee both a copy and the variable.
                    load(r);
                    siteAt(st).argRefs[i] = varRefOf(r);
                    siteAt(st).passesVariables = true;
                    continue;
                }
            }
            if (a.kind == ExprKind::Call && a.a->kind == ExprKind::Name && !a.args.empty() &&
                !hasMissing(a.args)) {
                Resolved r = resolve(a.a->name);
                // With a name that may be a function, f(x) as an argument is a call, and its
                // result has nowhere to be written back to. Only names known to be variables are
                // treated as elements.
                bool knownVariable =
                    (isVariable(r) && r.kind != Resolved::Global && r.kind != Resolved::Implicit &&
                     r.kind != Resolved::Result) ||
                    ((r.kind == Resolved::Global || r.kind == Resolved::Implicit) &&
                     (r.cell->kind == CellKind::Variable ||
                      chunkVariables_.contains(r.cell->nameId)));
                if (knownVariable) {
                    WriteBack wb;
                    wb.arg = i;
                    wb.isElement = true;
                    wb.var = varRefOf(r);
                    wb.indexCount = static_cast<int>(a.args.size());
                    wb.firstTemp = fn_->proto->nslots;
                    // All the index slots are made before any index is compiled, because an index
                    // expression may need temporaries of its own, and the slots would then no
                    // longer be consecutive.
                    for (int k = 0; k < wb.indexCount; ++k) newSlot(QString());
                    // Each index is evaluated once and kept. If the callee changes i, the new
                    // value of a(i) still goes to the element that was passed, and a function used
                    // as index does not run twice.
                    for (int k = 0; k < wb.indexCount; ++k) {
                        expr(*a.args[k]);
                        put(Op::SetLRaw, wb.firstTemp + k, -1);
                    }
                    for (int k = 0; k < wb.indexCount; ++k) put(Op::GetL, wb.firstTemp + k, 1);
                    // What such a name holds is settled at run time, so the element is read by a
                    // call through its cell, with the local slot as fallback where there is one.
                    if (r.kind == Resolved::Global || r.kind == Resolved::Implicit) {
                        int es = site(a.a->name, wb.indexCount, CallKind::Get, cellIndex(r.cell));
                        if (r.kind == Resolved::Implicit)
                            siteAt(es).implicitSlot = fn_->proto->implicits[r.index].slot;
                        put(Op::CallName, es, 1 - wb.indexCount);
                    } else {
                        put(Op::Index, wb.indexCount, 1 - wb.indexCount);
                        word(wb.var);
                    }
                    wb.valueSlot = newSlot(QString());
                    siteAt(st).wbSlot[i] = wb.valueSlot;
                    wbs.push_back(wb);
                    continue;
                }
            }
            if (a.kind == ExprKind::Member && a.a->kind != ExprKind::Me) {
                WriteBack wb;
                wb.arg = i;
                wb.isElement = false;
                // The object is evaluated once and kept for the write-back, so next().value calls
                // next a single time even if the callee assigns its parameter.
                wb.firstTemp = newSlot(QString());
                expr(*a.a);
                put(Op::SetLRaw, wb.firstTemp, -1);
                put(Op::GetL, wb.firstTemp, 1);
                put(Op::CallMember, site(a.name, 0, CallKind::Get), 0);
                // Prepared here and used by writeBacks; it has no arguments besides the value to
                // store.
                wb.memberSite = site(a.name, 0, CallKind::Let);
                wb.valueSlot = newSlot(QString());
                siteAt(st).wbSlot[i] = wb.valueSlot;
                wbs.push_back(wb);
                continue;
            }
            if (a.kind == ExprKind::Member && ownField(a)) {
                // Me.x for a variable of the class is passed as the field itself, so there is
                // nothing to write back afterwards. A property reached through Me goes as a copy.
                put(Op::Load, 0, 1);
                VarRef ref = makeVarRef(VarKind::Field, *ownField(a));
                word(ref);
                siteAt(st).argRefs[i] = ref;
                siteAt(st).passesVariables = true;
                continue;
            }
            expr(a);
        }
        // One mask serves all the arguments of the call, and a call without write-backs does not
        // take a slot for it.
        if (!wbs.empty()) siteAt(st).maskSlot = newSlot(QString());
        return wbs;
    }

    static bool hasMissing(const std::vector<ExprPtr>& args) {
        for (const auto& a : args)
            if (a->kind == ExprKind::Missing) return true;
        return false;
    }

    // Runs with the call's result on the stack and leaves it there: each write-back pushes and
    // pops only values of its own. With an empty list there is no mask slot, and no code is
    // emitted.
    void writeBacks(int st, const std::vector<WriteBack>& wbs) {
        int mask = siteAt(st).maskSlot;
        for (const WriteBack& wb : wbs) {
            // Skips the store when the callee did not take this argument by reference, so a ByVal
            // parameter does not cause an assignment.
            size_t skip = put(Op::JmpNoBit, mask);
            word(0);
            if (wb.isElement) {
                for (int k = 0; k < wb.indexCount; ++k) put(Op::GetL, wb.firstTemp + k, 1);
                put(Op::GetL, wb.valueSlot, 1);
                put(Op::StoreIndexWB, wb.indexCount, -(wb.indexCount + 1));
                word(wb.var);
            } else {
                put(Op::GetL, wb.firstTemp, 1);
                put(Op::GetL, wb.valueSlot, 1);
                put(Op::SetMemberWB, wb.memberSite, -2);
            }
            // Fills in the word after the jump, with the bit in the low 8 bits and the target
            // above. For argument 2 and target 50 it is 2 | 50 << 8 = 12802.
            code()[skip + 1] = static_cast<uint32_t>(wb.arg) | (static_cast<uint32_t>(here()) << 8);
        }
        // The temporaries must not keep objects alive (Class_Terminate runs when the last
        // reference goes).
        for (const WriteBack& wb : wbs) {
            // Emitted after all the stores, where the skipping jumps arrive too, so the slots are
            // emptied whether or not anything was written back.
            int n = wb.isElement ? wb.indexCount : 1;
            for (int k = 0; k < n; ++k) put(Op::Clear, wb.firstTemp + k);
            put(Op::Clear, wb.valueSlot);
        }
    }

    // ---- Expressions -------------------------------------------------------------------

    static Op binaryOp(ast::Op op) {
        switch (op) {
            case ast::Op::Add:
                return Op::Add;
            case ast::Op::Sub:
                return Op::Sub;
            case ast::Op::Mul:
                return Op::Mul;
            case ast::Op::Div:
                return Op::Div;
            case ast::Op::IntDiv:
                return Op::IntDiv;
            case ast::Op::Mod:
                return Op::Mod;
            case ast::Op::Pow:
                return Op::Pow;
            case ast::Op::Concat:
                return Op::Concat;
            case ast::Op::Eq:
                return Op::Eq;
            case ast::Op::Ne:
                return Op::Ne;
            case ast::Op::Lt:
                return Op::Lt;
            case ast::Op::Le:
                return Op::Le;
            case ast::Op::Gt:
                return Op::Gt;
            case ast::Op::Ge:
                return Op::Ge;
            case ast::Op::Is:
                return Op::Is;
            case ast::Op::And:
                return Op::And;
            case ast::Op::Or:
                return Op::Or;
            case ast::Op::Xor:
                return Op::Xor;
            case ast::Op::Eqv:
                return Op::Eqv;
            case ast::Op::Imp:
                return Op::Imp;
            default:
                return Op::Nop;
        }
    }

    // Is does not belong here: it compares object references, and the conversion to a constant's
    // type does not apply to it.
    static bool isComparison(ast::Op op) {
        switch (op) {
            case ast::Op::Eq:
            case ast::Op::Ne:
            case ast::Op::Lt:
            case ast::Op::Le:
            case ast::Op::Gt:
            case ast::Op::Ge:
                return true;
            default:
                return false;
        }
    }

    // Operators that have a form with an Integer literal as right operand. Nop means that there is
    // none, and callers then push the operand as usual.
    static Op immediateOp(ast::Op op) {
        switch (op) {
            case ast::Op::Add:
                return Op::AddI;
            case ast::Op::Sub:
                return Op::SubI;
            case ast::Op::Mod:
                return Op::ModI;
            case ast::Op::Eq:
                return Op::EqI;
            case ast::Op::Ne:
                return Op::NeI;
            case ast::Op::Lt:
                return Op::LtI;
            case ast::Op::Le:
                return Op::LeI;
            case ast::Op::Gt:
                return Op::GtI;
            case ast::Op::Ge:
                return Op::GeI;
            default:
                return Op::Nop;
        }
    }

    // Every expression leaves exactly one value on the stack. The counting of the stack depth in
    // all callers rests on this, so a new case must keep to it.
    void expr(const Expr& e) {
        switch (e.kind) {
            case ExprKind::Literal:
                pushConstant(e.value);
                return;
            case ExprKind::Missing:
                put(Op::PushMissing, 0, 1);
                return;
            case ExprKind::Name:
                call(e, {}, CallKind::Get, true);
                return;
            case ExprKind::Me:
                if (!fn_->cls) fail(serr::InvalidUseOfMe, e.pos);
                put(Op::Me, 0, 1);
                return;
            case ExprKind::WithObject:
                if (fn_->withSlots.empty()) fail(505, e.pos);  // invalid or unqualified reference
                put(Op::GetL, fn_->withSlots.back(), 1);
                return;
            case ExprKind::Member:
                call(e, {}, CallKind::Get, true);
                return;
            case ExprKind::Call:
                if (e.args.empty() && e.a->kind == ExprKind::Name && emptyParens(*e.a)) return;
                call(*e.a, e.args, CallKind::Get, true);
                return;
            case ExprKind::Paren:
                expr(*e.a);
                return;
            case ExprKind::New: {
                // The class need not exist yet: the cell is made on first mention and holds
                // whatever is defined by the time the statement runs.
                GlobalCell* c = g_.cell(g_.intern(e.name), e.name);
                put(Op::New, cellIndex(c), 1);
                return;
            }
            case ExprKind::Unary:
                // A negative literal becomes one constant, so -5 is pushed as an Integer. Other
                // constant expressions such as 2 + 3 are not folded here and are worked out at run
                // time.
                if (e.op == ast::Op::Neg && e.a->kind == ExprKind::Literal &&
                    e.a->value.isNumber()) {
                    if (auto v = fold(e)) {
                        pushConstant(*v);
                        return;
                    }
                }
                expr(*e.a);
                put(e.op == ast::Op::Neg ? Op::Neg : Op::Not);
                return;
            case ExprKind::Binary: {
                expr(*e.a);
                if (isComparison(e.op)) {
                    // For x = 5 the rule says to convert the left side to Integer, and the
                    // immediate form is used. For 5 = 5 the rule is 0, so both sides are pushed
                    // and compared by the ordinary rules.
                    uint32_t rule = literalRule(fold(*e.a), fold(*e.b));
                    if (rule != 0 && (rule & 3) == 1 && e.b->kind == ExprKind::Literal &&
                        e.b->value.type() == VarType::Integer) {
                        // The immediate forms convert their left operand to a number anyway.
                        put(immediateOp(e.op), static_cast<uint16_t>(e.b->value.integerValue()), 0);
                        return;
                    }
                    expr(*e.b);
                    put(binaryOp(e.op), rule, -1);
                    return;
                }
                // In x + 1 the literal goes into the instruction and the stack keeps its depth. In
                // 1 + x it stands on the left, so both operands are pushed.
                Op withLiteral = immediateOp(e.op);
                if (withLiteral != Op::Nop && e.b->kind == ExprKind::Literal &&
                    e.b->value.type() == VarType::Integer) {
                    put(withLiteral, static_cast<uint16_t>(e.b->value.integerValue()), 0);
                    return;
                }
                expr(*e.b);
                put(binaryOp(e.op), 0, -1);
                return;
            }
        }
    }

    GlobalScope& g_;
    // Null when the text does not run inside another; every use has to check it.
    const OuterScope* outer_;
    // The procedure that receives the code, or null while the text's declarations are being
    // gathered.
    Fn* fn_ = nullptr;
    bool explicit_ = false;
    QHash<int, Variant> pendingConstants_;  // constants of the text being compiled
    QSet<int> chunkVariables_;              // global variables the text declares
};

}  // namespace

// Searches for the first statement that starts after pc; the one before it is the candidate. With
// statements at 0 to 4, 4 to 9 and 12 to 15, pc 4 belongs to the second, since ends are exclusive,
// and pc 10 to none. Such gaps are normal: jumps between arms and the clean-up after loops belong
// to no statement.
const StmtInfo* Proto::statementAt(uint32_t pc) const {
    // Statements are entered in code order and do not overlap.
    size_t lo = 0, hi = stmts.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (stmts[mid].start <= pc)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0) return nullptr;
    const StmtInfo& s = stmts[lo - 1];
    return pc < s.end ? &s : nullptr;
}

// Each call uses a new Compiler, so constants and variable names gathered for one text do not
// carry over to the next except through the global cells. Compile errors leave as exceptions, and
// no partial result is returned.
CompiledChunk compileProgram(const ast::Chunk& chunk, GlobalScope& globals,
                             const OuterScope* outer) {
    return Compiler(globals, outer).program(chunk);
}

// Compiles a lone expression for evaluation. With an outer scope that is a procedure, names are
// looked up among that procedure's variables first; otherwise they are global.
std::shared_ptr<Proto> compileExpression(const ast::Expr& expr, GlobalScope& globals,
                                         const OuterScope* outer) {
    return Compiler(globals, outer).expression(expr);
}

}  // namespace script
