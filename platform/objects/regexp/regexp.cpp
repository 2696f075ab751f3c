// RegExp on PCRE2 (16-bit code units): compiling with JavaScript's rules, finding matches the
// way JavaScript steps over empty ones, the replacement language, and the match objects.
#include "regexp.h"

// The width macro has to be set before pcre2.h is included, because the header uses it to choose
// the 16-bit types and function names. QString holds UTF-16, so its buffer goes to the engine
// unconverted, and the offsets that come back index the QString directly.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "automation/conversions.h"
#include "automation/error.h"
#include "script/member_args.h"

namespace script {

using automation::Args;
using automation::CallKind;
using automation::Error;
using automation::ObjectRef;
using automation::Variant;

namespace {

// Errors of the pattern, as scripts know them.
constexpr int kRegexSyntax = 5017;
constexpr int kUnexpectedQuantifier = 5018;
constexpr int kExpectedBracket = 5019;
constexpr int kExpectedParen = 5020;
constexpr int kInvalidRange = 5021;

// Errors without a number of their own fall through to the general syntax error. For example, "*a"
// gives 5018, "[a" 5019, "(a" 5020 and "[z-a]" 5021, while a stray ")" gives 5017.
int scriptErrorFor(int pcreError) {
    switch (pcreError) {
        case PCRE2_ERROR_QUANTIFIER_INVALID:
            return kUnexpectedQuantifier;
        case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
            return kExpectedBracket;
        case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
            return kExpectedParen;
        case PCRE2_ERROR_CLASS_RANGE_ORDER:
            return kInvalidRange;
        default:
            return kRegexSyntax;
    }
}

// Takes both the positive codes of a failed compile and the negative ones of a failed match. The
// engine returns a negative length when it does not know the code or the text does not fit the
// buffer, and the message is then empty.
QString pcreMessage(int code) {
    PCRE2_UCHAR buf[256];
    int n = pcre2_get_error_message(code, buf, 256);
    return n > 0 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(buf), n) : QString();
}

// The pointer is into the string's own storage, so the string must stay alive and unchanged while
// the engine uses it. Callers pass the length separately, so a NUL inside a pattern or text does
// not end it.
PCRE2_SPTR units(const QString& s) {
    return reinterpret_cast<PCRE2_SPTR>(s.utf16());
}

// `group` counts from 1, as in "$1", and must lie within 1 to m.groups.size(); nothing is checked
// here. An unmatched group, stored with start -1, reads as empty text.
QString groupText(const QString& subject, const RegexMatch& m, size_t group) {
    const auto& g = m.groups[group - 1];
    return g.first < 0 ? QString() : subject.mid(g.first, g.second);
}

// A read-only list indexed from 0, shared by MatchCollection and SubMatches.
class ItemList : public automation::Object {
public:
    // The type name is kept as a pointer, so the string must outlive the list. Both names in use
    // are constants at namespace scope for that reason.
    ItemList(const QString* typeName, std::vector<Variant> items)
        : type_(typeName), items_(std::move(items)) {}

    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<ItemList>;
        static const automation::ClassInfo info(
            QStringLiteral("ItemList"),
            {M::property(QStringLiteral("Count"),
                         [](ItemList& l) { return Variant(int32_t(l.items_.size())); }),
             M::method(
                 QStringLiteral("Item"),
                 [](ItemList& l, Args a) {
                     rt::checkArgs(a, 1, 1);
                     int32_t i = rt::longValue(a, 0);
                     // The sign is tested before the cast to size_t, which would turn -1 into a
                     // huge index. An empty list rejects every index, 0 included.
                     if (i < 0 || size_t(i) >= l.items_.size())
                         throw Error(automation::errc::InvalidProcedureCall);
                     return l.items_[size_t(i)];
                 },
                 0, CallKind::Method | CallKind::Get, true)});
        return info;
    }
    // One class serves two script-visible types, so the name comes from the instance and not from
    // the shared class info.
    QString typeName() const override { return *type_; }
    std::unique_ptr<automation::Enumerator> enumerate() override {
        return std::make_unique<automation::VectorEnumerator>(items_);
    }

private:
    const QString* type_;
    std::vector<Variant> items_;
};

const QString kMatchCollectionName = QStringLiteral("IMatchCollection2");
const QString kSubMatchesName = QStringLiteral("ISubMatches");

// Holds its own copies of the matched text and the groups, so it stays valid after the searched
// text is gone or the RegExp gets another pattern.
class Match : public automation::Object {
public:
    Match(QString value, int32_t firstIndex, std::vector<Variant> subMatches)
        : value_(std::move(value)), firstIndex_(firstIndex), subMatches_(std::move(subMatches)) {}

    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<Match>;
        static const automation::ClassInfo info(
            QStringLiteral("IMatch2"),
            {M::property(QStringLiteral("FirstIndex"),
                         [](Match& m) { return Variant(m.firstIndex_); }),
             M::property(QStringLiteral("Length"),
                         [](Match& m) { return Variant(int32_t(m.value_.size())); }),
             rt::indexableProperty<Match>(QStringLiteral("SubMatches"),
                                          [](Match& m) {
                                              // Each read of SubMatches builds a new list from a
                                              // copy of the stored values, so two reads give equal
                                              // contents but different objects.
                                              return Variant(ObjectRef(std::make_shared<ItemList>(
                                                  &kSubMatchesName, m.subMatches_)));
                                          }),
             M::property(
                 QStringLiteral("Value"), [](Match& m) { return Variant(m.value_); }, {}, true)});
        return info;
    }

private:
    QString value_;
    int32_t firstIndex_;
    std::vector<Variant> subMatches_;
};

}  // namespace

// `m` must come from a search of this same `subject`, since it holds only offsets. A group that
// took no part becomes a default Variant, distinct from one that matched empty text: "(a)|(b)" on
// "b" gives a default Variant, then "b".
ObjectRef makeMatch(const QString& subject, const RegexMatch& m) {
    std::vector<Variant> subs;
    subs.reserve(m.groups.size());
    for (size_t g = 1; g <= m.groups.size(); ++g)
        subs.push_back(m.groups[g - 1].first < 0 ? Variant() : Variant(groupText(subject, m, g)));
    return std::make_shared<Match>(subject.mid(m.start, m.length), int32_t(m.start),
                                   std::move(subs));
}

// Owns the engine's two allocations. Every search with this pattern writes its offsets into the
// same `data` block, so results must be copied out before the next search, as matchAt does.
struct RegExp::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    int groupCount = 0;
    ~Compiled() {
        if (data) pcre2_match_data_free(data);
        if (code) pcre2_code_free(code);
    }
};

// Constructor and destructor are defined here because Compiled is a complete type only from this
// point on, and destroying compiled_ needs that.
RegExp::RegExp() = default;
RegExp::~RegExp() = default;

// Assigning a pattern only drops the compiled form. A malformed pattern therefore raises its error
// at the next search, not at the assignment.
void RegExp::setPattern(const QString& p) {
    pattern_ = p;
    compiled_.reset();
}
// Case handling is fixed when the pattern is compiled, so a change has to discard the compiled
// form; the same holds for setMultiline.
void RegExp::setIgnoreCase(bool v) {
    ignoreCase_ = v;
    compiled_.reset();
}
void RegExp::setMultiline(bool v) {
    multiline_ = v;
    compiled_.reset();
}

// Compiles on first use and keeps the result until a setter resets it, which also ends the life of
// the returned reference. When compiling fails, compiled_ stays empty, so each later use tries
// again and raises the same error.
RegExp::Compiled& RegExp::compiled() {
    if (compiled_) return *compiled_;
    // JavaScript's rules: \uHHHH and \xHH escapes, [] matching nothing and [^] anything, a
    // reference to a group that has not matched matching the empty text, "$" only at the very
    // end unless Multiline, and only LF ending a line. UTF mode gives case folding beyond
    // ASCII; texts with unpaired surrogates are still searched (those units never match).
    uint32_t options = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF |
                       PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (ignoreCase_) options |= PCRE2_CASELESS;
    // With "a$" on "a\n", the end-only option finds no match, while Multiline finds one before the
    // line feed.
    options |= multiline_ ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;
    pcre2_compile_context* ctx = pcre2_compile_context_create(nullptr);
    // Set explicitly because the library's default newline depends on how it was built.
    pcre2_set_newline(ctx, PCRE2_NEWLINE_LF);
    int err = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(units(pattern_), PCRE2_SIZE(pattern_.size()), options, &err, &offset, ctx);
    // Freed before the result is tested, so the error path releases it too; the compiled code does
    // not need it any more.
    pcre2_compile_context_free(ctx);
    if (!code) {
        int number = scriptErrorFor(err);
        // The pattern is inserted last because each further arg() call scans the text again: a
        // "%4" inside a pattern inserted earlier would be taken for a placeholder. The position
        // counts UTF-16 units from the start of the pattern.
        throw Error(number, QStringLiteral("%1: %2 at position %3 of \"%4\"")
                                .arg(Error::standardText(number), pcreMessage(err))
                                .arg(offset)
                                .arg(pattern_));
    }
    auto c = std::make_unique<Compiled>();
    c->code = code;
    // Sized from the pattern, so there is room for the offsets of every group and matchAt need not
    // handle a result block that is too small.
    c->data = pcre2_match_data_create_from_pattern(code, nullptr);
    uint32_t groups = 0;
    // The count leaves out the whole match and non-capturing groups: "(a)(?:b)(c)" gives 2.
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    c->groupCount = int(groups);
    compiled_ = std::move(c);
    return *compiled_;
}

// Passes the whole text with a start offset instead of a cut-off piece, so "^", "\b" and
// lookbehind still see what comes before: "^a" does not match "aa" from 1. `from` must not exceed
// the text's length. When nothing is found, `out` is left untouched.
bool RegExp::matchAt(const QString& text, qsizetype from, RegexMatch& out) {
    Compiled& c = compiled();
    int rc = pcre2_match(c.code, units(text), PCRE2_SIZE(text.size()), PCRE2_SIZE(from), 0, c.data,
                         nullptr);
    // Tested first because "no match" is a negative code as well, but an ordinary outcome and not
    // an error.
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) {
        // A pattern that backtracks without end is stopped by the engine's step limit.
        throw Error(28, QStringLiteral("Out of stack space: %1 (pattern \"%2\")")
                            .arg(pcreMessage(rc), pattern_));
    }
    // The offsets come in start and end pairs, with pair 0 for the whole match; ends are turned
    // into lengths here.
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(c.data);
    out.start = qsizetype(ov[0]);
    out.length = qsizetype(ov[1] - ov[0]);
    // Every group starts as unmatched, and the loop fills in those that took part. `rc` is one
    // more than the highest group that matched: "(a)|(b)" on "a" gives rc 2, so group 2 keeps {-1,
    // 0}.
    out.groups.assign(size_t(c.groupCount), {-1, 0});
    for (int g = 1; g <= c.groupCount && g < rc; ++g) {
        // A lower group can be unset although a higher one matched: "(a)|(b)" on "b" gives rc 3
        // with pair 1 unset.
        if (ov[2 * g] == PCRE2_UNSET) continue;
        out.groups[size_t(g - 1)] = {qsizetype(ov[2 * g]), qsizetype(ov[2 * g + 1] - ov[2 * g])};
    }
    return true;
}

// Searches from the start on each call, whatever Global says, and keeps no position between calls.
bool RegExp::test(const QString& text) {
    RegexMatch m;
    return matchAt(text, 0, m);
}

// `from` may equal the text's length, so an empty match at the very end is found. With Global set,
// "a*" on "aab" gives (0,2), (2,0) and (3,0); then `from` becomes 4 and the loop ends.
std::vector<RegexMatch> RegExp::matches(const QString& text) {
    std::vector<RegexMatch> out;
    qsizetype from = 0;
    RegexMatch m;
    while (from <= text.size() && matchAt(text, from, m)) {
        out.push_back(m);
        if (!global_) break;
        from = m.start + m.length;
        // After an empty match the search goes on one character further, as JavaScript's
        // does; a surrogate pair is one character.
        if (m.length == 0) {
            // The bound is checked before either unit is read, so at the end of the text the step
            // is simply 1.
            from += (from + 1 < text.size() && text[from].isHighSurrogate() &&
                     text[from + 1].isLowSurrogate())
                        ? 2
                        : 1;
        }
    }
    return out;
}

// Copies the stretch before each match, then its replacement, and finally the tail; without a
// match the result is the text itself. Replacing "-" by "+" in "a-b-c" with Global set takes "a",
// "+", "b", "+", then "c". The matches are collected before the first callback runs, so a callback
// that uses or changes this RegExp does not disturb the replacement in progress.
template <class Fn>
QString RegExp::replaceWith(const QString& text, Fn&& replacementFor) {
    QString out;
    qsizetype copied = 0;
    for (const RegexMatch& m : matches(text)) {
        out += QStringView(text).mid(copied, m.start - copied);
        out += replacementFor(m);
        copied = m.start + m.length;
    }
    out += QStringView(text).mid(copied);
    return out;
}

QString RegExp::replace(const QString& text, const QString& replacement) {
    return replaceWith(text, [&](const RegexMatch& m) {
        const size_t groups = m.groups.size();
        QString out;
        const qsizetype n = replacement.size();
        for (qsizetype i = 0; i < n; ++i) {
            QChar c = replacement[i];
            // A "$" that is the last character has nothing to introduce and is copied as it is.
            if (c != u'$' || i + 1 == n) {
                out += c;
                continue;
            }
            QChar d = replacement[i + 1];
            if (d == u'$') {
                out += u'$';
                ++i;
            } else if (d == u'&') {
                out += QStringView(text).mid(m.start, m.length);
                ++i;
            } else if (d == u'`') {
                // Taken from the original text, not from the output so far, so earlier
                // replacements do not show up in it.
                out += QStringView(text).left(m.start);
                ++i;
            } else if (d == u'\'') {
                out += QStringView(text).mid(m.start + m.length);
                ++i;
            } else if (d.isDigit() && d.unicode() < 128) {
                // Two digits when they name a group, else one; a number that names no group
                // stays as written.
                size_t one = size_t(d.unicode() - u'0');
                // With 3 groups, "$12" is group 1 followed by a literal "2"; with 12 groups it is
                // group 12. "$05" names group 5 where there is one. The limit of 128 keeps out
                // digits of other scripts, which isDigit accepts but the subtraction of "0" would
                // misread.
                if (i + 2 < n && replacement[i + 2].isDigit() &&
                    replacement[i + 2].unicode() < 128) {
                    size_t two = one * 10 + size_t(replacement[i + 2].unicode() - u'0');
                    if (two >= 1 && two <= groups) {
                        out += groupText(text, m, two);
                        // Together with the loop's own increment this passes all three characters.
                        i += 2;
                        continue;
                    }
                }
                if (one >= 1 && one <= groups) {
                    out += groupText(text, m, one);
                    ++i;
                } else {
                    // Only the "$" is written and `i` stays on it, so the next round copies the
                    // digit: "$0" comes out as "$0".
                    out += c;
                }
            } else {
                out += c;
            }
        }
        return out;
    });
}

// The procedure gets the match, each group, the 0-based position and the whole text. For "(a)|(b)"
// on "xb" that is "b", a default Variant, "b", 1 and "xb". What it returns is inserted literally,
// so a "$1" in it has no special meaning.
QString RegExp::replace(const QString& text, automation::Object& procedure) {
    return replaceWith(text, [&](const RegexMatch& m) {
        std::vector<Variant> args;
        args.emplace_back(text.mid(m.start, m.length));
        for (size_t g = 1; g <= m.groups.size(); ++g)
            args.push_back(m.groups[g - 1].first < 0 ? Variant() : Variant(groupText(text, m, g)));
        args.emplace_back(int32_t(m.start));
        args.emplace_back(text);
        return automation::toText(procedure.invoke(QStringView(), CallKind::Method, args));
    });
}

namespace {

// The object's text parameters take a Boolean as the number it is ("-1", "0"), as a text
// parameter of an automation object does; everything else converts as CStr does.
QString parameterText(const Variant& v) {
    if (v.type() == automation::VarType::Boolean)
        return v.boolValue() ? QStringLiteral("-1") : QStringLiteral("0");
    return automation::toText(v);
}
// Handles a Boolean that is present and leaves everything else, a missing argument included, to
// rt::text. Test(True) therefore searches the text "-1".
QString parameterText(Args a, size_t i) {
    if (i < a.size() && a[i].type() == automation::VarType::Boolean) return parameterText(a[i]);
    return rt::text(a, i);
}

}  // namespace

const automation::ClassInfo& RegExp::classInfo() const {
    using M = automation::Members<RegExp>;
    static const automation::ClassInfo info(
        QStringLiteral("IRegExp2"),
        {M::method(QStringLiteral("Execute"),
                   [](RegExp& r, Args a) {
                       rt::checkArgs(a, 1, 1);
                       QString text = parameterText(a, 0);
                       std::vector<Variant> items;
                       // Without a match the loop adds nothing and the script gets an empty
                       // collection; without Global it holds one item at most.
                       for (const RegexMatch& m : r.matches(text))
                           items.emplace_back(makeMatch(text, m));
                       return Variant(ObjectRef(
                           std::make_shared<ItemList>(&kMatchCollectionName, std::move(items))));
                   }),
         M::property(
             QStringLiteral("Global"), [](RegExp& r) { return Variant(r.global()); },
             [](RegExp& r, const Variant& v) { r.setGlobal(automation::toBool(v)); }),
         M::property(
             QStringLiteral("IgnoreCase"), [](RegExp& r) { return Variant(r.ignoreCase()); },
             [](RegExp& r, const Variant& v) { r.setIgnoreCase(automation::toBool(v)); }),
         M::property(
             QStringLiteral("Multiline"), [](RegExp& r) { return Variant(r.multiline()); },
             [](RegExp& r, const Variant& v) { r.setMultiline(automation::toBool(v)); }),
         M::property(
             QStringLiteral("Pattern"), [](RegExp& r) { return Variant(r.pattern()); },
             [](RegExp& r, const Variant& v) { r.setPattern(parameterText(v)); }),
         M::method(QStringLiteral("Replace"),
                   [](RegExp& r, Args a) {
                       rt::checkArgs(a, 2, 2);
                       QString text = parameterText(a, 0);
                       // A procedure reference computes each replacement; anything else is
                       // the replacement text.
                       if (a[1].isObject() && a[1].objectValue())
                           return Variant(r.replace(text, *a[1].objectValue()));
                       // An object value that holds no object also ends up here and is converted
                       // as text.
                       return Variant(r.replace(text, parameterText(a, 1)));
                   }),
         M::method(QStringLiteral("Test"), [](RegExp& r, Args a) {
             rt::checkArgs(a, 1, 1);
             return Variant(r.test(parameterText(a, 0)));
         })});
    return info;
}

}  // namespace script
