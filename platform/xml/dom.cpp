// The DOM facade: a strict, offline libxml2 parse read through its SAX2 events straight into
// a small node tree, with white space between elements dropped; a document that declares
// entities is refused at the first declaration.
#include "dom.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QFile>
#include <QHash>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "libxml_setup.h"

namespace xml {

// A node's children or attributes: a run of pointers in the document's pointer arena.
struct NodeSpan {
    NodeData** items = nullptr;
    int size = 0;
    NodeData** begin() const { return items; }
    NodeData** end() const { return items + size; }
};

struct NodeData {
    NodeType type = NodeType::Element;
    int utf8Size = 0;
    int line = 0;  // where an element starts in its document (its attributes share it), from 1
    // Text and CDATA keep their characters as UTF-8 in the document's text blocks and become
    // a QString only when read: a large document then costs few allocations, and a reader
    // that hands each value on allocates it just as the old value it replaces is freed.
    const char* utf8 = nullptr;
    QString name;          // qualified name, or "#text" and the like
    qsizetype prefix = 0;  // length of the prefix plus its colon, 0 without a prefix
    QString value;         // the value of the other kinds
    NodeSpan children;
    NodeSpan attributes;

    QString valueText() const { return utf8 ? QString::fromUtf8(utf8, utf8Size) : value; }
};

struct Document::Impl {
    // Nodes and the lists that point to them live in large blocks that never move, so
    // handles stay valid and a document costs few allocations however many nodes it has.
    // Blocks grow from small (most documents are) to a fixed largest size.
    static constexpr size_t kFirstBlock = 64;
    static constexpr size_t kLargestBlock = 1024;  // 64 KiB of nodes: below the size the allocator
                                                   // maps afresh, so big documents reuse the heap
    std::vector<std::unique_ptr<NodeData[]>> nodeBlocks;
    size_t nodesUsed = 0, nodesCapacity = 0;
    std::vector<std::unique_ptr<NodeData*[]>> pointerBlocks;
    size_t pointersUsed = 0, pointersCapacity = 0;
    std::vector<std::unique_ptr<char[]>> textBlocks;
    size_t textUsed = 0, textCapacity = 0;
    NodeData* document = nullptr;
    QString error;
    int errorCode = 0, errorLine = 0, errorColumn = 0;
    Document::Refusal refusal = Document::Refusal::None;

    static size_t nextBlock(size_t previous) {
        return std::clamp(previous * 2, kFirstBlock, kLargestBlock);
    }
    NodeData* make(NodeType type) {
        if (nodesUsed == nodesCapacity) {
            nodesCapacity = nextBlock(nodesCapacity);
            nodeBlocks.push_back(std::make_unique<NodeData[]>(nodesCapacity));
            nodesUsed = 0;
        }
        NodeData* d = &nodeBlocks.back()[nodesUsed++];
        d->type = type;
        return d;
    }
    NodeSpan list(NodeData* const* from, size_t count) {
        if (count == 0) return {};
        if (pointersCapacity - pointersUsed < count) {
            size_t size = std::max(count, nextBlock(pointersCapacity) * 4);
            pointerBlocks.push_back(std::make_unique_for_overwrite<NodeData*[]>(size));
            pointersUsed = 0;
            pointersCapacity = size;
        }
        NodeData** at = pointerBlocks.back().get() + pointersUsed;
        std::copy(from, from + count, at);
        pointersUsed += count;
        return {at, int(count)};
    }
    // Room for `size` bytes of text that never moves.
    char* textSpace(size_t size) {
        static constexpr size_t kTextBlock = 16 * 1024;
        if (textCapacity - textUsed < size) {
            size_t capacity = std::max(size, kTextBlock);
            textBlocks.push_back(std::make_unique_for_overwrite<char[]>(capacity));
            textUsed = 0;
            textCapacity = capacity;
        }
        char* at = textBlocks.back().get() + textUsed;
        textUsed += size;
        return at;
    }
    // Sets or extends the UTF-8 text of `d`.
    void appendUtf8(NodeData* d, const char* s, size_t size) {
        if (size > size_t(INT_MAX - d->utf8Size)) throw std::length_error("text too long");
        // An empty section is an empty text, not a missing one, and takes no block (there may
        // be none yet).
        if (d->utf8Size == 0 && size == 0) {
            d->utf8 = "";
            return;
        }
        char* at = textSpace(size_t(d->utf8Size) + size);
        if (d->utf8Size) std::memcpy(at, d->utf8, size_t(d->utf8Size));
        if (size) std::memcpy(at + d->utf8Size, s, size);
        d->utf8 = at;
        d->utf8Size += int(size);
    }
    void reset() {
        nodeBlocks.clear();
        pointerBlocks.clear();
        textBlocks.clear();
        nodesUsed = nodesCapacity = 0;
        pointersUsed = pointersCapacity = 0;
        textUsed = textCapacity = 0;
        document = nullptr;
    }
};

namespace {

const QString kText = QStringLiteral("#text");
const QString kCData = QStringLiteral("#cdata-section");
const QString kComment = QStringLiteral("#comment");
const QString kDocument = QStringLiteral("#document");

QString fromXml(const xmlChar* s) {
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool allSpace(const std::string& s) {
    return std::all_of(s.begin(), s.end(), isXmlSpace);
}

// The nodes built from libxml2's SAX2 events as the document is parsed, so that no libxml2
// tree is built, copied and freed. The children of the open elements collect on a stack
// (above those of their ancestors) and move into the arena when their element ends. Text
// arrives in pieces and is gathered until its run ends: a run of white space alone is
// dropped, so that "a &amp; b" stays one text while the indentation between elements yields
// no node.
class TreeBuilder {
public:
    explicit TreeBuilder(Document::Impl& impl) : impl_(impl) {
        impl_.document = impl_.make(NodeType::Document);
        open_.push_back({impl_.document, 0});
    }

    void startElement(xmlParserCtxtPtr ctxt, const xmlChar* local, const xmlChar* prefix,
                      int attributeCount, int defaulted, const xmlChar** attributes) {
        endRun();
        NodeData* e = add(NodeType::Element, qualified(prefix, local, &prefix_));
        e->prefix = prefix_;
        e->line = xmlSAX2GetLineNumber(ctxt);
        // Attributes that a DTD supplies by default are not part of the document as written;
        // namespace declarations are not attributes either (libxml2 passes them apart), so
        // the first attribute is the first one written.
        const int written = attributeCount - defaulted;
        const size_t attrBase = pending_.size();
        for (int i = 0; i < written; ++i) {
            const xmlChar* const* at = attributes + 5 * i;  // local, prefix, URI, value, end
            NodeData* a = impl_.make(NodeType::Attribute);
            a->line = e->line;
            a->name = qualified(at[1], at[0], &prefix_);
            a->prefix = prefix_;
            a->value = attributeValue(ctxt, at[3], at[4]);
            pending_.push_back(a);
        }
        e->attributes = impl_.list(pending_.data() + attrBase, pending_.size() - attrBase);
        pending_.resize(attrBase);
        open_.push_back({e, attrBase});
    }

    void endElement() {
        endRun();
        if (open_.size() > 1) close();
    }

    void characters(const xmlChar* s, int size) {
        cdataOpen_ = false;
        run_.append(reinterpret_cast<const char*>(s), size_t(size));
    }

    // libxml2 joins a CDATA section to one that ends right before it; so does this.
    void cdata(const xmlChar* s, int size) {
        endRun();
        NodeData* d = cdataOpen_ ? pending_.back() : add(NodeType::CData, kCData);
        impl_.appendUtf8(d, reinterpret_cast<const char*>(s), size_t(size));
        cdataOpen_ = true;
    }

    // A reference that reaches the content names an entity that is not declared (a
    // declaration stops the parse): it contributes nothing, and the texts around it join.
    void reference() { cdataOpen_ = false; }

    void comment(const xmlChar* value) {
        endRun();
        add(NodeType::Comment, kComment)->value = fromXml(value);
    }

    void processingInstruction(const xmlChar* target, const xmlChar* data) {
        endRun();
        add(NodeType::ProcessingInstruction, fromXml(target))->value = fromXml(data);
    }

    // The document's own children, once the parse has succeeded.
    void finish() {
        endRun();
        while (open_.size() > 1) close();
        NodeData* document = open_.back().node;
        document->children = impl_.list(pending_.data(), pending_.size());
        pending_.clear();
    }

private:
    struct Open {
        NodeData* node;
        size_t base;  // where its children start on the pending stack
    };

    void close() {
        Open o = open_.back();
        open_.pop_back();
        o.node->children = impl_.list(pending_.data() + o.base, pending_.size() - o.base);
        pending_.resize(o.base);
        cdataOpen_ = false;
    }

    void endRun() {
        if (run_.empty()) return;
        if (!allSpace(run_)) impl_.appendUtf8(add(NodeType::Text, kText), run_.data(), run_.size());
        run_.clear();
    }

    NodeData* add(NodeType type, const QString& name) {
        cdataOpen_ = false;
        NodeData* d = impl_.make(type);
        d->name = name;
        pending_.push_back(d);
        return d;
    }

    // A value that the parser had to rewrite (it holds references or was normalised) comes
    // NUL-terminated and may still hold "&#38;" for an ampersand; libxml2's own reading of
    // such a value decides what it means, as when it builds a tree. A value read as written
    // points into the input and is taken as it is.
    static QString attributeValue(xmlParserCtxtPtr ctxt, const xmlChar* value, const xmlChar* end) {
        const auto size = int(end - value);
        if (*end != 0 || !std::memchr(value, '&', size_t(size)))
            return QString::fromUtf8(reinterpret_cast<const char*>(value), size);
        QString out;
        xmlNodePtr list = xmlStringLenGetNodeList(ctxt->myDoc, value, size);
        for (xmlNodePtr n = list; n; n = n->next) {
            if (n->type == XML_TEXT_NODE) {
                out += fromXml(n->content);
            } else if (n->type == XML_ENTITY_REF_NODE) {
                xmlEntityPtr ent = xmlGetDocEntity(ctxt->myDoc, n->name);
                if (ent && ent->etype == XML_INTERNAL_PREDEFINED_ENTITY)
                    out += fromXml(ent->content);
            }
        }
        xmlFreeNodeList(list);
        return out;
    }

    // Names come from libxml2's dictionary, so one pointer pair is one name: each distinct
    // name is decoded once and shared by every node that carries it.
    QString qualified(const xmlChar* p, const xmlChar* local, qsizetype* prefix) {
        auto key = std::make_pair(static_cast<const void*>(p), static_cast<const void*>(local));
        auto it = names_.constFind(key);
        if (it == names_.constEnd()) {
            QString prefixText = fromXml(p);
            QString name = p ? prefixText + u':' + fromXml(local) : fromXml(local);
            it = names_.insert(key, {name, p ? prefixText.size() + 1 : 0});
        }
        *prefix = it->second;
        return it->first;
    }

    Document::Impl& impl_;
    std::vector<Open> open_;
    std::vector<NodeData*> pending_;
    std::string run_;
    bool cdataOpen_ = false;  // the last child so far is a CDATA section
    QHash<std::pair<const void*, const void*>, std::pair<QString, qsizetype>> names_;
    qsizetype prefix_ = 0;
};

// Collects libxml2's diagnostics instead of printing them; the first error is the reason.
struct ErrorSink {
    QString first;
    int code = 0;
    int line = 0;
    int column = 0;
    bool failed = false;
    bool refused = false;  // the document declares entities
};

// What one parse shares with libxml2's callbacks, through the context's private pointer.
struct ParseSession {
    ErrorSink errors;
    xmlParserCtxtPtr ctxt = nullptr;
    TreeBuilder* tree = nullptr;
    std::exception_ptr failure;  // thrown while building: rethrown once libxml2 has returned
};

ParseSession* sessionOf(void* userData) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
    return ctxt ? static_cast<ParseSession*>(ctxt->_private) : nullptr;
}

ErrorSink* sinkOf(void* userData) {
    ParseSession* session = sessionOf(userData);
    return session ? &session->errors : nullptr;
}

void collectError(void* userData, xmlErrorPtr err) {
    ErrorSink* sink = sinkOf(userData);
    if (!sink || !err || err->level < XML_ERR_ERROR) return;
    if (!sink->failed) {
        sink->first =
            QString::fromUtf8(err->message ? err->message : "malformed document").trimmed();
        if (err->line > 0) sink->first += QStringLiteral(" (line %1)").arg(err->line);
        sink->code = err->code;
        sink->line = err->line;
        sink->column = err->int2;
    }
    sink->failed = true;
}

// No document this program reads needs an entity of its own, and declared entities are what
// expansion bombs are made of (nested references that the library takes seconds to report even
// when none of them is declared). The parse stops at the first declaration, before any of its
// content is looked at.
void refuseEntity(void* userData, const xmlChar* name) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
    ErrorSink* sink = sinkOf(userData);
    if (sink && !sink->refused) {
        sink->refused = true;
        sink->failed = true;
        sink->line = xmlSAX2GetLineNumber(ctxt);
        sink->first = QStringLiteral(
                          "the document declares the entity \"%1\" (line %2), and "
                          "entity declarations are not accepted")
                          .arg(fromXml(name))
                          .arg(xmlSAX2GetLineNumber(ctxt));
    }
    xmlStopParser(ctxt);
}

void refuseEntityDecl(void* ctx, const xmlChar* name, int, const xmlChar*, const xmlChar*,
                      xmlChar*) {
    refuseEntity(ctx, name);
}

void refuseUnparsedEntityDecl(void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*,
                              const xmlChar*) {
    refuseEntity(ctx, name);
}

// The content events go to the session's tree. Only the document's own parse builds: libxml2
// parses an entity's content in a context of its own, and that content is never taken (no
// declared entity gets that far). An exception may not cross libxml2's frames: it stops the
// parse and is kept for the caller.
template <typename Build>
void build(void* userData, Build step) {
    ParseSession* session = sessionOf(userData);
    if (!session || session->ctxt != userData || session->failure) return;
    if (session->ctxt->inSubset) return;  // comments and PIs of the DTD are not content
    try {
        step(*session->tree);
    } catch (...) {
        session->failure = std::current_exception();
        xmlStopParser(session->ctxt);
    }
}

void onStartElement(void* ctx, const xmlChar* local, const xmlChar* prefix, const xmlChar*, int,
                    const xmlChar**, int attributeCount, int defaulted,
                    const xmlChar** attributes) {
    build(ctx, [&](TreeBuilder& t) {
        t.startElement(static_cast<xmlParserCtxtPtr>(ctx), local, prefix, attributeCount, defaulted,
                       attributes);
    });
}

void onEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    build(ctx, [](TreeBuilder& t) { t.endElement(); });
}

void onCharacters(void* ctx, const xmlChar* s, int size) {
    build(ctx, [&](TreeBuilder& t) { t.characters(s, size); });
}

void onCData(void* ctx, const xmlChar* s, int size) {
    build(ctx, [&](TreeBuilder& t) { t.cdata(s, size); });
}

void onReference(void* ctx, const xmlChar*) {
    build(ctx, [](TreeBuilder& t) { t.reference(); });
}

void onComment(void* ctx, const xmlChar* value) {
    build(ctx, [&](TreeBuilder& t) { t.comment(value); });
}

void onProcessingInstruction(void* ctx, const xmlChar* target, const xmlChar* data) {
    build(ctx, [&](TreeBuilder& t) { t.processingInstruction(target, data); });
}

// Encoding failures are reported through libxml2's generic channel, which prints to standard
// error; during a parse that channel is silenced (the parse fails on its own).
void ignoreGenericError(void*, const char*, ...) {}

class SilenceGenericErrors {
public:
    SilenceGenericErrors() : func_(xmlGenericError), ctx_(xmlGenericErrorContext) {
        xmlSetGenericErrorFunc(nullptr, ignoreGenericError);
    }
    ~SilenceGenericErrors() { xmlSetGenericErrorFunc(ctx_, func_); }

private:
    xmlGenericErrorFunc func_;
    void* ctx_;
};

// Strict and offline: no recovery, no network, no DTD loading, no default attributes from a
// DTD, no entity substitution by the parser (so external entities stay unread), no XInclude.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;

void findAll(const NodeData* n, QStringView name, bool firstOnly, std::vector<Node>& out,
             Node (*wrap)(const NodeData*)) {
    for (const NodeData* c : n->children) {
        if (c->type != NodeType::Element) continue;
        if (name == u"*" || c->name == name) {
            out.push_back(wrap(c));
            if (firstOnly) return;
        }
        findAll(c, name, firstOnly, out, wrap);
        if (firstOnly && !out.empty()) return;
    }
}

}  // namespace

// ---- Node -------------------------------------------------------------------------------

NodeType Node::type() const {
    return d_ ? d_->type : NodeType::Document;
}

QString Node::nodeName() const {
    if (!d_) return {};
    if (d_->type == NodeType::Document) return kDocument;
    return d_->name;
}

QString Node::baseName() const {
    if (!d_) return {};
    switch (d_->type) {
        case NodeType::Element:
        case NodeType::Attribute:
        case NodeType::ProcessingInstruction:
            return d_->name.mid(d_->prefix);
        default:
            return QStringLiteral("");
    }
}

QString Node::nodeValue() const {
    if (!d_ || d_->type == NodeType::Element || d_->type == NodeType::Document) return {};
    return d_->valueText();
}

namespace {
void appendContent(const NodeData* n, QString& out) {
    for (const NodeData* c : n->children) {
        if (c->type == NodeType::Text || c->type == NodeType::CData)
            out += c->valueText();
        else if (c->type == NodeType::Element)
            appendContent(c, out);
    }
}
}  // namespace

QString Node::text() const {
    if (!d_) return {};
    if (d_->type != NodeType::Element && d_->type != NodeType::Document) return d_->valueText();
    // The usual case, an element holding one text, needs no joining.
    if (d_->children.size == 1) {
        NodeType only = d_->children.items[0]->type;
        if (only == NodeType::Text || only == NodeType::CData)
            return d_->children.items[0]->valueText();
    }
    QString out;
    appendContent(d_, out);
    return out;
}

int Node::line() const {
    return d_ ? d_->line : 0;
}

int Node::childCount() const {
    return d_ ? d_->children.size : 0;
}

Node Node::child(int index) const {
    if (!d_ || index < 0 || index >= d_->children.size) return {};
    return Node(d_->children.items[index]);
}

int Node::attributeCount() const {
    return d_ ? d_->attributes.size : 0;
}

Node Node::attribute(int index) const {
    if (!d_ || index < 0 || index >= d_->attributes.size) return {};
    return Node(d_->attributes.items[index]);
}

Node Node::firstElementByTagName(QStringView name) const {
    std::vector<Node> out;
    if (d_) findAll(d_, name, true, out, [](const NodeData* d) { return Node(d); });
    return out.empty() ? Node() : out.front();
}

std::vector<Node> Node::elementsByTagName(QStringView name) const {
    std::vector<Node> out;
    if (d_) findAll(d_, name, false, out, [](const NodeData* d) { return Node(d); });
    return out;
}

// ---- Document ---------------------------------------------------------------------------

Document::Document() : impl_(std::make_unique<Impl>()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

namespace {

bool parseInto(Document::Impl& impl, QByteArrayView bytes, const char* encoding, int options) {
    detail::ensureLibxmlReady();
    impl.reset();
    impl.error.clear();
    impl.errorCode = impl.errorLine = impl.errorColumn = 0;
    impl.refusal = Document::Refusal::None;
    if (bytes.size() > INT_MAX) {
        impl.error = QStringLiteral("document too large");
        return false;
    }
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) {
        impl.error = QStringLiteral("out of memory");
        return false;
    }
    SilenceGenericErrors quiet;
    TreeBuilder tree(impl);
    ParseSession session;
    session.ctxt = ctxt;
    session.tree = &tree;
    ctxt->_private = &session;
    // libxml2 still builds the document node and its DTD (it needs them for its checks);
    // the content is built here.
    xmlSAXHandlerPtr sax = ctxt->sax;
    sax->serror = collectError;
    sax->entityDecl = refuseEntityDecl;
    sax->unparsedEntityDecl = refuseUnparsedEntityDecl;
    sax->startElementNs = onStartElement;
    sax->endElementNs = onEndElement;
    sax->characters = onCharacters;
    sax->ignorableWhitespace = onCharacters;
    sax->cdataBlock = onCData;
    sax->reference = onReference;
    sax->comment = onComment;
    sax->processingInstruction = onProcessingInstruction;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), int(bytes.size()), nullptr, encoding,
                                      kParseOptions | options);
    const ErrorSink& sink = session.errors;
    bool ok = doc && ctxt->wellFormed && ctxt->nsWellFormed && !sink.failed && !session.failure;
    if (doc) xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    if (session.failure) {
        impl.reset();
        try {
            std::rethrow_exception(session.failure);
        } catch (const std::length_error&) {
            impl.error = QStringLiteral("text too long");
            return false;
        }
    }
    if (!ok) {
        impl.reset();
        impl.error = sink.first.isEmpty() ? QStringLiteral("malformed document") : sink.first;
        impl.errorCode = sink.code;
        impl.errorLine = sink.line;
        impl.errorColumn = sink.column;
        if (sink.refused) impl.refusal = Document::Refusal::EntityDeclared;
        return false;
    }
    tree.finish();
    return true;
}

}  // namespace

bool Document::load(const QString& path, qint64 maxBytes) {
    QString local = path;
    if (path.startsWith(u"file:", Qt::CaseInsensitive)) local = QUrl(path).toLocalFile();
    QFile f(local);
    impl_->refusal = Refusal::None;
    if (local.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        impl_->reset();
        impl_->error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    if (maxBytes < 0) return loadBytes(f.readAll());
    // Read one byte past the limit rather than trust the size the file system reports: a
    // device or a pipe reports none and never ends.
    QByteArray bytes = f.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        impl_->reset();
        impl_->error = QStringLiteral("the document is larger than %1 bytes").arg(maxBytes);
        impl_->refusal = Refusal::TooLarge;
        return false;
    }
    return loadBytes(bytes);
}

bool Document::loadXML(QStringView text) {
    // The text is already characters: it is handed over as UTF-8 and whatever encoding the
    // declaration names is ignored.
    return parseInto(*impl_, text.toUtf8(), "UTF-8", XML_PARSE_IGNORE_ENC);
}

bool Document::loadBytes(QByteArrayView bytes) {
    return parseInto(*impl_, bytes, nullptr, 0);
}

bool Document::hasContent() const {
    return impl_->document != nullptr;
}

Node Document::documentNode() const {
    return Node(impl_->document);
}

Node Document::documentElement() const {
    if (!impl_->document) return {};
    for (const NodeData* c : impl_->document->children)
        if (c->type == NodeType::Element) return Node(c);
    return {};
}

Node Document::firstElementByTagName(QStringView name) const {
    return documentNode().firstElementByTagName(name);
}

std::vector<Node> Document::elementsByTagName(QStringView name) const {
    return documentNode().elementsByTagName(name);
}

const QString& Document::parseError() const {
    return impl_->error;
}

int Document::parseErrorCode() const {
    return impl_->errorCode;
}

int Document::parseErrorLine() const {
    return impl_->errorLine;
}

int Document::parseErrorColumn() const {
    return impl_->errorColumn;
}

Document::Refusal Document::refusal() const {
    return impl_->refusal;
}

}  // namespace xml
