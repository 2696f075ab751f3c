// The lexer: one pass over the text, positions counted in UTF-16 units from 1.
#include "lexer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "script_error.h"

namespace script {

using automation::Variant;

namespace {

// The spellings must be in lower case, because keywordOf lowers the script's word before comparing
// and would never match an entry with a capital.
struct Keyword {
    std::u16string_view lowered;
    Tok kind;
};

// In order, for a binary search; every keyword is plain ASCII.
constexpr Keyword kKeywords[] = {
    {u"and", Tok::And},
    {u"byref", Tok::ByRef},
    {u"byval", Tok::ByVal},
    {u"call", Tok::Call},
    {u"case", Tok::Case},
    {u"class", Tok::Class},
    {u"const", Tok::Const},
    {u"dim", Tok::Dim},
    {u"do", Tok::Do},
    {u"each", Tok::Each},
    {u"else", Tok::Else},
    {u"elseif", Tok::ElseIf},
    {u"empty", Tok::Empty},
    {u"end", Tok::End_},
    {u"eqv", Tok::Eqv},
    {u"erase", Tok::Erase},
    {u"exit", Tok::Exit},
    {u"false", Tok::False},
    {u"for", Tok::For},
    {u"function", Tok::Function},
    {u"goto", Tok::GoTo},
    {u"if", Tok::If},
    {u"imp", Tok::Imp},
    {u"in", Tok::In},
    {u"is", Tok::Is},
    {u"let", Tok::Let},
    {u"loop", Tok::Loop},
    {u"me", Tok::Me},
    {u"mod", Tok::Mod},
    {u"new", Tok::New},
    {u"next", Tok::Next},
    {u"not", Tok::Not},
    {u"nothing", Tok::Nothing},
    {u"null", Tok::Null},
    {u"on", Tok::On},
    {u"option", Tok::Option},
    {u"or", Tok::Or},
    {u"private", Tok::Private},
    {u"property", Tok::Property},
    {u"public", Tok::Public},
    {u"redim", Tok::ReDim},
    {u"select", Tok::Select},
    {u"set", Tok::Set},
    {u"stop", Tok::Stop},
    {u"sub", Tok::Sub},
    {u"then", Tok::Then},
    {u"to", Tok::To},
    {u"true", Tok::True},
    {u"until", Tok::Until},
    {u"wend", Tok::Wend},
    {u"while", Tok::While},
    {u"with", Tok::With},
    {u"xor", Tok::Xor},
};
// The build stops when an entry is put out of order; without this check the binary search in
// keywordOf would silently miss some keywords.
static_assert(std::is_sorted(std::begin(kKeywords), std::end(kKeywords),
                             [](const Keyword& a, const Keyword& b) {
                                 return a.lowered < b.lowered;
                             }));
// Worked out at compile time so that it can size the buffer in keywordOf; a longer keyword added
// to the table enlarges both. At present it is 8, from "function" and "property".
constexpr size_t kLongestKeyword = [] {
    size_t longest = 0;
    for (const Keyword& k : kKeywords) longest = std::max(longest, k.lowered.size());
    return longest;
}();

// The keyword a word spells in any letter case, or Tok::Ident. A word with a letter beyond
// ASCII is no keyword: no such letter lowers to a letter of one.
Tok keywordOf(QStringView word) {
    // This test has to come before the loop, since the buffer has room for the longest keyword and
    // no more.
    if (word.size() > qsizetype(kLongestKeyword)) return Tok::Ident;
    char16_t buffer[kLongestKeyword];
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (c >= 0x80) return Tok::Ident;
        // Capitals lie 32 below their small letters in ASCII: "A" is 65 and "a" is 97.
        buffer[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    const std::u16string_view lowered(buffer, size_t(word.size()));
    const Keyword* it =
        std::lower_bound(std::begin(kKeywords), std::end(kKeywords), lowered,
                         [](const Keyword& k, std::u16string_view w) { return k.lowered < w; });
    // lower_bound gives the first entry not less than the word, which need not be the word itself:
    // "dog" lands on "each" and is therefore an identifier.
    return it != std::end(kKeywords) && it->lowered == lowered ? it->kind : Tok::Ident;
}

// The ASCII ranges are a quick way past the Unicode lookup; isLetter admits the letters of other
// scripts. A digit or "_" cannot begin a name, only continue it.
bool isIdentStart(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c.isLetter();
}
bool isIdentPart(QChar c) {
    return isIdentStart(c) || (c >= u'0' && c <= u'9') || c == u'_';
}
// Only the ASCII digits count, so digits of other scripts do not start a number.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
// Includes the no-break space and the ideographic space. Line breaks are left out because they
// become tokens of their own.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == QChar(0xA0) || c == QChar(0x3000) || c == u'\f' ||
           c == u'\v';
}

// Integer literals are Integer when they fit 16 bits, Long when they fit 32, else Double.
Variant integerLiteral(double v) {
    // No lower bound is needed, as a sign is a token of its own and v is never negative. So 32767
    // is an Integer and 32768 a Long, also when the script writes -32768.
    if (v <= 32767) return Variant(static_cast<int16_t>(v));
    if (v <= 2147483647.0) return Variant(static_cast<int32_t>(v));
    return Variant(v);
}

// Each token routine is entered with pos_ on the token's first unit and leaves it just past the
// last one. Errors leave by exception, so no routine has to restore the position after a failure.
class Lexer {
public:
    explicit Lexer(QStringView s) : src_(s) {}

    std::vector<Token> run() {
        std::vector<Token> out;
        // The start of the text counts as white space, so a first token has spaceBefore set, as
        // has the first one on each later line.
        bool space = true;
        while (pos_ < src_.size()) {
            QChar c = src_[pos_];
            if (isBlank(c)) {
                ++pos_;
                space = true;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                newline(out);
                space = true;
                continue;
            }
            if (c == u'\'') {
                skipComment();
                continue;
            }
            // A "_" that does not end its line falls through to lexToken, which refuses it, since
            // no name begins with "_".
            if (c == u'_' && continuationAhead()) {
                space = true;
                continue;
            }
            // The position is taken before lexToken moves pos_, so it is that of the token's first
            // unit. Clearing space here makes the next token count as attached unless a blank or
            // line break comes between.
            Token t;
            t.line = line_;
            t.column = static_cast<int>(pos_ - lineStart_) + 1;
            t.spaceBefore = space;
            space = false;
            lexToken(t, out);
            if (t.kind == Tok::End) continue;  // a comment (Rem) was skipped
            out.push_back(std::move(t));
        }
        Token end;
        end.kind = Tok::End;
        end.line = line_;
        end.column = static_cast<int>(pos_ - lineStart_) + 1;
        out.push_back(end);
        return out;
    }

private:
    // Uses the current line_, which is still the token's own line, because no token runs across a
    // line break. The column is passed in, as pos_ may already be further on.
    [[noreturn]] void fail(int number, int column) {
        throw ScriptError::compile(number, line_, column);
    }

    int column() const { return static_cast<int>(pos_ - lineStart_) + 1; }

    // The token gets the position of the break itself, so it is filled in before line_ and
    // lineStart_ move to the next line.
    void newline(std::vector<Token>& out) {
        Token t;
        t.kind = Tok::Newline;
        t.line = line_;
        t.column = column();
        // A carriage return with a line feed is one break; taken singly they would give two
        // Newline tokens and count the line twice.
        if (src_[pos_] == u'\r' && pos_ + 1 < src_.size() && src_[pos_ + 1] == u'\n') ++pos_;
        ++pos_;
        ++line_;
        lineStart_ = pos_;
        out.push_back(t);
    }

    // Stops in front of the line break, so run() still sees it and the statement before the
    // comment is ended by a Newline.
    void skipComment() {
        while (pos_ < src_.size() && src_[pos_] != u'\r' && src_[pos_] != u'\n') ++pos_;
    }

    // "_" followed by blanks and the end of the line joins the next line to this one.
    bool continuationAhead() {
        // Works on a copy of the position, so that a refusal leaves pos_ on the "_".
        qsizetype p = pos_ + 1;
        while (p < src_.size() && isBlank(src_[p])) ++p;
        // Anything but blanks before the line break, even a comment, means that this is no
        // continuation.
        if (p < src_.size() && src_[p] != u'\r' && src_[p] != u'\n') return false;
        if (p < src_.size()) {
            if (src_[p] == u'\r' && p + 1 < src_.size() && src_[p + 1] == u'\n') ++p;
            ++p;
            // The line is counted although no Newline is produced: the statement goes on, while
            // later tokens keep their true line and column.
            ++line_;
            lineStart_ = p;
        }
        pos_ = p;
        return true;
    }

    // The single-character cases leave pos_ on their last unit for the step after the switch; a
    // two-character operator moves over its first unit itself. Routines for longer tokens advance
    // pos_ on their own and return directly.
    void lexToken(Token& t, std::vector<Token>& out) {
        QChar c = src_[pos_];
        if (isIdentStart(c)) return identifier(t, out);
        // A "." before a digit starts a number unless it is attached to an operand. "x = .5" gives
        // the number .5, whereas in "1.2.3" the number 1.2 is followed by a Dot and the number 3.
        if (isDigit(c) || (c == u'.' && pos_ + 1 < src_.size() && isDigit(src_[pos_ + 1]) &&
                           (t.spaceBefore || out.empty() || !endsOperand(out.back().kind))))
            return number(t);
        switch (c.unicode()) {
            case u'"':
                return string(t);
            case u'#':
                return date(t);
            case u'[':
                return bracketed(t);
            case u'&':
                return ampersand(t);
            case u'(':
                t.kind = Tok::LParen;
                break;
            case u')':
                t.kind = Tok::RParen;
                break;
            case u',':
                t.kind = Tok::Comma;
                break;
            case u'.':
                t.kind = Tok::Dot;
                break;
            case u':':
                t.kind = Tok::Colon;
                break;
            case u'=':
                // "=>" and "=<" are old spellings of ">=" and "<=".
                if (peek(1) == u'>') {
                    t.kind = Tok::Ge;
                    ++pos_;
                } else if (peek(1) == u'<') {
                    t.kind = Tok::Le;
                    ++pos_;
                } else {
                    t.kind = Tok::Eq;
                }
                break;
            case u'+':
                t.kind = Tok::Plus;
                break;
            case u'-':
                t.kind = Tok::Minus;
                break;
            case u'*':
                t.kind = Tok::Star;
                break;
            case u'/':
                t.kind = Tok::Slash;
                break;
            case u'\\':
                t.kind = Tok::Backslash;
                break;
            case u'^':
                t.kind = Tok::Caret;
                break;
            case u'<':
                if (peek(1) == u'>') {
                    t.kind = Tok::Ne;
                    ++pos_;
                } else if (peek(1) == u'=') {
                    t.kind = Tok::Le;
                    ++pos_;
                } else {
                    t.kind = Tok::Lt;
                }
                break;
            case u'>':
                if (peek(1) == u'=') {
                    t.kind = Tok::Ge;
                    ++pos_;
                } else if (peek(1) == u'<') {  // the old spelling of "<>"
                    t.kind = Tok::Ne;
                    ++pos_;
                } else {
                    t.kind = Tok::Gt;
                }
                break;
            default:
                fail(serr::InvalidCharacter, t.column);
        }
        ++pos_;
    }

    // The kinds after which an attached "." is taken as member access rather than a decimal point.
    static bool endsOperand(Tok k) {
        return k == Tok::Ident || k == Tok::RParen || k == Tok::Number || k == Tok::String;
    }

    // Past the end this gives the null character, which equals none of the characters it is
    // compared with, so callers need no bounds check.
    QChar peek(int ahead) const {
        return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : QChar();
    }

    void identifier(Token& t, std::vector<Token>& out) {
        qsizetype start = pos_;
        while (pos_ < src_.size() && isIdentPart(src_[pos_])) ++pos_;
        t.text = src_.mid(start, pos_ - start).toString();
        // A name of 255 units passes and one of 256 is refused.
        if (t.text.size() > 255) fail(serr::IdentifierTooLong, t.column);
        // A word attached to a preceding "." is a member name, so "rs.Next" gives an Ident and not
        // the keyword; the same holds for a member called Rem.
        bool afterDot = !out.empty() && out.back().kind == Tok::Dot && !t.spaceBefore;
        // The whole word has been read by now, so "remark" stays an identifier.
        if (!afterDot && QStringView(t.text).compare(u"rem", Qt::CaseInsensitive) == 0) {
            skipComment();
            // End serves as a signal to run() that there is no token to store; the real end token
            // is made there.
            t.kind = Tok::End;
            return;
        }
        t.kind = afterDot ? Tok::Ident : keywordOf(t.text);
    }

    void number(Token& t) {
        qsizetype start = pos_;
        bool isFloat = false;
        while (pos_ < src_.size() && isDigit(src_[pos_])) ++pos_;
        // Digits after the point are optional: "1." is a Double.
        if (pos_ < src_.size() && src_[pos_] == u'.') {
            isFloat = true;
            ++pos_;
            while (pos_ < src_.size() && isDigit(src_[pos_])) ++pos_;
        }
        if (pos_ < src_.size() && (src_[pos_] == u'e' || src_[pos_] == u'E')) {
            // Looks past the sign before committing, because an exponent needs at least one digit:
            // "1e+5" is accepted and "1e+" refused.
            qsizetype p = pos_ + 1;
            if (p < src_.size() && (src_[p] == u'+' || src_[p] == u'-')) ++p;
            if (p < src_.size() && isDigit(src_[p])) {
                isFloat = true;
                pos_ = p;
                while (pos_ < src_.size() && isDigit(src_[pos_])) ++pos_;
            } else {
                fail(serr::InvalidNumber, t.column);
            }
        }
        // A letter directly after the digits, as in "12ab", is reported at the letter's own
        // column, not at the start of the number.
        if (pos_ < src_.size() && isIdentStart(src_[pos_]))
            fail(serr::ExpectedEndOfStatement, column());
        QString text = src_.mid(start, pos_ - start).toString();
        bool ok = false;
        double v = text.toDouble(&ok);  // C locale: "." is the decimal point in source text
        // A number too small for a Double is 0; one too large for it is refused.
        if (!ok && isFloat &&
            std::fabs(std::strtod(text.toLatin1().constData(), nullptr)) <
                std::numeric_limits<double>::min()) {
            v = 0;
            ok = true;
        }
        if (!ok || !std::isfinite(v)) fail(serr::InvalidNumber, t.column);
        t.kind = Tok::Number;
        t.text = text;
        // The spelling decides, not the value: "1" is an Integer, "1.0" and "1e0" are Doubles.
        t.value = isFloat ? Variant(v) : integerLiteral(v);
    }

    // "&H" hexadecimal and "&O" octal literals. Without a closing "&" the digits are a bit
    // pattern: an Integer when they fit 16 bits (so &HFFFF is -1), else a Long. With it they
    // are a Long's bits, and the value takes the smallest subtype that holds it, as a decimal
    // literal does: &H10& is the Integer 16, &HFFFF& the Long 65535, &HFFFFFFFF& the Integer -1.
    // Otherwise "&" is the concatenation operator.
    void ampersand(Token& t) {
        QChar n = peek(1);
        int base = 0;
        if (n == u'h' || n == u'H')
            base = 16;
        else if (n == u'o' || n == u'O')
            base = 8;
        if (base == 0) {
            t.kind = Tok::Amp;
            ++pos_;
            return;
        }
        qsizetype start = pos_ + 2, p = start;
        // Wider than the 32 bits allowed, so the range check can follow the multiplication: v is
        // at most 0xFFFFFFFF before a step and cannot overflow in it.
        uint64_t v = 0;
        while (p < src_.size()) {
            int d = -1;
            QChar c = src_[p];
            if (c >= u'0' && c <= u'9')
                d = c.unicode() - u'0';
            else if (base == 16 && c >= u'a' && c <= u'f')
                d = c.unicode() - u'a' + 10;
            else if (base == 16 && c >= u'A' && c <= u'F')
                d = c.unicode() - u'A' + 10;
            // Ends the literal at the first character that is no digit of the base, which includes
            // 8 and 9 in octal.
            if (d < 0 || d >= base) break;
            v = v * base + d;
            if (v > 0xFFFFFFFFull) fail(serr::InvalidNumber, t.column);
            ++p;
        }
        // Only the "&" is consumed, so the letter after it is read next as the start of a name.
        if (p == start) {  // "&H" with no digits
            t.kind = Tok::Amp;
            ++pos_;
            return;
        }
        bool longMark = p < src_.size() && src_[p] == u'&';  // &HFFFF& is the Long 65535
        if (longMark) ++p;
        pos_ = p;
        // Unlike number(), this leaves the token's text empty; only the value is set.
        t.kind = Tok::Number;
        int32_t bits = static_cast<int32_t>(static_cast<uint32_t>(v));
        // With the mark the signed 32-bit value is tested: &HFFFF8000& is -32768 and fits an
        // Integer, &HFFFF7FFF& is -32769 and stays a Long. Without it the unsigned digits are
        // tested, so &H10000 is the first Long.
        if (longMark ? (bits >= INT16_MIN && bits <= INT16_MAX) : v <= 0xFFFF)
            t.value = Variant(static_cast<int16_t>(static_cast<uint16_t>(v)));
        else
            t.value = Variant(bits);
    }

    void string(Token& t) {
        ++pos_;
        QString out;
        for (;;) {
            // Tested before each read, so a string can neither cross a line nor run past the text.
            // The error points at the opening quote.
            if (pos_ >= src_.size() || src_[pos_] == u'\r' || src_[pos_] == u'\n')
                fail(serr::UnterminatedString, t.column);
            QChar c = src_[pos_++];
            if (c == u'"') {
                // A doubled quote stands for one quote and does not close the string: "a""b" has
                // the three characters a"b.
                if (pos_ < src_.size() && src_[pos_] == u'"') {
                    out += u'"';
                    ++pos_;
                    continue;
                }
                break;
            }
            out += c;
        }
        t.kind = Tok::String;
        t.text = std::move(out);
    }

    // Only finds the closing "#" on the same line and trims the blanks; the text is not checked to
    // be a date here.
    void date(Token& t) {
        qsizetype start = ++pos_;
        while (pos_ < src_.size() && src_[pos_] != u'#' && src_[pos_] != u'\r' &&
               src_[pos_] != u'\n')
            ++pos_;
        if (pos_ >= src_.size() || src_[pos_] != u'#') fail(serr::SyntaxError, t.column);
        t.kind = Tok::Date;
        t.text = src_.mid(start, pos_ - start).toString().trimmed();
        ++pos_;
    }

    // [any name]: an identifier that may hold blanks or reserved words.
    void bracketed(Token& t) {
        qsizetype start = ++pos_;
        while (pos_ < src_.size() && src_[pos_] != u']' && src_[pos_] != u'\r' &&
               src_[pos_] != u'\n')
            ++pos_;
        if (pos_ >= src_.size() || src_[pos_] != u']') fail(1007, t.column);
        // Set without asking keywordOf, so [Next] is a name and not the keyword.
        t.kind = Tok::Ident;
        t.text = src_.mid(start, pos_ - start).toString();
        ++pos_;
    }

    // Only a view: the caller's text must stay alive until run() returns. The tokens hold copies
    // and may outlive it.
    QStringView src_;
    qsizetype pos_ = 0;
    // Index of the current line's first unit, from which columns are counted; it has to change
    // together with line_.
    qsizetype lineStart_ = 0;
    int line_ = 1;
};

}  // namespace

std::vector<Token> tokenize(QStringView source) {
    // A byte-order mark left in the text is not part of the script.
    if (!source.isEmpty() && source[0] == QChar(0xFEFF)) source = source.mid(1);
    // The mark is dropped before positions are counted, so the first real character is at column
    // 1.
    return Lexer(source).run();
}

// Relies on the order of Tok: the reserved words come last, beginning with And. A new operator or
// literal kind must go before And, a new keyword after it.
bool isKeyword(Tok t) {
    return t >= Tok::And;
}

}  // namespace script
