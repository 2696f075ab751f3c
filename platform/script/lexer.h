// Lexer: script text to tokens. Keywords are recognised without regard to letter case, "_" at
// the end of a line continues it, "'" and Rem start comments, ":" separates statements.
#pragma once

#include <QString>
#include <vector>

#include "automation/variant.h"

namespace script {

enum class Tok : uint8_t {
    End,
    Newline,
    Colon,
    Ident,
    Number,  // value holds an Integer, Long or Double
    String,
    Date,  // text holds what stood between the "#" signs
    LParen,
    RParen,
    Comma,
    Dot,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Plus,
    Minus,
    Star,
    Slash,
    Backslash,
    Caret,
    Amp,
    // Reserved words
    And,
    ByRef,
    ByVal,
    Call,
    Case,
    Class,
    Const,
    Dim,
    Do,
    Each,
    Else,
    ElseIf,
    Empty,
    End_,
    Eqv,
    Erase,
    Exit,
    False,
    For,
    Function,
    GoTo,
    If,
    Imp,
    In,
    Is,
    Let,
    Loop,
    Me,
    Mod,
    New,
    Next,
    Not,
    Nothing,
    Null,
    On,
    Option,
    Or,
    Private,
    Property,
    Public,
    ReDim,
    Select,
    Set,
    Stop,
    Sub,
    Then,
    To,
    True,
    Until,
    Wend,
    While,
    With,
    Xor,
};

struct Token {
    Tok kind = Tok::End;
    bool spaceBefore = false;  // white space (or a line start) right before the token
    int line = 1;
    int column = 1;
    QString text;               // identifier as written, string value, date text, keyword
    automation::Variant value;  // numbers
};

// The whole text as tokens, ending with Tok::End. Errors (unterminated string, invalid
// character or number) are thrown as ScriptError with the position.
std::vector<Token> tokenize(QStringView source);

// Whether a token is a reserved word (usable only as a member name after ".").
bool isKeyword(Tok t);

}  // namespace script
