// The compiled form of scripts: instruction words, procedure prototypes with their constants,
// call sites and statement table, global cells and script classes. Shared by the compiler,
// which fills them, and the interpreter, which runs them.
#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "automation/object.h"
#include "automation/variant.h"

namespace script {

struct Builtin;
class ScriptClass;

// Instruction word: the opcode in the low 8 bits, an operand in the high 24 bits. Some
// instructions take further whole words after it (noted as +word).
enum class Op : uint8_t {
    Nop,
    PushK,  // constants[a]
    PushI,  // Integer a (sign-extended from 16 bits)
    PushEmpty,
    PushNull,
    PushNothing,
    PushTrue,
    PushFalse,
    PushMissing,
    Pop,
    GetL,     // push slot a
    SetL,     // pop into slot a (let: an object gives its default value)
    SetLRaw,  // pop into slot a as it is
    // The statement slot = slot + k (or - k): +word k as 16 bits | 1 << 16 for subtraction.
    IncL,
    AddSetL,  // pop two, push their sum, pop it into slot a (slot = x + y)
    GetR,     // push *refs[a] (a by-reference parameter)
    SetR,
    GetF,  // push variable a of Me
    SetF,
    GetG,  // push global cells[a]
    SetG,
    Load,          // +word varref: push the variable
    Store,         // +word varref, a = mode: pop into the variable
    Index,         // +word varref, a = argc: variable(args)
    IndexL,        // +word varref, a = slot: variable(slot a), with no subscript to push
    IndexLK,       // +word varref, +word k as for IncL, a = slot: variable(slot a + k)
    StoreIndex,    // +word varref, a = argc | mode << 16: variable(args) = value
    StoreIndexWB,  // +word varref, a = argc: as StoreIndex, only when the variable holds an array
    StoreIndexL,   // +word varref, a = slot | mode << 20: variable(slot a) = value
    StorePath,     // +word varref, +word argc per level; a = levels | mode << 16: v(i)(j) = x
    CallName,      // sites[a]: a global name called with arguments
    CallMember,    // sites[a]: object.member(args)
    CallMe,        // sites[a]: a member of the procedure's own class
    CallValue,     // a = argc | kind << 16: value(args)
    SetMember,     // sites[a]: object.member(args) = value
    SetMemberWB,   // sites[a]: as SetMember, only for a public variable of a script object
    SetValue,      // a = argc | mode << 16: value(args) = value
    New,           // cells[a]: New class
    Me,
    Neg,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Pow,
    Concat,
    Eq,  // a: 0, or the operand converted to a constant's type (1 left, 2 right) | type << 2
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Is,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
    // The same with an Integer literal (a, sign-extended from 16 bits) as right operand.
    AddI,
    SubI,
    ModI,
    EqI,
    NeI,
    LtI,
    LeI,
    GtI,
    GeI,
    Jmp,       // pc = a
    JmpFalse,  // pop; pc = a when false (Null counts as false)
    JmpTrue,
    JmpNoBit,     // +word (bit | target << 8): pc = target unless bit of slot a is set
    ForPrep,      // +word varref, +word exit; a = slot of end (step at a + 1); pops from, to, step
    ForNext,      // +word varref, +word loop start; a as ForPrep
    ForEachPrep,  // +word varref, +word exit; a = iterator slot; pops the collection
    ForEachNext,  // +word varref, +word loop start; a = iterator slot
    OnError,      // a = 1: resume next, 0: off
    DimArray,     // +word varref, a = dimensions: pops the upper bounds, makes a fixed array
    ReDim,        // +word varref, a = dimensions | preserve << 16 | declares << 17
    Erase,        // +word varref
    Append,       // +word varref: pop, append its text to the variable (v = v & x)
    Clear,        // slot a = Empty (drops what a compiler temporary held)
    Raise,        // a = error number, +word constant index of the name in the message
    Ret,
};

inline constexpr uint32_t encode(Op op, uint32_t a = 0) {
    return uint32_t(op) | (a << 8);
}
inline constexpr Op opOf(uint32_t w) {
    return Op(w & 0xFF);
}
inline constexpr uint32_t argOf(uint32_t w) {
    return w >> 8;
}

// Store modes.
enum class StoreMode : uint8_t { Let = 0, Set = 1, Raw = 2 };

// Where a variable lives: the kind in the low 3 bits, the index above.
enum class VarKind : uint8_t {
    Local,     // slot of the frame
    Ref,       // by-reference parameter (pointer in refs)
    Global,    // cells[index]
    Implicit,  // implicits[index]: a global when one exists at run time, else a local slot
    Field,     // variable of Me
    Outer,     // slot of the frame an Eval/Execute text runs in
    OuterRef,  // by-reference parameter of that frame
};
using VarRef = uint32_t;
inline constexpr VarRef makeVarRef(VarKind k, uint32_t index) {
    return (index << 3) | uint32_t(k);
}
inline constexpr VarKind varKind(VarRef r) {
    return VarKind(r & 7);
}
inline constexpr uint32_t varIndex(VarRef r) {
    return r >> 3;
}
inline constexpr VarRef kNoVar = 0xFFFFFFFFu;

enum class CellKind : uint8_t { None, Variable, Constant, Procedure, Class, Object };

struct Proto;

// One name of the global scope. Cells are created when code first mentions the name and
// never move, so compiled code refers to them directly.
struct GlobalCell {
    automation::Variant value;
    CellKind kind = CellKind::None;
    int nameId = -1;
    QString name;  // as first written
    std::shared_ptr<Proto> proc;
    std::shared_ptr<ScriptClass> cls;
    const Builtin* builtin = nullptr;  // the runtime function or constant of that name
    // Cache of the search through objects added with their members.
    uint32_t memberGeneration = 0;
    int memberSource = -1;  // index in the engine's member sources, -1: none has it
    int memberId = -1;
};

struct CallSite {
    QString name;        // as written, for messages and late-bound lookup
    QString objectName;  // CallMember: the variable the object came from, for messages
    int nameId = -1;
    uint16_t argc = 0;
    automation::CallKind kind = automation::CallKind::Method;
    uint32_t target = 0;           // CallName: index in cells; CallMe: member index
    int implicitSlot = -1;         // CallName in a procedure: the local an undeclared name falls to
    std::vector<VarRef> argRefs;   // per argument: the variable passed by reference, or kNoVar
    bool passesVariables = false;  // some entry of argRefs is not kNoVar
    std::vector<int> wbSlot;       // per argument: slot receiving the value to write back, or -1
    int maskSlot = -1;             // slot receiving the by-reference mask of the callee
    // The member a call on a script object found last time, for the next call on an object of
    // the same class.
    mutable const ScriptClass* cachedClass = nullptr;
    mutable int cachedMember = -1;
};

struct Implicit {
    uint32_t cell;
    int slot;
};

// One statement: where its code starts and ends (On Error Resume Next continues at its end,
// or at `resume`) and where it stands in the text.
struct StmtInfo {
    uint32_t start;
    uint32_t end;
    int line;
    int column;
    uint32_t resume = 0;  // where On Error Resume Next goes on when not at `end` (0: at end)
};

enum class ProtoKind : uint8_t { Main, Sub, Function, PropertyGet, PropertyLet, PropertySet, Eval };

struct Proto {
    QString name;
    int nameId = -1;
    ProtoKind kind = ProtoKind::Main;
    int nparams = 0;
    uint32_t byRefMask = 0;  // bit i: parameter i is by reference (bits past 31: all are)
    std::vector<bool> byRef;
    int resultSlot = -1;
    int nslots = 0;
    int maxStack = 0;
    bool explicitVars = false;
    ScriptClass* cls = nullptr;  // the class a method belongs to
    int line = 0, column = 0;
    std::vector<uint32_t> code;
    std::vector<automation::Variant> constants;
    std::vector<GlobalCell*> cells;
    std::vector<Implicit> implicits;
    std::vector<CallSite> sites;
    std::vector<StmtInfo> stmts;
    std::vector<QString> slotNames;  // lower-cased; "" for the compiler's own slots
    std::vector<int> slotIsRef;      // per slot: index in refs when it is a by-ref param, else -1

    bool isByRef(int i) const { return i < 32 ? (byRefMask >> i) & 1 : bool(byRef[size_t(i)]); }

    // The statement a pc belongs to, or null.
    const StmtInfo* statementAt(uint32_t pc) const;
};

struct ClassMember {
    QString name;
    int nameId = -1;
    bool isPublic = true;
    int field = -1;                 // slot of the variable, -1 for procedures
    std::vector<int32_t> dims;      // a fixed-size array variable: its upper bounds
    bool isArray = false;           // declared with parentheses
    std::shared_ptr<Proto> method;  // Sub or Function
    std::shared_ptr<Proto> get, let, set;
};

// A class of the script: its variables and procedures, found by interned name.
class ScriptClass {
public:
    ScriptClass(QString name, int nameId)
        : name_(name), nameId_(nameId), info_(std::move(name), {}) {}

    const QString& name() const { return name_; }
    int nameId() const { return nameId_; }
    const automation::ClassInfo& info() const { return info_; }

    std::vector<ClassMember> members;
    QHash<int, int> byName;  // name id -> index in members
    int defaultMember = -1;
    int fieldCount = 0;
    std::shared_ptr<Proto> initialize, terminate;

    int find(int nameId) const {
        auto it = byName.constFind(nameId);
        return it == byName.constEnd() ? -1 : it.value();
    }

private:
    QString name_;
    int nameId_;
    automation::ClassInfo info_;
};

}  // namespace script
