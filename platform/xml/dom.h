// A small read-only DOM over libxml2: documents parsed strictly and offline, with the node
// operations the layout model needs (child nodes, names, attributes, values, text content).
// White space between elements yields no nodes. A document that declares entities is refused.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace xml {

enum class NodeType { Document, Element, Attribute, Text, CData, Comment, ProcessingInstruction };

struct NodeData;

// A handle to one node of a Document. It is valid while its Document lives and holds no
// content of its own; a default-constructed handle is the null node ("none").
class Node {
public:
    Node() = default;

    bool isNull() const { return d_ == nullptr; }
    explicit operator bool() const { return d_ != nullptr; }
    bool operator==(const Node& o) const { return d_ == o.d_; }

    NodeType type() const;
    // The qualified name as written ("yfl:control"); "#text", "#cdata-section", "#comment",
    // "#document" for the nodes that have no name of their own.
    QString nodeName() const;
    // The name without its namespace prefix ("control"); empty for text, CDATA and comments.
    QString baseName() const;
    // The value of an attribute, text, CDATA section, comment or processing instruction; a
    // null QString for elements and the document.
    QString nodeValue() const;
    // The text content: for an element or the document, the text and CDATA of all descendants
    // joined in document order; for the other kinds, their value.
    QString text() const;

    // The line where an element (or the element of an attribute) starts in its document,
    // from 1; 0 for the other kinds.
    int line() const;

    int childCount() const;
    // The child at a 0-based position; the null node past the end.
    Node child(int index) const;
    int attributeCount() const;
    Node attribute(int index) const;  // in document order; the null node past the end

    // The first element below this node (in document order) whose qualified name is exactly
    // `name`; "*" matches every element. The null node when there is none.
    Node firstElementByTagName(QStringView name) const;
    std::vector<Node> elementsByTagName(QStringView name) const;

private:
    friend class Document;
    explicit Node(const NodeData* d) : d_(d) {}
    const NodeData* d_ = nullptr;
};

class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Each load replaces the content. A file that is missing, unreadable or not well-formed
    // (or that hits a limit) leaves the document without nodes and returns false. Paths are
    // local files; a "file:" URL is taken as its local path, nothing is fetched from a network.
    // With `maxBytes` (not negative), a file longer than that is refused without being read
    // further.
    bool load(const QString& path, qint64 maxBytes = -1);
    // The document given as text: its encoding declaration is not consulted.
    bool loadXML(QStringView text);
    // The document given as the bytes of a file (byte order mark and encoding declaration
    // decide how they are decoded).
    bool loadBytes(QByteArrayView bytes);

    bool hasContent() const;
    Node documentNode() const;
    Node documentElement() const;
    Node firstElementByTagName(QStringView name) const;
    std::vector<Node> elementsByTagName(QStringView name) const;

    // Why the last load failed, or an empty text after a successful one.
    const QString& parseError() const;
    // libxml2's number for the reason and where it found it, from 1; 0 when it gave none
    // (or the load worked).
    int parseErrorCode() const;
    int parseErrorLine() const;
    int parseErrorColumn() const;
    // Why the last load refused a document that no reader here takes, as opposed to one that
    // is unreadable or malformed: a reader reports a refusal instead of passing over it.
    enum class Refusal { None, EntityDeclared, TooLarge };
    Refusal refusal() const;

    struct Impl;  // opaque: the parsed tree

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace xml
