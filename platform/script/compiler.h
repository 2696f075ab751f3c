// Compiler: the syntax tree to bytecode. Local variables get slots, global names get cells,
// constants are folded, and every statement is entered in the statement table (for error
// positions and for On Error Resume Next, which goes on at the end of the failing statement).
#pragma once

#include <memory>
#include <vector>

#include "ast.h"
#include "bytecode.h"
#include "global_scope.h"

namespace script {

// What a compiled text defines in the global scope; the engine applies it before it runs
// the text's top-level code.
struct CompiledChunk {
    std::shared_ptr<Proto> main;
    std::vector<std::pair<GlobalCell*, std::shared_ptr<Proto>>> procedures;
    std::vector<std::pair<GlobalCell*, std::shared_ptr<ScriptClass>>> classes;
    std::vector<GlobalCell*> variables;
    std::vector<std::pair<GlobalCell*, automation::Variant>> constants;
};

// The procedure an Eval or Execute text runs inside: its locals are visible to the text.
struct OuterScope {
    const Proto* proto = nullptr;  // null or the main code of a text: the global scope
};

CompiledChunk compileProgram(const ast::Chunk& chunk, GlobalScope& globals,
                             const OuterScope* outer = nullptr);
std::shared_ptr<Proto> compileExpression(const ast::Expr& expr, GlobalScope& globals,
                                         const OuterScope* outer = nullptr);

}  // namespace script
