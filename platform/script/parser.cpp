// The parser. Statement forms follow the language: a call statement takes its arguments
// without parentheses ("f a, b"), and "f (a)" is a call with one parenthesised argument.
#include "parser.h"

#include <algorithm>

#include "automation/conversions.h"
#include "lexer.h"
#include "script_error.h"

namespace script {

using namespace ast;
using automation::Variant;

namespace {

// Nesting the parser follows (parentheses, blocks) and height of an expression tree: beyond
// them a text is refused rather than risking the stack.
constexpr int kMaxNesting = 100;
// Nesting alone does not bound this: a chain such as a + b + c is read in a loop at one nesting
// level, yet each operator makes the tree one higher. Freeing or walking the tree recurses to that
// height.
constexpr int kMaxTreeHeight = 1000;

// The position is copied out of the token, so the caller may advance as soon as the node exists.
ExprPtr makeExpr(ExprKind k, const Token& t) {
    auto e = std::make_unique<Expr>();
    e->kind = k;
    e->pos = {t.line, t.column};
    return e;
}

// A recursive descent parser over one text. Each reading method starts with the cursor p_ on its
// first token and leaves it on the first token it did not use. An error throws and ends the parse;
// there is no recovery. The cursor and counters are not reset, so one object reads one text.
class Parser {
public:
    // The whole text becomes tokens before parsing starts, which lets ahead() look forward and
    // simpleStatement() move the cursor back.
    explicit Parser(QStringView src) : toks_(tokenize(src)) {}

    // Reads the leading Option statements, then one top-level block, which has to reach the end of
    // the text.
    Chunk program() {
        Chunk c;
        skipSeparators();
        // Option Explicit may only stand before every other statement.
        while (is(Tok::Option)) {
            c.optionExplicit = true;
            // Kept outside c.body because the assignment from block() below replaces whatever
            // c.body holds.
            body_.push_back(optionStatement());
            endStatement();
            skipSeparators();
        }
        c.body = block(Context::TopLevel);
        // block() returns at words like Loop or End without judging them. No opener is waiting at
        // this level, so anything but the end of the text is out of place.
        if (!is(Tok::End)) strayTerminator();
        for (auto& s : body_) c.body.insert(c.body.begin(), std::move(s));
        return c;
    }

    // Reads a text that is one expression. Separators around it are ignored, but nothing else may
    // follow: "1 + 2 : x" fails at x.
    ExprPtr expressionOnly() {
        skipSeparators();
        ExprPtr e = expr();
        skipSeparators();
        if (!is(Tok::End)) fail(serr::ExpectedEndOfStatement);
        return e;
    }

private:
    // Says what surrounds a statement. Nested blocks pass it on unchanged, so a statement in an If
    // inside a Sub still has Procedure. It decides where procedures, classes, Property and Default
    // may stand.
    enum class Context { TopLevel, Procedure, Class };

    // ---- Tokens ----------------------------------------------------------------------

    const Token& cur() const { return toks_[p_]; }
    // Looking past the end gives the last token. The list must hold at least one token, since
    // size() - 1 would wrap around on an empty one.
    const Token& ahead(size_t n) const { return toks_[std::min(p_ + n, toks_.size() - 1)]; }
    bool is(Tok k) const { return cur().kind == k; }
    // Tests for words that arrive as plain identifiers, such as explicit, preserve, step or
    // resume. They have a meaning just where the grammar asks for them and stay usable as names
    // elsewhere.
    bool isWord(const char16_t* w) const {
        return cur().kind == Tok::Ident &&
               cur().text.compare(QStringView(w), Qt::CaseInsensitive) == 0;
    }
    bool accept(Tok k) {
        if (!is(k)) return false;
        advance();
        return true;
    }
    // The cursor stops on the last token, so cur() stays a valid index however often this is
    // called.
    void advance() {
        if (p_ + 1 < toks_.size()) ++p_;
    }
    void expect(Tok k, int err) {
        if (!accept(k)) fail(err);
    }
    // The error is reported at the current token, so whether a check runs before or after
    // advance() decides the position the user sees.
    [[noreturn]] void fail(int err) { failAt(err, cur()); }
    [[noreturn]] void failAt(int err, const Token& t) {
        throw ScriptError::compile(err, t.line, t.column);
    }
    Pos pos() const { return {cur().line, cur().column}; }

    // Tok::End is the end of the text, Tok::End_ the word End. Else ends a statement just while a
    // single-line If is being read; elsewhere it needs a separator in front. Nothing is consumed.
    bool atStatementEnd() const {
        Tok k = cur().kind;
        // "End Sub" and the like may follow a statement on its line: "Sub f() x = 1 End Sub".
        return k == Tok::Newline || k == Tok::Colon || k == Tok::End || k == Tok::End_ ||
               (singleIf_ > 0 && k == Tok::Else);
    }
    // Checks without consuming. The separator stays for the caller, because a single-line If has
    // to see the line end that closes it.
    void endStatement() {
        if (!atStatementEnd()) fail(serr::ExpectedEndOfStatement);
    }
    void skipSeparators() {
        while (is(Tok::Newline) || is(Tok::Colon)) advance();
    }
    // A block must start on a new statement: after its header comes ":" or a line end.
    void startBlock() {
        // The end of the text is let through so that the caller reports what is really missing: a
        // lone "While x" fails with ExpectedWend and not with a complaint about the header.
        if (!is(Tok::Newline) && !is(Tok::Colon) && !is(Tok::End))
            fail(serr::ExpectedEndOfStatement);
    }

    // "Property" is a name wherever no Get, Let or Set follows it.
    bool isPropertyHeader() const {
        // One token of lookahead decides. "Property Get x" is a header, "Property = 1" assigns to
        // a variable of that name. Get is compared as text because it is not a keyword token,
        // unlike Let and Set.
        if (!is(Tok::Property)) return false;
        const Token& n = ahead(1);
        return n.kind == Tok::Let || n.kind == Tok::Set ||
               (n.kind == Tok::Ident && n.text.compare(u"get", Qt::CaseInsensitive) == 0);
    }
    bool isName() const { return is(Tok::Ident) || (is(Tok::Property) && !isPropertyHeader()); }

    QString identifier() {
        if (!isName()) fail(serr::ExpectedIdentifier);
        QString s = cur().text;
        advance();
        return s;
    }

    // ---- Blocks ----------------------------------------------------------------------

    struct Nest {
        Parser& p;
        // Holds one nesting level for as long as the object lives, so every return path gives it
        // back. 100 levels pass and the next one throws. In "((1))" the expression takes three:
        // the outer one and one for each pair of parentheses.
        explicit Nest(Parser& parser) : p(parser) {
            if (++p.nesting_ > kMaxNesting) p.fail(serr::OutOfStackSpace);
        }
        ~Nest() { --p.nesting_; }
    };

    // Sets the height of a node from its direct children, so it has to run after they are attached
    // and have their own depth. The pointers a and b may be null, but entries of args are
    // dereferenced as they are.
    ExprPtr checked(ExprPtr e) {
        int h = 0;
        if (e->a) h = std::max(h, e->a->depth);
        if (e->b) h = std::max(h, e->b->depth);
        for (const auto& x : e->args) h = std::max(h, x->depth);
        e->depth = h + 1;
        if (e->depth > kMaxTreeHeight) failAt(serr::OutOfStackSpace, toks_[p_]);
        return e;
    }

    // Statements until a word that ends a block (Else, Case, Loop, Next, Wend, End ...) or
    // the end of the text; the caller checks which one it is.
    Block block(Context ctx) {
        Nest nest(*this);
        Block out;
        for (;;) {
            skipSeparators();
            switch (cur().kind) {
                case Tok::End:
                case Tok::ElseIf:
                case Tok::Else:
                case Tok::Case:
                case Tok::Loop:
                case Tok::Next:
                case Tok::Wend:
                case Tok::End_:
                    return out;
                default:
                    break;
            }
            out.push_back(statement(ctx));
            // Most closing words need a separator before them: "x = 1 Loop" fails here, while "x =
            // 1 End Sub" passes because End counts as a statement end.
            endStatement();
        }
    }

    // Expects the cursor on the word where block() stopped. Loop and Next have errors of their
    // own, the others share one.
    [[noreturn]] void strayTerminator() {
        switch (cur().kind) {
            case Tok::Loop:
                fail(serr::LoopWithoutDo);
            case Tok::Next:
                fail(serr::UnexpectedNext);
            default:
                fail(serr::ExpectedStatement);
        }
    }

    // Reads "End" and the word after it, with a separate error for each. "End If" where a Select
    // is open gives the caller's err, placed at the If.
    void expectEnd(Tok what, int err) {
        if (!is(Tok::End_)) fail(serr::ExpectedEnd);
        advance();
        if (!accept(what)) fail(err);
    }

    // ---- Statements ------------------------------------------------------------------

    StmtPtr make(StmtKind k, Pos p) {
        auto s = std::make_unique<Stmt>();
        s->kind = k;
        s->pos = p;
        return s;
    }

    StmtPtr statement(Context ctx) {
        // Taken before any keyword is consumed, because the Dim and Const cases advance first and
        // then hand over p as the start of the statement.
        Pos p = pos();
        switch (cur().kind) {
            case Tok::Dim:
                advance();
                return varDeclaration(p, true, ctx);
            case Tok::Public:
            case Tok::Private:
                return visibilityStatement(ctx);
            case Tok::Const:
                advance();
                return constStatement(p, true);
            case Tok::ReDim:
                return redimStatement();
            case Tok::Erase:
                return eraseStatement();
            case Tok::If:
                return ifStatement(ctx);
            case Tok::Select:
                return selectStatement(ctx);
            case Tok::For:
                return forStatement(ctx);
            case Tok::Do:
                return doStatement(ctx);
            case Tok::While:
                return whileStatement(ctx);
            case Tok::With:
                return withStatement(ctx);
            case Tok::Exit:
                return exitStatement();
            case Tok::On:
                return onErrorStatement();
            case Tok::Option:
                // program() has already taken the Option statements at the top, so one that
                // arrives here comes too late or stands in a block.
                fail(serr::MustBeFirstStatement);
            case Tok::Property:
                if (!isPropertyHeader()) return simpleStatement();
                return procedure(ctx, p, true, false);
            case Tok::Sub:
            case Tok::Function:
                return procedure(ctx, p, true, false);
            case Tok::Class:
                return classStatement(ctx);
            case Tok::Set:
            case Tok::Let:
                return assignment();
            case Tok::Call:
                return callStatement();
            case Tok::Stop:
                // Stop has no effect in the tree beyond a Nop that carries its position.
                advance();
                return make(StmtKind::Nop, p);
            case Tok::Ident:
            case Tok::Me:
            case Tok::Dot:
                return simpleStatement();
            default:
                fail(serr::ExpectedStatement);
        }
    }

    StmtPtr optionStatement() {
        Pos p = pos();
        advance();
        if (!isWord(u"explicit")) fail(serr::ExpectedIdentifier);
        advance();
        return make(StmtKind::Option, p);
    }

    // Reads what follows Public or Private: a procedure, a constant or variables. Default is dealt
    // with first because it restricts the rest to a public procedure of a class.
    StmtPtr visibilityStatement(Context ctx) {
        Pos p = pos();
        bool isPublic = is(Tok::Public);
        advance();
        bool isDefault = false;
        if (isWord(u"default")) {
            if (!isPublic) fail(serr::DefaultNeedsPublic);
            if (ctx != Context::Class) fail(serr::MustBeInsideClass);
            isDefault = true;
            advance();
        }
        // Comes before the context checks below since procedure() refuses a nested procedure
        // itself.
        if (is(Tok::Sub) || is(Tok::Function) || isPropertyHeader())
            return procedure(ctx, p, isPublic, isDefault);
        if (isDefault) fail(serr::ExpectedProperty);
        if (ctx == Context::Procedure) fail(serr::ExpectedStatement);
        if (accept(Tok::Const)) {
            if (ctx == Context::Class) fail(serr::ExpectedStatement);
            return constStatement(p, isPublic);
        }
        return varDeclaration(p, isPublic, ctx);
    }

    // Expects the cursor past Dim, Public or Private. "a" is a plain variable, "a()" an array
    // without dims, and "a(2, 3)" an array with two. The bounds are kept as expressions; whether
    // they are constant is not checked here.
    StmtPtr varDeclaration(Pos p, bool isPublic, Context) {
        auto s = make(StmtKind::Dim, p);
        s->isPublic = isPublic;
        do {
            VarDecl v;
            v.pos = pos();
            v.name = identifier();
            if (accept(Tok::LParen)) {
                v.isArray = true;
                if (!accept(Tok::RParen)) {
                    do v.dims.push_back(expr());
                    while (accept(Tok::Comma));
                    expect(Tok::RParen, serr::ExpectedRParen);
                }
            }
            s->vars.push_back(std::move(v));
        } while (accept(Tok::Comma));
        return s;
    }

    StmtPtr constStatement(Pos p, bool isPublic) {
        auto s = make(StmtKind::Const, p);
        s->isPublic = isPublic;
        do {
            ConstDecl c;
            c.pos = pos();
            c.name = identifier();
            expect(Tok::Eq, serr::ExpectedEqual);
            // expr() stops at a comma, so "Const a = 1, b = 2" yields two declarations. The
            // expression is stored as it stands, without a check that it is constant.
            c.value = expr();
            s->consts.push_back(std::move(c));
        } while (accept(Tok::Comma));
        return s;
    }

    // Unlike Dim, this demands parentheses with at least one bound: "ReDim a()" asks expr() to
    // read ")" and fails with ExpectedExpression.
    StmtPtr redimStatement() {
        auto s = make(StmtKind::ReDim, pos());
        advance();
        if (isWord(u"preserve")) {
            s->preserve = true;
            advance();
        }
        do {
            VarDecl v;
            v.pos = pos();
            v.name = identifier();
            v.isArray = true;
            expect(Tok::LParen, serr::ExpectedLParen);
            do v.dims.push_back(expr());
            while (accept(Tok::Comma));
            expect(Tok::RParen, serr::ExpectedRParen);
            s->vars.push_back(std::move(v));
        } while (accept(Tok::Comma));
        return s;
    }

    // Takes bare names; vars is reused for them with no dims and isArray left alone.
    StmtPtr eraseStatement() {
        auto s = make(StmtKind::Erase, pos());
        advance();
        do {
            VarDecl v;
            v.pos = pos();
            v.name = identifier();
            s->vars.push_back(std::move(v));
        } while (accept(Tok::Comma));
        return s;
    }

    StmtPtr ifStatement(Context ctx) {
        auto s = make(StmtKind::If, pos());
        advance();
        IfArm first;
        first.pos = s->pos;
        first.cond = expr();
        expect(Tok::Then, serr::ExpectedThen);
        // What follows Then picks the form. A line end opens the block form, which needs End If.
        // Anything else, even a colon, starts the single-line form, so "If a Then : x = 1" ends
        // with its line.
        if (is(Tok::Newline) || is(Tok::End)) {
            // Block form.
            first.body = block(ctx);
            s->arms.push_back(std::move(first));
            for (;;) {
                if (is(Tok::ElseIf)) {
                    IfArm arm;
                    arm.pos = pos();
                    advance();
                    arm.cond = expr();
                    expect(Tok::Then, serr::ExpectedThen);
                    arm.body = block(ctx);
                    s->arms.push_back(std::move(arm));
                } else if (is(Tok::Else)) {
                    // An Else arm is the one whose cond is not set. It has to be the last: after
                    // its body only End If is accepted, so a second Else or an ElseIf fails with
                    // ExpectedEnd.
                    IfArm arm;
                    arm.pos = pos();
                    advance();
                    arm.body = block(ctx);
                    s->arms.push_back(std::move(arm));
                    expectEnd(Tok::If, serr::ExpectedIf);
                    return s;
                } else {
                    expectEnd(Tok::If, serr::ExpectedIf);
                    return s;
                }
            }
        }
        // Single-line form: statements up to the end of the line, "Else" starts the rest.
        ++singleIf_;
        // With singleIf_ raised, Else ends the statement before it; otherwise "If a Then x = 1
        // Else x = 2" would fail after the 1. It is a count because such Ifs nest: when the inner
        // one finishes, the outer one still needs it.
        first.body = singleLineStatements(ctx);
        s->arms.push_back(std::move(first));
        if (is(Tok::Else)) {
            IfArm arm;
            arm.pos = pos();
            advance();
            arm.body = singleLineStatements(ctx);
            s->arms.push_back(std::move(arm));
        }
        --singleIf_;
        // A single-line If may close with End If on the same line.
        if (is(Tok::End_) && ahead(1).kind == Tok::If) {
            // Both words are looked at before either is taken. In "Sub f() If a Then x = 1 End
            // Sub" the End belongs to the Sub and must stay for procedure().
            advance();
            advance();
        }
        return s;
    }

    // Reads one arm of a single-line If and leaves the line end, Else or End for ifStatement().
    // The arm may be empty, as the first one in "If a Then Else x = 2".
    Block singleLineStatements(Context ctx) {
        Block out;
        for (;;) {
            // Colons alone are skipped here. skipSeparators() would also pass the line end and
            // pull the next line into the arm.
            while (accept(Tok::Colon)) {
            }
            if (is(Tok::Newline) || is(Tok::End) || is(Tok::Else) || is(Tok::End_)) break;
            out.push_back(statement(ctx));
            endStatement();
            if (is(Tok::End_)) break;
        }
        return out;
    }

    StmtPtr selectStatement(Context ctx) {
        auto s = make(StmtKind::Select, pos());
        advance();
        expect(Tok::Case, serr::ExpectedCase);
        s->value = expr();
        startBlock();
        // The loop below tests for Case directly, so blank lines have to go first. Any other
        // statement before the first Case ends up at expectEnd() and fails.
        skipSeparators();
        while (is(Tok::Case)) {
            CaseArm arm;
            arm.pos = pos();
            advance();
            if (is(Tok::Else)) {
                advance();
                arm.isElse = true;
            } else {
                do arm.values.push_back(expr());
                while (accept(Tok::Comma));
            }
            // There is no startBlock() before this, so the body may follow the values on the same
            // line: "Case 1 x = 2". The block ends by itself at the next Case.
            arm.body = block(ctx);
            // Read before arm is moved into the list.
            bool wasElse = arm.isElse;
            s->cases.push_back(std::move(arm));
            // Case Else closes the list; a further Case then meets expectEnd() and fails.
            if (wasElse) break;
        }
        expectEnd(Tok::Select, serr::ExpectedSelect);
        return s;
    }

    StmtPtr forStatement(Context ctx) {
        Pos p = pos();
        advance();
        if (accept(Tok::Each)) {
            auto s = make(StmtKind::ForEach, p);
            if (!isName()) fail(serr::InvalidForVariable);
            // The node takes its position from the current token, so it is made before
            // identifier() moves on. The variable is a bare name: a member or an array element
            // does not fit here.
            s->target = makeExpr(ExprKind::Name, cur());
            s->target->name = identifier();
            expect(Tok::In, serr::ExpectedIn);
            s->value = expr();
            startBlock();
            s->body = block(ctx);
            s->endPos = pos();
            expect(Tok::Next, serr::ExpectedNext);
            // The name after Next is optional and is passed over without being compared with the
            // loop variable.
            if (is(Tok::Ident)) advance();
            return s;
        }
        auto s = make(StmtKind::For, p);
        if (!isName()) fail(serr::InvalidForVariable);
        s->target = makeExpr(ExprKind::Name, cur());
        s->target->name = identifier();
        expect(Tok::Eq, serr::ExpectedEqual);
        s->from = expr();
        expect(Tok::To, serr::ExpectedTo);
        s->to = expr();
        // An identifier cannot continue an expression, so in "For i = 1 To n Step 2" expr() stops
        // after n and Step is found here. Without it, step is left unset.
        if (isWord(u"step")) {
            advance();
            s->step = expr();
        }
        startBlock();
        s->body = block(ctx);
        // The position of Next is kept apart from the position of the For.
        s->endPos = pos();
        expect(Tok::Next, serr::ExpectedNext);
        if (is(Tok::Ident)) advance();
        return s;
    }

    // The condition may stand after Do or after Loop, but not at both: "Do While a ... Loop Until
    // b" fails at Until because loop is already set. With neither, loop stays None and value is
    // not set.
    StmtPtr doStatement(Context ctx) {
        auto s = make(StmtKind::Do, pos());
        advance();
        if (is(Tok::While) || is(Tok::Until)) {
            s->loop = is(Tok::While) ? LoopKind::PreWhile : LoopKind::PreUntil;
            advance();
            s->value = expr();
        }
        startBlock();
        s->body = block(ctx);
        s->endPos = pos();
        expect(Tok::Loop, serr::ExpectedLoop);
        if (is(Tok::While) || is(Tok::Until)) {
            if (s->loop != LoopKind::None) fail(serr::ExpectedEndOfStatement);
            s->loop = is(Tok::While) ? LoopKind::PostWhile : LoopKind::PostUntil;
            advance();
            s->value = expr();
        }
        return s;
    }

    // While ... Wend becomes a Do with its condition in front, so the tree has one kind of node
    // for both loops and only the closing word differs.
    StmtPtr whileStatement(Context ctx) {
        auto s = make(StmtKind::Do, pos());
        advance();
        s->loop = LoopKind::PreWhile;
        s->value = expr();
        startBlock();
        s->body = block(ctx);
        s->endPos = pos();
        expect(Tok::Wend, serr::ExpectedWend);
        return s;
    }

    StmtPtr withStatement(Context ctx) {
        auto s = make(StmtKind::With, pos());
        advance();
        s->value = expr();
        startBlock();
        // Inside the body a leading dot refers to value: primary() turns ".x" into a member of a
        // WithObject node, and statement() lets a statement start with the dot.
        s->body = block(ctx);
        expectEnd(Tok::With, serr::ExpectedWith);
        return s;
    }

    // Records which construct to leave. Whether such a loop or procedure really surrounds the
    // statement is not checked here.
    StmtPtr exitStatement() {
        auto s = make(StmtKind::Exit, pos());
        advance();
        switch (cur().kind) {
            case Tok::Sub:
                s->exit = ExitKind::Sub;
                break;
            case Tok::Function:
                s->exit = ExitKind::Function;
                break;
            case Tok::Property:
                s->exit = ExitKind::Property;
                break;
            case Tok::For:
                s->exit = ExitKind::For;
                break;
            case Tok::Do:
                s->exit = ExitKind::Do;
                break;
            default:
                fail(serr::InvalidExit);
        }
        advance();
        return s;
    }

    // Two forms exist: "On Error Resume Next" sets resumeNext, and "On Error GoTo 0" leaves it as
    // it was made. Any other target of GoTo is a syntax error.
    StmtPtr onErrorStatement() {
        auto s = make(StmtKind::OnError, pos());
        advance();
        if (!isWord(u"error")) fail(serr::SyntaxError);
        advance();
        if (isWord(u"resume")) {
            advance();
            expect(Tok::Next, serr::SyntaxError);
            s->resumeNext = true;
        } else if (accept(Tok::GoTo)) {
            // The type is tested first, so integerValue() is read just from a value that is an
            // Integer.
            if (!is(Tok::Number) || cur().value.type() != automation::VarType::Integer ||
                cur().value.integerValue() != 0)
                fail(serr::SyntaxError);
            advance();
        } else {
            fail(serr::SyntaxError);
        }
        return s;
    }

    // Reads a procedure from its Sub, Function or Property word to the matching End. The body is
    // read with Context::Procedure, which blocks inside it pass on, so a procedure within a
    // procedure is refused at any depth.
    StmtPtr procedure(Context ctx, Pos p, bool isPublic, bool isDefault) {
        if (ctx == Context::Procedure) fail(serr::ExpectedStatement);
        auto d = std::make_unique<ProcDecl>();
        d->pos = p;
        d->isPublic = isPublic;
        d->isDefault = isDefault;
        // Remembered before the word is consumed, because the closing word has to be the same:
        // "Function f" closed by "End Sub" fails with ExpectedFunction.
        Tok endWord = cur().kind;
        int endErr = serr::ExpectedSub;
        if (accept(Tok::Sub)) {
            d->kind = ProcKind::Sub;
        } else if (accept(Tok::Function)) {
            d->kind = ProcKind::Function;
            endErr = serr::ExpectedFunction;
        } else {
            advance();  // Property
            endErr = serr::ExpectedProperty;
            if (ctx != Context::Class) fail(serr::MustBeInsideClass);
            if (isWord(u"get"))
                d->kind = ProcKind::PropertyGet;
            else if (is(Tok::Let))
                d->kind = ProcKind::PropertyLet;
            else if (is(Tok::Set))
                d->kind = ProcKind::PropertySet;
            else
                fail(serr::ExpectedLetSetGet);
            advance();
        }
        if (isDefault && d->kind != ProcKind::PropertyGet && d->kind != ProcKind::Function &&
            d->kind != ProcKind::Sub)
            fail(serr::DefaultOnlyOnGet);
        // From here the declaration points at the procedure's name, while the statement made at
        // the end keeps p, where the whole statement began.
        d->pos = pos();
        d->name = identifier();
        if (accept(Tok::LParen)) {
            if (!accept(Tok::RParen)) {
                do {
                    Param prm;
                    // ByRef is the default, so writing it changes nothing: the word is skipped and
                    // byVal stays as it was made.
                    if (accept(Tok::ByVal))
                        prm.byVal = true;
                    else
                        accept(Tok::ByRef);
                    prm.name = identifier();
                    if (accept(Tok::LParen)) {
                        // Parentheses after a parameter mark an array and must be empty; bounds
                        // are not accepted.
                        expect(Tok::RParen, serr::ExpectedRParen);
                        prm.isArray = true;
                    }
                    d->params.push_back(std::move(prm));
                } while (accept(Tok::Comma));
                expect(Tok::RParen, serr::ExpectedRParen);
            }
        }
        // The value being assigned arrives as a parameter, so a Let or Set needs at least one.
        if ((d->kind == ProcKind::PropertyLet || d->kind == ProcKind::PropertySet) &&
            d->params.empty())
            fail(serr::PropertyLetSetArgs);
        // The body may start on the header's line: "Sub f() x = 1 End Sub".
        d->body = block(Context::Procedure);
        if (!is(Tok::End_)) fail(serr::ExpectedEnd);
        advance();
        if (!accept(endWord)) fail(endErr);
        auto s = make(StmtKind::Proc, p);
        s->isPublic = isPublic;
        s->proc = std::move(d);
        return s;
    }

    // Reads the members in its own loop instead of block(), since a class body holds declarations
    // and procedures but no executable statements. A class may stand only at the top level.
    StmtPtr classStatement(Context ctx) {
        auto s = make(StmtKind::Class, pos());
        if (ctx != Context::TopLevel) fail(serr::ExpectedStatement);
        advance();
        auto c = std::make_unique<ClassDecl>();
        c->pos = pos();
        c->name = identifier();
        startBlock();
        for (;;) {
            skipSeparators();
            Pos p = pos();
            if (is(Tok::End_)) break;
            if (is(Tok::Dim)) {
                advance();
                // Dim in a class declares a public field, the same as Public.
                c->members.push_back(varDeclaration(p, true, Context::Class));
            } else if (is(Tok::Public) || is(Tok::Private)) {
                c->members.push_back(visibilityStatement(Context::Class));
            } else if (is(Tok::Sub) || is(Tok::Function) || isPropertyHeader()) {
                c->members.push_back(procedure(Context::Class, p, true, false));
            } else if (is(Tok::End)) {
                // Told apart from a wrong statement so that an unclosed class reports the missing
                // End.
                fail(serr::ExpectedEnd);
            } else {
                fail(serr::ExpectedStatement);
            }
            endStatement();
        }
        advance();
        if (!accept(Tok::Class)) fail(serr::ExpectedClass);
        s->cls = std::move(c);
        return s;
    }

    StmtPtr assignment() {
        auto s = make(StmtKind::Assign, pos());
        s->isSet = is(Tok::Set);
        advance();
        // postfix() stops before "=". expr() would take "a = 1" whole as a comparison and leave no
        // sign for the assignment.
        s->target = postfix();
        checkAssignable(*s->target);
        expect(Tok::Eq, serr::ExpectedEqual);
        s->value = expr();
        return s;
    }

    // Call is allowed because "a(1) = 2" has the form of a call here; whether a is an array or a
    // property is not known to the parser. Me, literals and parenthesised targets are refused.
    void checkAssignable(const Expr& e) {
        if (e.kind != ExprKind::Name && e.kind != ExprKind::Member && e.kind != ExprKind::Call)
            failAt(serr::ExpectedIdentifier, toks_[p_]);
    }

    StmtPtr callStatement() {
        auto s = make(StmtKind::Call, pos());
        advance();
        ExprPtr target = postfix();
        // The outermost call is split into callee and arguments, so "Call f(a, b)" gives the
        // target f with two. In "Call f(a)" the parentheses belong to the call, and a is not
        // wrapped in a Paren as in simpleStatement().
        if (target->kind == ExprKind::Call) {
            s->target = std::move(target->a);
            s->args = std::move(target->args);
        } else if (target->kind == ExprKind::Name || target->kind == ExprKind::Member) {
            s->target = std::move(target);
        } else {
            fail(serr::ExpectedIdentifier);
        }
        return s;
    }

    // An assignment without Let, or a call statement. The callee is read as far as a
    // postfix expression goes; when more follows that is not "=", the last parenthesised
    // group was the start of the first argument, and the arguments are read again from it.
    StmtPtr simpleStatement() {
        Pos p = pos();
        ExprPtr target = postfix();
        // postfix() takes no operators, so an "=" that follows the target is an assignment and not
        // a comparison.
        if (is(Tok::Eq)) {
            auto s = make(StmtKind::Assign, p);
            checkAssignable(*target);
            advance();
            s->target = std::move(target);
            s->value = expr();
            return s;
        }
        auto s = make(StmtKind::Call, p);
        if (atStatementEnd()) {
            if (target->kind == ExprKind::Call) {
                // "f (a, b)" as a whole statement is refused, with the error at the opening
                // parenthesis. "f ()" is accepted and calls f without arguments.
                if (target->args.size() > 1)
                    failAt(serr::CannotUseParens, toks_[target->parenToken]);
                s->target = std::move(target->a);
                if (target->args.size() == 1 && target->args[0]->kind != ExprKind::Missing) {
                    // "f (a)": the parentheses belong to the argument, which goes by value.
                    auto paren = std::make_unique<Expr>();
                    paren->kind = ExprKind::Paren;
                    paren->pos = target->args[0]->pos;
                    paren->a = std::move(target->args[0]);
                    s->args.push_back(std::move(paren));
                }
            } else {
                s->target = std::move(target);
            }
            return s;
        }
        // For "f (a) + 1, b" postfix() has read f(a) and stopped at the plus. The cursor goes back
        // to the parenthesis, the arguments read so far are dropped, and the loop below reads "(a)
        // + 1" and "b".
        if (target->kind == ExprKind::Call && target->parenToken >= 0) {
            p_ = static_cast<size_t>(target->parenToken);
            s->target = std::move(target->a);
        } else {
            s->target = std::move(target);
        }
        // What is left must be something callable by name. "f(1)(2), 3" still has the call f(1) as
        // its target after the last group is taken off, and fails.
        if (s->target->kind != ExprKind::Name && s->target->kind != ExprKind::Member)
            fail(serr::ExpectedEndOfStatement);
        // Omitted arguments keep their place: "f , b" gives Missing and b, "f a, , b" has Missing
        // in the middle, and "f a," ends with one.
        for (;;) {
            if (is(Tok::Comma)) {
                s->args.push_back(missing());
            } else {
                s->args.push_back(expr());
                if (atStatementEnd()) break;
            }
            expect(Tok::Comma, serr::ExpectedEndOfStatement);
            if (atStatementEnd()) {
                s->args.push_back(missing());
                break;
            }
        }
        return s;
    }

    // An omitted argument is a node and not a null pointer, because checked() reads the depth of
    // each argument. It carries the position where the argument would have stood.
    ExprPtr missing() {
        auto e = makeExpr(ExprKind::Missing, cur());
        return e;
    }

    // ---- Expressions -----------------------------------------------------------------

    ExprPtr binary(Op op, ExprPtr a, ExprPtr b, const Token& t) {
        // The node is placed at the operator, not at the start of the left operand, so errors
        // about the operation point there.
        auto e = makeExpr(ExprKind::Binary, t);
        e->op = op;
        e->a = std::move(a);
        e->b = std::move(b);
        return checked(std::move(e));
    }

    // The entry for a full expression: conditions, arguments and the inside of parentheses come
    // through here. Thus each pair of parentheses costs one nesting level, while the descent
    // through the operator levels costs none.
    ExprPtr expr() {
        Nest nest(*this);
        return impExpr();
    }

    // The binary operators from the loosest to the tightest; the operands of each level are
    // expressions of the next. Not sits between And and the comparisons, unary minus after *.
    struct OperatorLevel {
        std::vector<std::pair<Tok, Op>> operators;
    };
    // These two are indices into operatorLevels(): And is entry 4 and the comparisons are entry 5,
    // counted from 0. Adding or moving a level above them means changing them too.
    static constexpr int kAndLevel = 4;
    static constexpr int kCompareLevel = 5;
    static const std::vector<OperatorLevel>& operatorLevels() {
        static const std::vector<OperatorLevel> levels = {
            {{{Tok::Imp, Op::Imp}}},
            {{{Tok::Eqv, Op::Eqv}}},
            {{{Tok::Xor, Op::Xor}}},
            {{{Tok::Or, Op::Or}}},
            {{{Tok::And, Op::And}}},
            {{{Tok::Eq, Op::Eq},
              {Tok::Ne, Op::Ne},
              {Tok::Lt, Op::Lt},
              {Tok::Le, Op::Le},
              {Tok::Gt, Op::Gt},
              {Tok::Ge, Op::Ge},
              {Tok::Is, Op::Is}}},
            {{{Tok::Amp, Op::Concat}}},
            {{{Tok::Plus, Op::Add}, {Tok::Minus, Op::Sub}}},
            {{{Tok::Mod, Op::Mod}}},
            {{{Tok::Backslash, Op::IntDiv}}},
            {{{Tok::Star, Op::Mul}, {Tok::Slash, Op::Div}}},
        };
        return levels;
    }
    ExprPtr impExpr() { return binaryLevel(0); }
    // Reads one operand, then folds operators of this level as they come, so equal ones group to
    // the left: "a - b - c" is (a - b) - c. In "1 + 2 * 3" the right operand of the plus comes
    // from a tighter level, which has already joined 2 * 3.
    ExprPtr binaryLevel(int level) {
        const auto& levels = operatorLevels();
        auto operand = [&] {
            // The operands of And go through notExpr(), which re-enters at the comparisons. So
            // "Not a = b" is Not (a = b), while "Not a And b" is (Not a) And b.
            if (level == kAndLevel) return notExpr();
            if (level + 1 == int(levels.size())) return unaryExpr();
            return binaryLevel(level + 1);
        };
        ExprPtr l = operand();
        for (;;) {
            const auto& ops = levels[level].operators;
            auto match = std::find_if(ops.begin(), ops.end(),
                                      [&](const auto& o) { return o.first == cur().kind; });
            if (match == ops.end()) return l;
            Token t = cur();
            advance();
            l = binary(match->second, std::move(l), operand(), t);
        }
    }
    ExprPtr notExpr() {
        if (is(Tok::Not)) {
            // This method calls itself without passing through expr(), so it has to count its own
            // level; a long run of Not would otherwise recurse without limit.
            Nest nest(*this);
            auto e = makeExpr(ExprKind::Unary, cur());
            advance();
            e->op = Op::Not;
            e->a = notExpr();
            return checked(std::move(e));
        }
        return binaryLevel(kCompareLevel);
    }
    // Unary minus binds more tightly than "^": -2 ^ 2 is (-2) ^ 2, and 2 ^ -1 has a signed
    // exponent.
    ExprPtr unaryExpr() {
        // Not may also follow a tighter operator, and then takes everything down to the
        // comparisons: "1 + Not a = b" is 1 + (Not (a = b)).
        if (is(Tok::Not)) return notExpr();
        return powExpr();
    }
    // A sign and what `operand` reads after it; "+" leaves the operand as it is.
    ExprPtr signedOperand(ExprPtr (Parser::*operand)()) {
        // Signs can follow one another, as in "- - 2", and each one recurses through operand, so
        // each takes a nesting level.
        Nest nest(*this);
        Token t = cur();
        advance();
        ExprPtr value = (this->*operand)();
        if (t.kind == Tok::Plus) return value;
        auto e = makeExpr(ExprKind::Unary, t);
        e->op = Op::Neg;
        e->a = std::move(value);
        return checked(std::move(e));
    }
    // Powers group to the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2, which is 64 and not 512.
    ExprPtr powExpr() {
        ExprPtr l = powOperand();
        while (is(Tok::Caret)) {
            Token t = cur();
            advance();
            l = binary(Op::Pow, std::move(l), powOperand(), t);
        }
        return l;
    }
    // An operand of "^", with its own sign.
    ExprPtr powOperand() {
        if (is(Tok::Minus) || is(Tok::Plus)) return signedOperand(&Parser::powOperand);
        return postfix();
    }

    // Builds the chain from the inside out: "a.b(1).c" is the member c of a call on the member b
    // of a.
    ExprPtr postfix() {
        ExprPtr e = primary();
        for (;;) {
            // A space before the dot ends the chain. Inside With, "f .x" is then a call of f whose
            // argument is the member x of the With object, while "f.x" is a member of f.
            if (is(Tok::Dot) && !cur().spaceBefore && canHaveMembers(*e)) {
                advance();
                // After a dot a keyword is an ordinary name, so "a.Next" is accepted as long as
                // the token has text.
                if (cur().text.isEmpty() || (cur().kind != Tok::Ident && !isKeyword(cur().kind)))
                    fail(serr::ExpectedIdentifier);
                auto m = makeExpr(ExprKind::Member, cur());
                m->name = cur().text;
                m->a = std::move(e);
                advance();
                e = checked(std::move(m));
            } else if (is(Tok::LParen) && canHaveMembers(*e)) {
                auto c = makeExpr(ExprKind::Call, cur());
                // The index of the opening parenthesis, to which simpleStatement() returns when
                // the group proves to be the start of an argument.
                c->parenToken = static_cast<int>(p_);
                advance();
                c->a = std::move(e);
                c->args = argumentList();
                e = checked(std::move(c));
            } else {
                return e;
            }
        }
    }

    // A literal or a New takes no dot or parenthesis directly. In parentheses it does, since "(New
    // C).x" is a member of a Paren.
    static bool canHaveMembers(const Expr& e) {
        switch (e.kind) {
            case ExprKind::Name:
            case ExprKind::Me:
            case ExprKind::Member:
            case ExprKind::Call:
            case ExprKind::Paren:
                return true;
            default:
                return false;
        }
    }

    // Starts after the opening parenthesis and consumes the closing one. "()" gives no arguments,
    // "(,)" two Missing ones, and "(a,)" gives a and a Missing.
    std::vector<ExprPtr> argumentList() {
        std::vector<ExprPtr> args;
        if (accept(Tok::RParen)) return args;
        for (;;) {
            if (is(Tok::Comma) || is(Tok::RParen))
                args.push_back(missing());
            else
                args.push_back(expr());
            if (accept(Tok::Comma)) continue;
            expect(Tok::RParen, serr::ExpectedRParen);
            return args;
        }
    }

    ExprPtr primary() {
        // The reference stays valid across advance(), which moves the cursor and does not touch
        // the list.
        const Token& t = cur();
        switch (t.kind) {
            case Tok::Number: {
                auto e = makeExpr(ExprKind::Literal, t);
                e->value = t.value;
                advance();
                return e;
            }
            case Tok::String: {
                auto e = makeExpr(ExprKind::Literal, t);
                e->value = Variant(t.text);
                advance();
                return e;
            }
            case Tok::Date: {
                auto e = makeExpr(ExprKind::Literal, t);
                e->value = dateLiteral(t);
                advance();
                return e;
            }
            case Tok::True:
            case Tok::False: {
                auto e = makeExpr(ExprKind::Literal, t);
                e->value = Variant(t.kind == Tok::True);
                advance();
                return e;
            }
            case Tok::Empty: {
                auto e = makeExpr(ExprKind::Literal, t);
                advance();
                return e;
            }
            case Tok::Null: {
                auto e = makeExpr(ExprKind::Literal, t);
                e->value = Variant::null();
                advance();
                return e;
            }
            case Tok::Nothing: {
                auto e = makeExpr(ExprKind::Literal, t);
                e->value = Variant::nothing();
                advance();
                return e;
            }
            // No property header can begin inside an expression, so Property is taken as a name
            // here without lookahead.
            case Tok::Property:
            case Tok::Ident: {
                auto e = makeExpr(ExprKind::Name, t);
                e->name = t.text;
                advance();
                return e;
            }
            case Tok::Me: {
                auto e = makeExpr(ExprKind::Me, t);
                advance();
                return e;
            }
            // The object is made explicit as a WithObject node, giving ".x" the same Member form
            // as "a.x". postfix() then goes on from it, so ".x.y(1)" works too.
            case Tok::Dot: {
                // ".name" inside With.
                auto w = makeExpr(ExprKind::WithObject, t);
                advance();
                if (cur().text.isEmpty() || (cur().kind != Tok::Ident && !isKeyword(cur().kind)))
                    fail(serr::ExpectedIdentifier);
                auto m = makeExpr(ExprKind::Member, cur());
                m->name = cur().text;
                m->a = std::move(w);
                advance();
                return m;
            }
            // The parentheses stay in the tree as a node, which keeps "(a)" distinct from "a" when
            // it is passed as an argument.
            case Tok::LParen: {
                auto e = makeExpr(ExprKind::Paren, t);
                advance();
                e->a = expr();
                expect(Tok::RParen, serr::ExpectedRParen);
                return checked(std::move(e));
            }
            case Tok::New: {
                auto e = makeExpr(ExprKind::New, t);
                advance();
                e->name = identifier();
                return e;
            }
            default:
                fail(serr::ExpectedExpression);
        }
    }

    // Date literals are read in the user's order first, then as month/day/year.
    Variant dateLiteral(const Token& t) {
        auto d = automation::parseDate(t.text);
        // Tried only when the first reading gives nothing, so a date that fits both orders keeps
        // the user's.
        if (!d) d = automation::parseDate(t.text, automation::Locale::enUS());
        if (!d) failAt(serr::SyntaxError, t);
        return Variant::date(*d);
    }

    // Not changed after construction; the references from cur() and the indices in parenToken
    // depend on that.
    std::vector<Token> toks_;
    size_t p_ = 0;
    // How many single-line Ifs are being read; above 0, Else ends a statement.
    int singleIf_ = 0;
    // How many Nest objects are alive.
    int nesting_ = 0;
    Block body_;  // Option statements, kept at the front of the program
};

}  // namespace

// A new Parser for each text, so nothing carries over between calls. A text that does not parse
// leaves as a ScriptError.
ast::Chunk parseProgram(QStringView source) {
    return Parser(source).program();
}

// Here "x = 1" is a comparison, whereas parseProgram() reads the same text as an assignment.
ast::ExprPtr parseExpression(QStringView source) {
    return Parser(source).expressionOnly();
}

}  // namespace script
