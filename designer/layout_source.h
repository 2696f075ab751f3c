// LayoutSource: a layout document kept as the bytes of its file. Reading it records where each
// control element, attribute value and property or script element sits in those bytes; every
// edit replaces only the bytes of what it changes, in the document's own encoding, and reads
// the result again. An untouched document is written back byte for byte, and an edit leaves
// comments, unknown elements, attribute order and white space everywhere else as they were.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace designer {

// Byte positions are offsets into LayoutSource::bytes(); an end is one past the last byte.
struct SourceAttribute {
    QString name;                            // as written
    QString value;                           // with entity and character references resolved
    qsizetype valueBegin = 0, valueEnd = 0;  // inside the quotes
    char quote = '"';
};

// An element directly inside a control: a property (its local name and text) or a script.
struct SourceChild {
    QString qualifiedName;
    QString localName;
    QString text;  // the text and CDATA content, references resolved
    std::vector<SourceAttribute> attributes;
    qsizetype begin = 0, end = 0;
    qsizetype contentBegin = -1, contentEnd = -1;  // -1 for an empty-element tag
    bool script = false;
    bool cdata = false;          // its content is one CDATA section
    QString scriptName() const;  // the first attribute's value, as the loader takes it
};

struct SourceControl {
    QString qualifiedName;
    std::vector<SourceAttribute> attributes;
    std::vector<SourceChild> children;
    qsizetype begin = 0, end = 0;
    qsizetype attributesEnd = 0;                   // where a new attribute is written
    qsizetype contentBegin = -1, contentEnd = -1;  // -1 for an empty-element tag

    // Names without regard to case; of two that differ only in case, the later one counts.
    const SourceAttribute* attribute(QStringView name) const;
    QString attributeValue(QStringView name) const;
    double number(QStringView name) const;  // 0 when missing or not a number
    const SourceChild* property(QStringView localName) const;
    QString propertyText(QStringView localName) const;
    std::vector<const SourceChild*> scripts() const;
    QString type() const { return attributeValue(u"type").toLower(); }
    QString name() const { return attributeValue(u"name"); }
};

struct SourcePage {
    QString name;
    QString text;
    qsizetype contentBegin = -1, contentEnd = -1;
};

// What a new control is made of.
struct ControlDraft {
    QString type;  // label, textbox, commandbutton, line
    QString name;
    double top = 0, left = 0, height = 0, width = 0;
    std::vector<std::pair<QString, QString>> properties;
};

class LayoutSource {
public:
    LayoutSource() = default;
    // Error 5 when the bytes are not a well-formed layout document in a supported encoding,
    // with the reason; a document without an area reads as one without controls.
    static LayoutSource fromBytes(QByteArray bytes);
    static LayoutSource load(const QString& path);
    // Written atomically: a failed save leaves the old file as it was.
    void save(const QString& path) const;

    const QByteArray& bytes() const { return bytes_; }
    const QString& encoding() const { return encoding_; }
    bool hasArea() const { return areaContentBegin_ >= 0 || areaEnd_ > 0; }
    const std::vector<SourceControl>& controls() const { return controls_; }
    const std::vector<SourcePage>& pages() const { return pages_; }
    double pageValue(QStringView name, double fallback) const;
    // The 1-based line of a byte position, for messages.
    int lineOf(qsizetype position) const;

    // Edits. Each one rewrites only the bytes it names and reads the document again; an
    // index out of range is error 9, a value the encoding cannot hold error 5.
    void setAttribute(int control, const QString& name, const QString& value);
    void setNumber(int control, const QString& name, double millimetres);
    // Adds the property element when the control has none of that name.
    void setProperty(int control, const QString& localName, const QString& text);
    void removeProperty(int control, const QString& localName);
    // The script element named `scriptName` (added when missing) holds `text`.
    void setScript(int control, const QString& scriptName, const QString& text);
    void removeControl(int control);
    // The value of a page setting ("pageheight"); error 5 when the layout has no such setting.
    void setPage(const QString& name, const QString& text);
    // The new control goes before the control at `position` (at the end for -1); its index.
    int insertControl(int position, const ControlDraft& draft);
    // An element's text as copied: the control element as written, without its indentation.
    QString controlText(int control) const;
    // A copied element put back; error 5 when it is not one control element.
    int insertControlText(int position, const QString& elementText);

    // The text form of a millimetre value: at most two decimals, no trailing zeros.
    static QString formatNumber(double value);

private:
    void parse();
    void replace(qsizetype begin, qsizetype end, const QByteArray& with);
    void appendChild(const SourceControl& c, const QByteArray& element);
    QByteArray encode(const QString& text, bool allowReferences = true) const;
    QString decode(QByteArrayView bytes) const;
    QByteArray escaped(const QString& text, char quote) const;
    QByteArray newline() const;
    QByteArray indentBefore(qsizetype position) const;
    const SourceControl& at(int control) const;
    qsizetype insertionPoint(int position, QByteArray* indent) const;

    QByteArray bytes_;
    QString encoding_ = QStringLiteral("UTF-8");
    bool cp932_ = false;
    std::vector<SourceControl> controls_;
    std::vector<SourcePage> pages_;
    QString controlPrefix_ = QStringLiteral("yfl:");
    qsizetype areaContentBegin_ = -1, areaContentEnd_ = -1, areaEnd_ = 0;
    qsizetype lastAreaChildEnd_ = -1;
};

}  // namespace designer
