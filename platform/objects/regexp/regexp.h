// RegExp: regular expressions for scripts, with the syntax and matching rules of JavaScript
// regular expressions (the engine is PCRE2 on 16-bit code units, in its JavaScript-compatible
// options), and the Match, MatchCollection and SubMatches objects that Execute hands out.
// Positions and lengths count UTF-16 units, as Len and Mid do.
#pragma once

#include <QString>
#include <vector>

#include "automation/object.h"

namespace script {

struct RegexMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    // Capture groups 1..n: -1 start for a group that took no part in the match.
    std::vector<std::pair<qsizetype, qsizetype>> groups;
};

class RegExp : public automation::Object {
public:
    RegExp();
    ~RegExp() override;
    const automation::ClassInfo& classInfo() const override;

    QString pattern() const { return pattern_; }
    void setPattern(const QString& p);
    bool global() const { return global_; }
    void setGlobal(bool v) { global_ = v; }
    bool ignoreCase() const { return ignoreCase_; }
    void setIgnoreCase(bool v);
    bool multiline() const { return multiline_; }
    void setMultiline(bool v);

    // Whether the pattern matches anywhere in `text` (Global plays no part).
    bool test(const QString& text);
    // The first match, or every match when Global is set.
    std::vector<RegexMatch> matches(const QString& text);
    // Replaces the first match (every match with Global) by `replacement`, in which $1..$99,
    // $&, $`, $' and $$ stand for the groups, the match, the texts before and after it and "$".
    QString replace(const QString& text, const QString& replacement);
    // The same with a procedure that receives (match, group 1..n, position, text) and returns
    // the replacement.
    QString replace(const QString& text, automation::Object& procedure);

private:
    struct Compiled;
    Compiled& compiled();  // compiles on first use: errors 5017..5021 for a bad pattern
    bool matchAt(const QString& text, qsizetype from, RegexMatch& out);
    template <class Fn>
    QString replaceWith(const QString& text, Fn&& replacementFor);

    QString pattern_;
    bool global_ = false;
    bool ignoreCase_ = false;
    bool multiline_ = false;
    std::unique_ptr<Compiled> compiled_;
};

// Builds a Match object of `subject`.
automation::ObjectRef makeMatch(const QString& subject, const RegexMatch& m);

}  // namespace script
