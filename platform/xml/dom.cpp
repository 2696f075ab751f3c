// The DOM facade: a strict, offline libxml2 parse copied into a small node tree, with white
// space between elements dropped; a document that declares entities is refused, and what
// reaches an entity reference all the same is expanded under a budget.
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
#include <stdexcept>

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

// Entity expansion is charged per character and per node it produces. A document needs far
// less than this; an expansion bomb reaches it after a few milliseconds and is refused whole.
constexpr qsizetype kExpansionBudget = 4 * 1024 * 1024;
constexpr int kMaxEntityDepth = 40;

struct LimitExceeded {
    QString why;
};

const QString kText = QStringLiteral("#text");
const QString kCData = QStringLiteral("#cdata-section");
const QString kComment = QStringLiteral("#comment");
const QString kDocument = QStringLiteral("#document");

QString fromXml(const xmlChar* s) {
    return s ? QString::fromUtf8(reinterpret_cast<const char*>(s)) : QString();
}

bool isXmlSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool allSpace(const char* s, int size) {
    for (int i = 0; i < size; ++i)
        if (!isXmlSpace(QChar(uchar(s[i])))) return false;
    return true;
}

size_t lengthOf(const xmlChar* s) {
    return s ? std::strlen(reinterpret_cast<const char*>(s)) : 0;
}

// Copies libxml2's tree into NodeData, resolving entity references into their content. The
// children of the element being copied collect on a stack (above those of its ancestors)
// and move into the arena when it is complete.
class TreeCopier {
public:
    TreeCopier(Document::Impl& impl, xmlDocPtr doc) : impl_(impl), doc_(doc) {}

    void copyDocument(xmlNodePtr first, NodeData* document) {
        size_t base = pending_.size();
        copyChildren(first, base);
        document->children = finish(base);
    }

private:
    void copyChildren(xmlNodePtr first, size_t base) {
        for (xmlNodePtr n = first; n; n = n->next) copyNode(n, base);
    }

    // White-space-only text between elements is dropped after adjacent texts were joined
    // (so "a&e;b" stays one text); CDATA sections are kept as written.
    NodeSpan finish(size_t base) {
        auto first = pending_.begin() + std::ptrdiff_t(base);
        auto last = std::remove_if(first, pending_.end(), [](const NodeData* c) {
            return c->type == NodeType::Text && allSpace(c->utf8, c->utf8Size);
        });
        NodeSpan span = impl_.list(pending_.data() + base, size_t(last - first));
        pending_.resize(base);
        return span;
    }

    void copyNode(xmlNodePtr n, size_t base) {
        switch (n->type) {
            case XML_ELEMENT_NODE:
                copyElement(n);
                break;
            case XML_TEXT_NODE:
                if (isDroppedSpace(n, base)) break;
                appendTextChild(base, n->content);
                break;
            case XML_CDATA_SECTION_NODE: {
                NodeData* d = add(NodeType::CData, kCData);
                size_t size = lengthOf(n->content);
                charge(qsizetype(size));
                impl_.appendUtf8(d, reinterpret_cast<const char*>(n->content), size);
                break;
            }
            case XML_COMMENT_NODE:
                add(NodeType::Comment, kComment)->value = value(n);
                break;
            case XML_PI_NODE:
                add(NodeType::ProcessingInstruction, fromXml(n->name))->value = value(n);
                break;
            case XML_ENTITY_REF_NODE:
                expandEntity(n, base);
                break;
            default:
                break;  // DTD nodes and the like are not part of the content
        }
    }

    // White space that is certain to be dropped (no text before it on the stack, none after
    // it in the same list, and not the end of an entity's content, which may be followed by
    // text) is skipped before it costs a string and a node.
    bool isDroppedSpace(xmlNodePtr n, size_t base) {
        qsizetype length = 0;
        for (const xmlChar* c = n->content; c && *c; ++c, ++length)
            if (*c != ' ' && *c != '\t' && *c != '\n' && *c != '\r') return false;
        if (pending_.size() > base && pending_.back()->type == NodeType::Text) return false;
        if (n->next ? n->next->type == XML_TEXT_NODE || n->next->type == XML_ENTITY_REF_NODE
                    : entityDepth_ > 0)
            return false;
        charge(length);
        return true;
    }

    QString value(xmlNodePtr n) {
        QString v = fromXml(n->content);
        charge(v.size());
        return v;
    }

    void copyElement(xmlNodePtr n) {
        NodeData* e = add(NodeType::Element, qualified(n->ns, n->name, &prefix_));
        e->prefix = prefix_;
        e->line = int(xmlGetLineNo(n));
        // Namespace declarations are not attributes (libxml2 keeps them apart): readers take
        // an element's first attribute by position, and that is the first one written.
        size_t attrBase = pending_.size();
        for (xmlAttrPtr at = n->properties; at; at = at->next) {
            NodeData* a = impl_.make(NodeType::Attribute);
            a->line = e->line;
            a->name = qualified(at->ns, at->name, &prefix_);
            a->prefix = prefix_;
            appendText(at->children, a->value);
            charge(a->name.size() + 1);
            pending_.push_back(a);
        }
        e->attributes = impl_.list(pending_.data() + attrBase, pending_.size() - attrBase);
        pending_.resize(attrBase);
        copyChildren(n->children, attrBase);
        e->children = finish(attrBase);
    }

    void expandEntity(xmlNodePtr ref, size_t base) {
        xmlEntityPtr ent = xmlGetDocEntity(doc_, ref->name);
        // Only internal entities have content here: external ones are never loaded, so a
        // reference to one contributes nothing.
        if (!ent || ent->etype != XML_INTERNAL_GENERAL_ENTITY) return;
        enter();
        if (ent->children)
            copyChildren(ent->children, base);
        else if (ent->content)
            appendTextChild(base, ent->content);
        --entityDepth_;
    }

    void appendText(xmlNodePtr first, QString& out) {
        for (xmlNodePtr n = first; n; n = n->next) {
            if (n->type == XML_TEXT_NODE) {
                out += value(n);
            } else if (n->type == XML_ENTITY_REF_NODE) {
                xmlEntityPtr ent = xmlGetDocEntity(doc_, n->name);
                if (!ent) continue;
                if (ent->etype == XML_INTERNAL_PREDEFINED_ENTITY) {
                    out += fromXml(ent->content);
                    continue;
                }
                if (ent->etype != XML_INTERNAL_GENERAL_ENTITY) continue;
                enter();
                if (ent->children) {
                    appendText(ent->children, out);
                } else {
                    QString t = fromXml(ent->content);
                    charge(t.size());
                    out += t;
                }
                --entityDepth_;
            }
        }
    }

    void enter() {
        if (++entityDepth_ > kMaxEntityDepth)
            throw LimitExceeded{QStringLiteral("entity references nested too deeply")};
        charge(1);
    }

    void charge(qsizetype cost) {
        if (entityDepth_ == 0) return;
        spent_ += cost;
        if (spent_ > kExpansionBudget)
            throw LimitExceeded{QStringLiteral("entity expansion exceeds the limit")};
    }

    // Adjacent texts (split by entity references) join into one text node.
    void appendTextChild(size_t base, const xmlChar* content) {
        size_t size = lengthOf(content);
        charge(qsizetype(size));
        NodeData* d = pending_.size() > base && pending_.back()->type == NodeType::Text
                          ? pending_.back()
                          : add(NodeType::Text, kText);
        impl_.appendUtf8(d, reinterpret_cast<const char*>(content), size);
    }

    NodeData* add(NodeType type, const QString& name) {
        charge(1);
        NodeData* d = impl_.make(type);
        d->name = name;
        pending_.push_back(d);
        return d;
    }

    // Names come from libxml2's dictionary, so one pointer pair is one name: each distinct
    // name is decoded once and shared by every node that carries it.
    QString qualified(xmlNsPtr ns, const xmlChar* local, qsizetype* prefix) {
        const xmlChar* p = ns ? ns->prefix : nullptr;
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
    xmlDocPtr doc_;
    std::vector<NodeData*> pending_;
    QHash<std::pair<const void*, const void*>, std::pair<QString, qsizetype>> names_;
    int entityDepth_ = 0;
    qsizetype spent_ = 0;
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

ErrorSink* sinkOf(void* userData) {
    auto* ctxt = static_cast<xmlParserCtxtPtr>(userData);
    return ctxt ? static_cast<ErrorSink*>(ctxt->_private) : nullptr;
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
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_COMPACT | XML_PARSE_BIG_LINES;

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
    ErrorSink sink;
    ctxt->_private = &sink;
    ctxt->sax->serror = collectError;
    ctxt->sax->entityDecl = refuseEntityDecl;
    ctxt->sax->unparsedEntityDecl = refuseUnparsedEntityDecl;
    xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), int(bytes.size()), nullptr, encoding,
                                      kParseOptions | options);
    bool ok = doc && ctxt->wellFormed && ctxt->nsWellFormed && !sink.failed;
    if (!ok) {
        impl.error = sink.first.isEmpty() ? QStringLiteral("malformed document") : sink.first;
        impl.errorCode = sink.code;
        impl.errorLine = sink.line;
        impl.errorColumn = sink.column;
        if (sink.refused) impl.refusal = Document::Refusal::EntityDeclared;
    } else {
        try {
            impl.document = impl.make(NodeType::Document);
            TreeCopier(impl, doc).copyDocument(doc->children, impl.document);
        } catch (const LimitExceeded& e) {
            impl.reset();
            impl.error = e.why;
            ok = false;
        } catch (const std::length_error&) {
            impl.reset();
            impl.error = QStringLiteral("text too long");
            ok = false;
        }
    }
    if (doc) xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    return ok;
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
