// Parser: tokens to the syntax tree, by recursive descent with the language's precedence
// (from weakest: Imp, Eqv, Xor, Or, And, Not, comparisons and Is, &, + -, Mod, \, * /, unary -,
// ^). Errors are thrown as ScriptError with the compile error's number and position.
#pragma once

#include <QStringView>

#include "ast.h"

namespace script {

// A whole script text (procedures and classes allowed at its top level).
ast::Chunk parseProgram(QStringView source);
// One expression and nothing else (Eval).
ast::ExprPtr parseExpression(QStringView source);

}  // namespace script
