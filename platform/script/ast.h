// The syntax tree that the parser builds and the compiler walks. Nodes own their children.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "automation/variant.h"

namespace script::ast {

struct Pos {
    int line = 0;
    int column = 0;
};

enum class ExprKind : uint8_t {
    Literal,  // value
    Name,     // name
    Me,
    WithObject,  // the object of the innermost With (".x" is Member(WithObject, x))
    Member,      // a.name
    Call,        // a(args): a call, an array element or a default member
    Paren,       // (a): kept because a parenthesised argument is passed by value
    Unary,       // op a
    Binary,      // a op b
    New,         // New name
    Missing,     // an omitted argument: f(1, , 3)
};

enum class Op : uint8_t {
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
    Eq,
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
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    ExprKind kind = ExprKind::Literal;
    Op op = Op::Add;
    Pos pos;
    automation::Variant value;
    QString name;
    ExprPtr a, b;  // operands; Member/Call: a is the object or callee
    std::vector<ExprPtr> args;
    int parenToken = -1;  // Call: token index of its "(" (for re-reading call statements)
    int depth = 1;        // height of the tree below (the compiler recurses that deep)
};

enum class StmtKind : uint8_t {
    Call,    // callee args (statement form)
    Assign,  // target = value, isSet for "Set"
    Dim,     // vars (also Public/Private variable declarations)
    ReDim,
    Erase,
    Const,
    If,
    Select,
    For,
    ForEach,
    Do,
    With,
    Exit,
    OnError,
    Option,  // Option Explicit
    Proc,    // a procedure declaration (top level or class)
    Class,
    Nop,  // Stop
};

enum class ExitKind : uint8_t { Sub, Function, Property, For, Do };
enum class LoopKind : uint8_t { None, PreWhile, PreUntil, PostWhile, PostUntil };
enum class ProcKind : uint8_t { Sub, Function, PropertyGet, PropertyLet, PropertySet };

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct VarDecl {
    QString name;
    Pos pos;
    bool isArray = false;       // declared with parentheses
    std::vector<ExprPtr> dims;  // upper bounds (Dim: constants; ReDim: any expression)
};

struct ConstDecl {
    QString name;
    Pos pos;
    ExprPtr value;
};

struct Param {
    QString name;
    bool byVal = false;
    bool isArray = false;
};

struct IfArm {
    ExprPtr cond;  // null for Else
    Pos pos;
    Block body;
};

struct CaseArm {
    std::vector<ExprPtr> values;  // empty for Case Else
    bool isElse = false;
    Pos pos;
    Block body;
};

struct ProcDecl {
    ProcKind kind = ProcKind::Sub;
    QString name;
    Pos pos;
    bool isPublic = true;
    bool isDefault = false;
    std::vector<Param> params;
    Block body;
};

struct ClassDecl {
    QString name;
    Pos pos;
    std::vector<StmtPtr> members;  // Dim (fields, with isPublic) and Proc statements
};

struct Stmt {
    StmtKind kind = StmtKind::Nop;
    Pos pos;
    // Call / Assign / For / ForEach / With / Select / Do
    ExprPtr target;  // Call: the callee; Assign: the target; For/ForEach: the variable
    ExprPtr value;   // Assign: the value; With/Select: the object/selector; Do: the condition
    std::vector<ExprPtr> args;  // Call arguments
    bool isSet = false;
    bool isPublic = true;     // Dim/Const/Proc visibility (Private, Public, Dim)
    bool preserve = false;    // ReDim Preserve
    bool resumeNext = false;  // On Error Resume Next (false: GoTo 0)
    ExprPtr from, to, step;   // For
    LoopKind loop = LoopKind::None;
    ExitKind exit = ExitKind::Sub;
    std::vector<VarDecl> vars;      // Dim / ReDim / Erase
    std::vector<ConstDecl> consts;  // Const
    std::vector<IfArm> arms;        // If: the arms in order, the Else arm last
    std::vector<CaseArm> cases;     // Select
    Block body;                     // For, ForEach, Do, With
    Pos endPos;                     // position of Next/Loop/Wend (errors in the loop step)
    std::unique_ptr<ProcDecl> proc;
    std::unique_ptr<ClassDecl> cls;
};

// A parsed script text: its statements in order, procedures and classes among them.
struct Chunk {
    Block body;
    bool optionExplicit = false;
};

}  // namespace script::ast
