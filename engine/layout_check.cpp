// Checking a layout the way start-up would build it, but going on after each problem, and
// placing each problem in the document's text.
#include "layout_check.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cstring>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/limits.h"
#include "check_host.h"
#include "model/layout_reader.h"
#include "model/ycollections.h"
#include "model/ycontrol.h"
#include "model/ypage.h"
#include "model/yproperty.h"
#include "model/yscript.h"
#include "script/script_control.h"
#include "script/script_error.h"
#include "xml/dom.h"
#include "yengine.h"

namespace engine {

using automation::Error;
using automation::Variant;
namespace errc = automation::errc;
namespace limits = automation::limits;

namespace {

// Stands in the control's place in a report when the problem belongs to the layout as a whole, or
// when no control name was found near a parse error.
const QString kLayoutCulprit = QStringLiteral("layout");

// The document's text, for placing what the DOM knows only by line: the column of an
// element's start tag, where a script's text begins, the control around a line.
class SourceText {
public:
    // Records where each line starts, so that line n begins at starts_[n - 1]. The text "ab\ncd"
    // gives {0, 3}: the loop steps p past each newline before storing its offset, and ends when
    // memchr finds no more.
    explicit SourceText(QByteArray bytes) : bytes_(std::move(bytes)) {
        starts_.push_back(0);
        const char* data = bytes_.constData();
        const qsizetype size = bytes_.size();
        for (const char* p = data; (p = static_cast<const char*>(std::memchr(
                                        p, '\n', size_t(size - (p - data))))) != nullptr;)
            starts_.push_back(++p - data);
    }

    const QByteArray& bytes() const { return bytes_; }

    // The offset of "<qname" on `line`, after the last tag found on that line (elements are
    // asked for in document order); the line's start when it is not there.
    qsizetype findTag(int line, const QString& qname) {
        const qsizetype begin = lineStart(line);
        const qsizetype end = lineStart(line + 1);
        // A second search on the same line resumes one byte after the last hit, so two equal tags
        // on one line get two different offsets. On another line the search starts at that line's
        // beginning.
        qsizetype from = line == lastLine_ ? lastOffset_ + 1 : begin;
        const QByteArray tag = '<' + qname.toUtf8();
        while (true) {
            const qsizetype at = bytes_.indexOf(tag, from);
            // indexOf runs on to the end of the document, so a hit at or past the next line's
            // start counts as not found. This exit leaves the remembered hit untouched.
            if (at < 0 || at >= end) return begin;
            const qsizetype after = at + tag.size();
            const char next = after < bytes_.size() ? bytes_[after] : '>';
            // The name must end here: a search for "<area" passes over "<areas". A tag cut off by
            // the end of the text is accepted, as next is then '>'.
            if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' ||
                next == '\n') {
                lastLine_ = line;
                lastOffset_ = at;
                return at;
            }
            from = after;
        }
    }

    // Where the content of the element whose start tag is at `tag` begins: after its '>'
    // (quoted values may hold one) and after a CDATA opening.
    qsizetype contentStart(qsizetype tag) const {
        // Holds the quote character that is open, or 0. Only the same character closes it, so in
        // <a t="x>y'"> the first '>' and the apostrophe are both passed over and the scan stops
        // after the last '>'.
        char quote = 0;
        qsizetype i = tag;
        for (; i < bytes_.size(); ++i) {
            const char c = bytes_[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                ++i;
                break;
            }
        }
        static const QByteArray cdata("<![CDATA[");
        // The CDATA opening is stepped over only when it follows the '>' directly. If no '>' was
        // found, i is the size of the text and the slice is empty.
        if (QByteArrayView(bytes_).sliced(std::min(i, bytes_.size())).startsWith(cdata))
            i += cdata.size();
        return i;
    }

    // Line and column (in characters, from 1) of an offset.
    std::pair<int, int> place(qsizetype offset) const {
        auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
        const int line = int(it - starts_.begin());
        const qsizetype start = starts_[size_t(line - 1)];
        int column = 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
        // letter moves the column by one.
        for (qsizetype i = start; i < offset && i < bytes_.size(); ++i)
            if ((uchar(bytes_[i]) & 0xC0) != 0x80) ++column;
        return {line, column};
    }

    // The name attribute of the last control element that starts before `line` ends, and
    // the offset of its tag; for a document that cannot be parsed.
    std::pair<QString, qsizetype> controlAround(int line) const {
        // Works on the raw bytes, because there is no usable DOM when the parse has failed. The
        // search covers the text up to the end of the line, and its last hit is the nearest
        // control that starts there or earlier.
        static const QByteArray tag("<yfl:control");
        const qsizetype end = lineStart(line + 1);
        const qsizetype at = QByteArrayView(bytes_).first(end).lastIndexOf(tag);
        if (at < 0) return {QString(), -1};
        const qsizetype close = bytes_.indexOf('>', at);
        // The attributes are looked for up to the first '>' after the tag, or up to the end of the
        // line when the tag is never closed, which may be the very error being placed.
        const QByteArray head = bytes_.mid(at, (close < 0 ? end : close) - at);
        // The leading space keeps an attribute whose name merely ends in "name" from matching. The
        // last character of each pattern is the quote that must also end the value; an empty or
        // unclosed value yields no name.
        for (const char* attr : {" name=\"", " name='"}) {
            const qsizetype n = head.indexOf(attr);
            if (n < 0) continue;
            const qsizetype from = n + qsizetype(std::strlen(attr));
            const qsizetype to = head.indexOf(attr[std::strlen(attr) - 1], from);
            if (to > from) return {QString::fromUtf8(head.mid(from, to - from)), at};
        }
        return {QString(), at};
    }

private:
    // Clamped at both ends: a line below 1 gives 0 and a line past the last gives the size of the
    // text. Callers can therefore use lineStart(line + 1) as the exclusive end of the last line
    // too.
    qsizetype lineStart(int line) const {
        if (line < 1) return 0;
        if (size_t(line) > starts_.size()) return bytes_.size();
        return starts_[size_t(line - 1)];
    }

    QByteArray bytes_;
    // Ascending offsets of the line starts, never empty; place() needs the order for its binary
    // search.
    std::vector<qsizetype> starts_;
    // The last tag found by findTag, on which the search for the next tag of the same line
    // depends. A tag asked for out of document order on a shared line would be missed.
    int lastLine_ = 0;
    qsizetype lastOffset_ = -1;
};

// One control as read, with what the check needs to place its problems and build its
// stand-in.
struct CheckedControl {
    std::shared_ptr<yflparser::yControl> control;
    // The name attribute as written, empty when there is none. It can differ from the model's
    // name, which checkControl uses to find duplicates.
    QString layoutName;
    qsizetype tag = 0;
    // Each script that was read, with the offset at which its text begins in the document;
    // runScript turns positions inside the script into document positions with it.
    std::vector<std::pair<std::shared_ptr<yflparser::yScript>, qsizetype>> scripts;
    QString liveName;                // empty when start-up would not build it
    QSet<QString> unreadProperties;  // already reported; not missing as well
};

// The rule a failed part of a control element breaks, in a few words.
QString ruleOf(const xml::Node& where) {
    // A failed attribute is reported as a place or size, with its value cut to 40 characters so
    // that a long one does not swamp the message.
    if (where.type() == xml::NodeType::Attribute)
        return QStringLiteral("%1=\"%2\": a place or size is a number")
            .arg(where.nodeName(), where.nodeValue().left(40));
    if (where.nodeName().toLower() == u"yfl:script")
        return QStringLiteral("<%1>: a script element needs a name attribute and a text")
            .arg(where.nodeName());
    return QStringLiteral("<%1>: a property element holds one text").arg(where.nodeName());
}

class Checker {
public:
    explicit Checker(QString path) : path_(std::move(path)) {}

    // A missing file, a malformed document and a missing "area" each end the check with a single
    // problem, since nothing after them could be examined.
    std::vector<LayoutProblem> run() {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly)) {
            add(0, 0, kLayoutCulprit, errc::FileNotFound,
                QStringLiteral("%1: %2; the data folder holds its layout as %3")
                    .arg(kNoLayoutMessage, file.errorString(), kLayoutFileName));
            return std::move(problems_);
        }
        // Kept before parsing, because malformed() already looks into the text. The parser gets
        // these same bytes, so its line numbers and the table of line starts agree.
        source_ = std::make_unique<SourceText>(file.readAll());
        file.close();
        xml::Document doc;
        if (!doc.loadBytes(source_->bytes())) {
            malformed(doc);
            return std::move(problems_);
        }
        const xml::Node area = doc.firstElementByTagName(u"area");
        if (!area) {
            add(0, 0, kLayoutCulprit, errc::NotFound,
                QStringLiteral("%1: a layout keeps its controls and page settings in an "
                               "\"area\" element")
                    .arg(kNoLayoutMessage));
            return std::move(problems_);
        }
        readArea(area);
        // Past the limit the excess has been reported by readControl, and no script is run at all.
        if (controlCount_ <= limits::kMaxControls) runScripts();
        // Script problems are found after all the problems of the elements, so sorting brings them
        // back into document order. The sort is stable: problems at one place keep the order in
        // which they were found.
        std::stable_sort(problems_.begin(), problems_.end(), [](const auto& a, const auto& b) {
            return std::pair(a.line, a.column) < std::pair(b.line, b.column);
        });
        return std::move(problems_);
    }

private:
    void add(int line, int column, const QString& control, int number, const QString& text,
             LayoutProblem::Severity severity = LayoutProblem::Severity::Error) {
        problems_.push_back({path_, line, column, control, severity, number, text});
    }
    // Needs source_, so it can be used only once the file has been read; earlier problems go
    // through add() with line and column 0.
    void addAt(qsizetype offset, const QString& control, int number, const QString& text,
               LayoutProblem::Severity severity = LayoutProblem::Severity::Error) {
        const auto [line, column] = source_->place(offset);
        add(line, column, control, number, text, severity);
    }
    // Moves the search position of findTag forwards, so call it once for each element, in document
    // order, and keep the result.
    qsizetype tagOf(const xml::Node& element) {
        return source_->findTag(element.line(), element.nodeName());
    }

    void malformed(const xml::Document& doc) {
        const int line = doc.parseErrorLine();
        // Without a line from the parser there is nothing to search around, and the problem is put
        // down to the layout itself.
        const auto [name, tag] =
            line > 0 ? source_->controlAround(line) : std::pair<QString, qsizetype>{QString(), -1};
        QString reason = doc.parseError();
        // libxml2's own text ends with the line, which the report already starts with.
        reason.remove(QRegularExpression(QStringLiteral(" \\(line \\d+\\)$")));
        // A known line gets a column of at least 1, and an unknown one may keep 0. The number
        // reported here is the parser's own error code, not one from errc.
        add(line, std::max(doc.parseErrorColumn(), line > 0 ? 1 : 0),
            name.isEmpty() ? kLayoutCulprit : name, doc.parseErrorCode(),
            QStringLiteral("the document is not well-formed XML: %1").arg(reason));
    }

    void readArea(const xml::Node& area) {
        bool sawExtras = false;
        // Missing page settings are reported at the first "extras" element, or at the area's own
        // tag when there is none. Further "extras" elements are read as well and share one set of
        // names.
        qsizetype extrasTag = tagOf(area);
        for (int i = 0; i < area.childCount(); ++i) {
            const xml::Node node = area.child(i);
            const QString name = node.nodeName().toLower();
            if (name == u"extras") {
                if (!sawExtras) extrasTag = tagOf(node);
                sawExtras = true;
                readPages(node);
            } else if (name == u"yfl:control") {
                readControl(node);
            }
        }
        for (const char* page : {"pageheight", "pagewidth"}) {
            const QString name = QString::fromLatin1(page);
            if (!pageNames_.contains(name.toCaseFolded()))
                addAt(extrasTag, name, errc::NotFound,
                      QStringLiteral("the page setting \"%1\" is missing; a layout needs "
                                     "pageheight and pagewidth inside \"extras\"")
                          .arg(name));
        }
    }

    void readPages(const xml::Node& extras) {
        for (int i = 0; i < extras.childCount(); ++i) {
            const xml::Node entry = extras.child(i);
            // Skips the white space and comments between the settings, which are nodes of their
            // own.
            if (entry.type() != xml::NodeType::Element) continue;
            const qsizetype tag = tagOf(entry);
            try {
                auto page = yflparser::readLayoutPage(entry);
                const QString key = page->Name().toCaseFolded();
                // Names are compared case-folded, so "PageWidth" after "pagewidth" is a duplicate.
                // Reading goes on after it, so later settings are still checked.
                if (pageNames_.contains(key))
                    addAt(tag, page->Name(), errc::DuplicateKey,
                          QStringLiteral("%1: two page settings named \"%2\"")
                              .arg(Error::standardText(errc::DuplicateKey), page->Name()));
                pageNames_.insert(key);
            } catch (const Error& e) {
                // The first attribute's value names the setting in the report, whatever that
                // attribute is called; with no attributes the element's name has to do.
                const bool named = entry.attributeCount() > 0;
                const QString culprit = named ? entry.attribute(0).nodeValue() : entry.nodeName();
                addAt(tag, culprit, e.number(),
                      QStringLiteral("%1: %2").arg(
                          e.description(),
                          named ? QStringLiteral("a page setting's value is a number")
                                : QStringLiteral("a page setting needs a name attribute")));
            }
        }
    }

    void readControl(const xml::Node& element) {
        // Counts every control element, including those that turn out to be unusable, so the limit
        // applies to what the layout contains.
        ++controlCount_;
        CheckedControl c;
        c.tag = tagOf(element);
        for (int i = 0; i < element.attributeCount(); ++i)
            if (element.attribute(i).nodeName().toLower() == u"name")
                c.layoutName = element.attribute(i).nodeValue();
        const QString culprit = c.layoutName.isEmpty() ? element.nodeName() : c.layoutName;
        // Equality rather than "greater than" gives one report, at the first control too many.
        // That control and those after it are still read and checked.
        if (controlCount_ == limits::kMaxControls + 1)
            addAt(c.tag, culprit, errc::OutOfMemory,
                  QStringLiteral("this is control %1: a screen holds at most %2 controls")
                      .arg(controlCount_)
                      .arg(limits::kMaxControls));

        // The children are placed before they are read, in document order, so that the search
        // for their tags on a shared line moves forwards.
        std::vector<qsizetype> childTags(size_t(element.childCount()), c.tag);
        // Children that are not elements keep the control's own tag as their place, so the vector
        // can be indexed by child number throughout.
        for (int i = 0; i < element.childCount(); ++i)
            if (element.child(i).type() == xml::NodeType::Element)
                childTags[size_t(i)] = tagOf(element.child(i));
        c.control =
            yflparser::readLayoutControl(element, [&](const xml::Node& where, const Error& e) {
                // A failed attribute is not among the children, so its problem stays at the
                // control's tag; a failed child element is placed at its own.
                qsizetype at = c.tag;
                for (int i = 0; i < element.childCount(); ++i)
                    if (element.child(i) == where) at = childTags[size_t(i)];
                addAt(at, culprit, e.number(),
                      QStringLiteral("%1: %2").arg(ruleOf(where), e.description()));
                // Remembered in lower case, the form in which checkProperties asks for names, so
                // that a property that failed to read is not reported again as missing.
                if (where.type() == xml::NodeType::Element)
                    c.unreadProperties.insert(where.baseName().toLower());
            });
        // The scripts that were read, each with the place where its text begins: they keep
        // the order of their elements, and one that could not be read is missing.
        const auto& scripts = c.control->Scripts()->items();
        // Walks elements and read scripts side by side; next counts from 1, as the collection
        // does. If elements A, B, C gave only scripts B and C, A does not match script 1 and is
        // passed over, B matches it and moves next to 2, and C matches that.
        int next = 1;
        for (int i = 0; i < element.childCount() && next <= scripts.count(); ++i) {
            const xml::Node child = element.child(i);
            if (child.nodeName().toLower() != u"yfl:script" || child.attributeCount() == 0)
                continue;
            auto s = std::static_pointer_cast<yflparser::yScript>(
                scripts.item(Variant(int32_t(next))).objectValue());
            // An element whose name or text differs from the script at next is one that was not
            // read: next stays where it is and the following element is tried.
            if (s->Name() != child.attribute(0).nodeValue() || !child.child(0) ||
                s->Text() != child.child(0).text())
                continue;
            c.scripts.emplace_back(s, source_->contentStart(childTags[size_t(i)]));
            ++next;
        }
        checkControl(c, culprit);
        // Controls are kept even when they cannot be built; an empty liveName makes runScripts
        // pass over them. Their order is document order, on which the running of the scripts
        // relies.
        controls_.push_back(std::move(c));
    }

    // Sets liveName only when every test is passed. The tests go from the kind, through the
    // model's name and the name on the screen, to the properties, and the first failure before the
    // properties ends the check of this control, so one cause gives one report.
    void checkControl(CheckedControl& c, const QString& culprit) {
        yflparser::yControl& control = *c.control;
        const int type = control.ControlType();
        if (type < yflparser::ect_Label || type > yflparser::ect_Line) {
            addAt(c.tag, culprit, 0,
                  QStringLiteral("its type has no live control, so start-up leaves it out (the "
                                 "kinds are label, textbox, commandbutton and line)"),
                  LayoutProblem::Severity::Warning);
            return;
        }
        QString key;
        try {
            key = control.Name();
        } catch (const Error& e) {
            addAt(c.tag, culprit, e.number(),
                  QStringLiteral("%1: a control with properties needs an occurrence property")
                      .arg(e.description()));
            return;
        }
        // The model's keys must be unique across the whole layout, regardless of case.
        if (modelKeys_.contains(key.toCaseFolded())) {
            addAt(c.tag, culprit, errc::DuplicateKey,
                  QStringLiteral("%1: two controls named %2")
                      .arg(Error::standardText(errc::DuplicateKey), key));
            return;
        }
        modelKeys_.insert(key.toCaseFolded());
        // A command button goes by its layout name and the other kinds by the model's key. Two
        // buttons that differ only in their occurrence thus have different keys but the same live
        // name, which is why liveNames_ is checked separately from modelKeys_.
        const QString live = type == yflparser::ect_CommandButton ? control.ControlName() : key;
        if (live.isEmpty()) {
            addAt(c.tag, culprit, errc::InvalidPropertyValue,
                  QStringLiteral("the control has no name: a control needs a name attribute"));
            return;
        }
        static const QStringList children = {kPicture1, kSubForm, kDataControl, kPrinter,
                                             kScriptControl};
        // The document's own children already hold these names, so a control may not take one in
        // any letter case.
        for (const QString& child : children)
            if (live.compare(child, Qt::CaseInsensitive) == 0) {
                addAt(c.tag, culprit, 727,
                      QStringLiteral("the name \"%1\" is a child of the document (%2): a control "
                                     "takes another name")
                          .arg(live, children.join(QStringLiteral(", "))));
                return;
            }
        if (liveNames_.contains(live.toCaseFolded())) {
            addAt(c.tag, culprit, 727,
                  QStringLiteral("two controls named %1 on the screen: a command button's name "
                                 "is its layout name, without the occurrence")
                      .arg(live));
            return;
        }
        // The name is taken before the properties are checked, so a second control of this name is
        // reported even when the first has bad properties.
        liveNames_.insert(live.toCaseFolded());

        bool buildable = checkProperties(c, culprit);
        if (buildable) c.liveName = live;
    }

    // The properties start-up reads for the kind; false when start-up would stop at one.
    bool checkProperties(const CheckedControl& c, const QString& culprit) {
        yflparser::yControl& control = *c.control;
        const int type = control.ControlType();
        // Gives no value both when the property is absent and when it cannot be turned into text:
        // either way an Error is thrown and caught here.
        auto value = [&](const char* name) -> std::optional<QString> {
            try {
                auto p = std::static_pointer_cast<yflparser::yProperty>(
                    control.Properties()
                        ->items()
                        .item(Variant(QString::fromLatin1(name)))
                        .objectValue());
                return automation::toText(p->Value());
            } catch (const Error&) {
                return std::nullopt;
            }
        };
        // Reports a missing property unless its reading already failed. The result is empty in
        // both cases, so the control counts as not buildable either way.
        auto need = [&](const char* name, const QString& rule) -> std::optional<QString> {
            auto v = value(name);
            if (!v && !c.unreadProperties.contains(QLatin1String(name)))
                addAt(c.tag, culprit, errc::NotFound,
                      QStringLiteral("the property \"%1\" is missing: %2")
                          .arg(QLatin1String(name), rule));
            return v;
        };
        // Collected instead of returning at the first failure, so that one run reports all the
        // property problems of a control.
        bool ok = true;
        // Every text of the layout is shown by some control; one too long for any screen is
        // refused before a widget is built.
        const auto& props = control.Properties()->items();
        // Covers the properties of all kinds, lines included. The collection counts from 1, and
        // only string values have a length to test.
        for (int i = 1; i <= props.count(); ++i) {
            auto p = std::static_pointer_cast<yflparser::yProperty>(
                props.item(Variant(int32_t(i))).objectValue());
            const Variant& v = p->Value();
            if (v.isString() && v.stringValue().size() > limits::kMaxShownText) {
                addAt(c.tag, culprit, errc::InvalidPropertyValue,
                      QStringLiteral("the %1 has %2 characters: a caption or text shows at most "
                                     "%3")
                          .arg(p->Name())
                          .arg(v.stringValue().size())
                          .arg(limits::kMaxShownText));
                ok = false;
            }
        }
        // need() stands on the left so that it runs, and reports, even when ok is already false;
        // the other way round, && would skip it.
        if (type == yflparser::ect_Label || type == yflparser::ect_CommandButton)
            ok = need("caption", QStringLiteral("a label or command button needs a caption")) && ok;
        if (type == yflparser::ect_TextBox) {
            auto fieldType =
                need("fieldtype", QStringLiteral("a text box needs a fieldtype (text, date, "
                                                 "number)"));
            // Tests that the property is there, not what it holds: an empty fieldtype passes.
            ok = ok && fieldType;
            // Only a text field must have a size; other field types are accepted without one.
            if (fieldType && fieldType->toLower() == u"text") {
                auto size = need("size", QStringLiteral("a text field needs a size in bytes"));
                // A size such as "abc" is reported as not a number. One that is missing altogether
                // was already reported by need() and fails at the line after this block.
                if (size && !automation::parseNumber(*size)) {
                    addAt(c.tag, culprit, errc::TypeMismatch,
                          QStringLiteral("the size \"%1\" is not a number: a text field's size is "
                                         "a number of bytes")
                              .arg(size->left(40)));
                    ok = false;
                }
                ok = ok && size;
            }
        }
        return ok;
    }

    // Start-up's order: each control registered, then its scripts added, so that top-level
    // code reaches the controls before it and its own; the service controls come last.
    void runScripts() {
        // One host serves all the controls, so the objects and code added for one control remain
        // there for the scripts of the next.
        std::unique_ptr<script::ScriptControl> host = createCheckHost();
        for (const CheckedControl& c : controls_) {
            if (c.liveName.isEmpty()) continue;
            const int type = c.control->ControlType();
            // checkControl let through only the four kinds, so the last branch can only be a
            // command button.
            const QString cls = type == yflparser::ect_Label     ? QStringLiteral("yLabel")
                                : type == yflparser::ect_TextBox ? QStringLiteral("yField")
                                : type == yflparser::ect_Line    ? QStringLiteral("Line")
                                                                 : QStringLiteral("yCommandButton");
            try {
                host->AddObject(c.liveName, createStandIn(cls), true);
            } catch (const Error&) {
                continue;  // a clash already reported by name
            }
            // The line itself is registered by now, so scripts of later controls can still name
            // it.
            if (type == yflparser::ect_Line) continue;  // the scripts of a line are never added
            for (const auto& [script, start] : c.scripts) runScript(*host, c, *script, start);
        }
        // Registered only after the last runScript call.
        for (const QString& service : {kPrinter, kDataControl})
            host->AddObject(service, createStandIn(service), true);
    }

    void runScript(script::ScriptControl& host, const CheckedControl& c,
                   const yflparser::yScript& script, qsizetype start) {
        const QString culprit = c.layoutName;
        try {
            host.AddCode(script.Text());
        } catch (const script::ScriptError& e) {
            const auto [line0, column0] = source_->place(start);
            const int line = e.hasPosition() ? line0 + e.line() - 1 : line0;
            const int column = !e.hasPosition() ? column0
                               : e.line() == 1  ? column0 + e.column() - 1
                                                : e.column();
            const QString where =
                e.hasPosition()
                    ? QStringLiteral("script \"%1\" line %2: ").arg(script.Name()).arg(e.line())
                    : QStringLiteral("script \"%1\": ").arg(script.Name());
            // The script reached something the check does not provide, which says nothing against
            // the layout: hence a warning with number 0. The code stopped there, so later faults
            // in it stay unseen.
            if (e.number() == kNotMadeByCheck) {
                add(line, column, culprit, 0,
                    where + e.description() +
                        QStringLiteral("; the rest of its top-level code is not checked"),
                    LayoutProblem::Severity::Warning);
                return;
            }
            // Numbers from 1000 to 1100 count as syntax errors, for which no code ran. Any other
            // number came from running the top-level code, and the message then explains why that
            // code runs at start-up.
            const bool compiled = e.number() < 1000 || e.number() > 1100;  // 1001.. are syntax
            add(line, column, culprit, e.number(),
                where + e.description() +
                    (compiled ? QStringLiteral(" (top-level code runs while start-up builds the "
                                               "control)")
                              : QString()));
        } catch (const Error& e) {
            // An error of this kind is reported without a position inside the script, so it is
            // placed where the script's text begins.
            addAt(start, culprit, e.number(),
                  QStringLiteral("script \"%1\": %2").arg(script.Name(), e.description()));
        }
    }

    QString path_;
    // Null until the file has been opened and read; addAt and tagOf depend on it.
    std::unique_ptr<SourceText> source_;
    std::vector<LayoutProblem> problems_;
    std::vector<CheckedControl> controls_;
    // Names already taken, stored case-folded: the page settings, the controls by model key, and
    // the controls by their name on the screen.
    QSet<QString> pageNames_, modelKeys_, liveNames_;
    int controlCount_ = 0;
};

}  // namespace

// Each call uses a new Checker, so nothing carries over between checks. A layout that cannot be
// opened comes back as a problem in the list.
std::vector<LayoutProblem> checkLayout(const QString& folder) {
    return Checker(QDir(folder).filePath(kLayoutFileName)).run();
}

// Gives, for example, "demo.xml:12:7: btnSave: error 9: ..." with the file as stored in the
// problem. A warning shows no number.
QString formatProblem(const LayoutProblem& p) {
    const QString kind = p.severity == LayoutProblem::Severity::Warning
                             ? QStringLiteral("warning")
                             : QStringLiteral("error %1").arg(p.number);
    // The last three values go in with a single arg call, so a "%1" inside a control's name or a
    // problem's text is not taken for a placeholder.
    return QStringLiteral("%1:%2:%3: %4: %5: %6")
        .arg(p.file)
        .arg(p.line)
        .arg(p.column)
        .arg(p.control, kind, p.text);
}

// Warnings alone do not count, and an empty list gives false.
bool hasErrors(const std::vector<LayoutProblem>& problems) {
    return std::any_of(problems.begin(), problems.end(), [](const LayoutProblem& p) {
        return p.severity == LayoutProblem::Severity::Error;
    });
}

}  // namespace engine
