// The data document reader (LoadXML, XML let): the values of a DEPT element and its EMP rows
// written into the text boxes found by name.
#include <QHash>
#include <cstdint>
#include <vector>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/limits.h"
#include "model_generation.h"
#include "xml/dom.h"
#include "ycollections.h"
#include "yfunction.h"
#include "yparser.h"

namespace yflparser {

using automation::Error;
using automation::Variant;
namespace errc = automation::errc;

namespace {

// Lower case as QString::toLower gives it, without scanning the case tables for the usual
// ASCII name that is already lower case (and without a copy of it).
QString lowered(const QString& name) {
    for (QChar c : name)
        if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z')) return name.toLower();
    return name;
}

// The text boxes of the layout, indexed as they are first needed. A lookup gives what a walk
// of Controls in layout order would give (the first text box with that name, and the same
// failure if a text box before the match cannot say its name), but each control is looked at
// once per call, so reading grows linearly with the document. A write into a live control
// may run a script that changes the layout (controls added or taken away, renamed, given
// other properties); the index then starts again from the layout as it has become.
class TextBoxIndex {
public:
    explicit TextBoxIndex(const yParser& parser) : parser_(parser) {}

    static uint64_t hashOf(const QString& name) {
        return uint64_t(qHash(QStringView(name), size_t(0x9e3779b97f4a7c15ull)));
    }

    // Department fields: by ControlName, the occurrence does not count.
    yControl* byControlName(const QString& lowerName) {
        return find(byControlName_, lowerName, hashOf(lowerName),
                    [](const yControl& c) { return c.ControlName(); });
    }
    // Row fields: by the suffixed Name ("ename_3"), with its hash.
    yControl* byName(const QString& lowerName, uint64_t hash) {
        return find(byName_, lowerName, hash, [](const yControl& c) { return c.Name(); });
    }
    // Starts loading the part of the table where a row field's name will be looked for.
    void prefetchName(uint64_t hash) {
        if (!byName_.table.empty())
            __builtin_prefetch(&byName_.table[size_t(hash) & (byName_.table.size() - 1)]);
    }

    // To be called after each write: a changed model makes everything derived from it stale.
    void revalidate() {
        if (loaded_ && generation_ != detail::modelGeneration()) {
            loaded_ = false;
            byControlName_ = {};
            byName_ = {};
        }
    }

private:
    // An open-addressing table of the names seen so far. A slot holds part of the name's hash
    // beside the entry it stands for, so a probe compares texts only when the hashes agree:
    // the table stays small and a lookup touches few places, which matters once a layout has
    // tens of thousands of text boxes.
    struct Slot {
        uint32_t tag = 0;    // high half of the hash, never 0 in a used slot
        uint32_t entry = 0;  // 1-based index into `names`, 0 for an empty slot
    };
    struct Scan {
        std::vector<Slot> table;
        std::vector<std::pair<QString, yControl*>> names;  // lower-case name, first text box
        size_t next = 0;                                   // the next control to look at
    };

    static uint32_t tagOf(uint64_t hash) { return uint32_t(hash >> 32) | 1u; }

    // The slot where `name` is, or the empty one where it would go.
    static Slot& probe(Scan& scan, const QString& name, uint64_t hash) {
        size_t mask = scan.table.size() - 1;
        uint32_t tag = tagOf(hash);
        for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
            Slot& slot = scan.table[i];
            if (slot.entry == 0) return slot;
            if (slot.tag == tag && scan.names[slot.entry - 1].first == name) return slot;
        }
    }

    template <class NameOf>
    yControl* find(Scan& scan, const QString& key, uint64_t keyHash, NameOf nameOf) {
        revalidate();
        const auto& all = controls();
        if (scan.table.empty()) {
            // Room for every control at half load: the table never grows during a call.
            size_t size = 16;
            while (size < all.size() * 2) size *= 2;
            scan.table.resize(size);
            scan.names.reserve(all.size());
        }
        if (const Slot& hit = probe(scan, key, keyHash); hit.entry != 0)
            return scan.names[hit.entry - 1].second;
        while (scan.next < all.size()) {
            // Controls lie far apart in memory: the ones a few steps ahead are asked for
            // early, so that their loading overlaps the work on this one, and nearer ones
            // pass the request on to what a write through their live control will touch
            // (each stage reads only what an earlier one asked for).
            if (scan.next + 16 < all.size()) {
                const char* far = reinterpret_cast<const char*>(all[scan.next + 16]);
                __builtin_prefetch(far);
                __builtin_prefetch(far + 64);
                all[scan.next + 8]->prefetch();
                if (const auto& live = all[scan.next + 4]->Entity()) live->prefetchReferences(0);
                if (const auto& live = all[scan.next + 2]->Entity()) live->prefetchReferences(1);
            }
            yControl* c = all[scan.next];
            if (c->ControlType() != ect_TextBox) {
                ++scan.next;
                continue;
            }
            QString name;
            {
                // A name that is not cached may read an occurrence's default property, which
                // runs script code that may take this control (or any other) away: the control
                // is held while its name is read.
                std::shared_ptr<yControl> held = c->nameIsCached() ? nullptr : c->self<yControl>();
                name = lowered(nameOf(*c));
            }
            if (generation_ != detail::modelGeneration()) {
                // The layout changed under the scan: what it holds may be gone.
                revalidate();
                return walk(key, nameOf);
            }
            ++scan.next;
            uint64_t hash = hashOf(name);
            Slot& slot = probe(scan, name, hash);
            if (slot.entry != 0) continue;  // an earlier text box has this name
            scan.names.emplace_back(std::move(name), c);
            slot = {tagOf(hash), uint32_t(scan.names.size())};
            if (hash == keyHash && scan.names.back().first == key) return c;
        }
        return nullptr;
    }

    // The lookup as a plain walk of Controls in layout order, for when a name read changes the
    // layout: each control is held while it is looked at and nothing is indexed, so a script
    // that changes the layout on every read costs a walk per lookup, never a stale pointer.
    // The control found stays held (in found_) until the next walk, which is after the write.
    template <class NameOf>
    yControl* walk(const QString& key, NameOf nameOf) {
        found_.reset();
        std::shared_ptr<yControls> collection = parser_.Controls();
        if (!collection) throw Error(errc::MissingObject);
        for (int i = 1; i <= collection->Count(); ++i) {
            std::shared_ptr<yControl> c = collection->itemAt(i);
            if (c->ControlType() != ect_TextBox) continue;
            if (lowered(nameOf(*c)) == key) {
                found_ = std::move(c);
                return found_.get();
            }
        }
        return nullptr;
    }

    // The controls in layout order. The collection is held, and with it every control, for
    // as long as the model does not change (see revalidate).
    const std::vector<yControl*>& controls() {
        if (!loaded_) {
            collection_ = parser_.Controls();
            if (!collection_) throw Error(errc::MissingObject);
            const auto& items = collection_->items().items();
            controls_.clear();
            controls_.reserve(items.size());
            for (const Variant& item : items)
                controls_.push_back(static_cast<yControl*>(item.objectValue().get()));
            generation_ = detail::modelGeneration();
            loaded_ = true;
        }
        return controls_;
    }

    const yParser& parser_;
    bool loaded_ = false;
    uint64_t generation_ = 0;
    std::shared_ptr<yControls> collection_;
    std::vector<yControl*> controls_;
    Scan byControlName_;
    Scan byName_;
    std::shared_ptr<yControl> found_;  // the last control a walk found
};

void writeValue(TextBoxIndex& index, yControl* control, const xml::Node& element) {
    if (!control) return;  // no text box of that name: nothing happens
    Variant value = NullToDefault(Variant(element.text()));
    // The live control is held while it runs: its script may take the control away.
    automation::ObjectRef live = control->Entity();
    if (!live) throw Error(errc::MissingObject);
    live->let(u"Value", std::move(value));
    index.revalidate();
}

// A value that no field can show would fail in the middle of the reading, with the screen
// half written; the whole document is refused before the first field is touched instead.
void refuseUnshowableValues(const xml::Node& dept) {
    auto check = [](const xml::Node& element, const QString& field) {
        const qsizetype length = element.text().size();
        if (length > automation::limits::kMaxShownText)
            throw Error(errc::InvalidPropertyValue,
                        QStringLiteral("The data document's value for the field '%1' is too long "
                                       "to show: %2 characters, at most %3")
                            .arg(field)
                            .arg(length)
                            .arg(automation::limits::kMaxShownText));
    };
    int row = 0;
    for (int i = 0; i < dept.childCount(); ++i) {
        xml::Node node = dept.child(i);
        const QString name = lowered(node.nodeName());
        if (name == u"deptno" || name == u"dname") check(node, node.nodeName());
        if (name != u"emp") continue;
        const QString suffix = u'_' + QString::number(++row);
        for (int j = 0; j < node.childCount(); ++j)
            if (xml::Node value = node.child(j); value.type() == xml::NodeType::Element)
                check(value, value.nodeName() + suffix);
    }
}

QString megabytes(int64_t bytes) {
    return QString::number(bytes / (1024 * 1024));
}

Error tooLarge(const QString& what) {
    return Error(errc::InvalidProcedureCall,
                 QStringLiteral("The data document %1 is larger than %2 MB, more than any screen "
                                "holds; it is not read")
                     .arg(what, megabytes(automation::limits::kMaxDataDocumentBytes)));
}

void raiseRefusal(const xml::Document& doc, const QString& what) {
    switch (doc.refusal()) {
        case xml::Document::Refusal::None:
            return;
        case xml::Document::Refusal::TooLarge:
            throw tooLarge(what);
        case xml::Document::Refusal::EntityDeclared:
            throw Error(
                errc::InvalidProcedureCall,
                QStringLiteral("The data document %1 is not read: %2").arg(what, doc.parseError()));
    }
}

}  // namespace

xml::Document yParser::parseDataFile(const Variant& vData) {
    xml::Document doc;
    if (vData.isEmpty() || vData.isNull()) return doc;
    const QString path = automation::toText(vData);
    doc.load(path, automation::limits::kMaxDataDocumentBytes);
    raiseRefusal(doc, path);
    return doc;
}

xml::Document yParser::parseDataText(const QString& text) {
    xml::Document doc;
    // A text is measured in UTF-16 units: near enough to its size as a file for a limit that
    // lies far above any department.
    const QString what = QStringLiteral("given as text");
    if (text.size() > automation::limits::kMaxDataDocumentBytes) throw tooLarge(what);
    doc.loadXML(text);
    raiseRefusal(doc, what);
    return doc;
}

void yParser::SetXML(const QString& text, const std::function<void()>& beforeWriting) {
    readDataDocument(parseDataText(text), beforeWriting);
}

void yParser::LoadXML(const Variant& vData, const std::function<void()>& beforeWriting) {
    readDataDocument(parseDataFile(vData), beforeWriting);
}

void yParser::readDataDocument(const xml::Document& doc,
                               const std::function<void()>& beforeWriting) {
    xml::Node dept = doc.firstElementByTagName(u"DEPT");
    if (dept) refuseUnshowableValues(dept);
    if (beforeWriting) beforeWriting();
    if (!dept) return;
    TextBoxIndex index(*this);
    int16_t row = 0;  // rows are numbered by their position among the EMP elements
    // The keys of one row, in buffers kept for the whole call. They are all made (and the
    // table asked for their places) before the first is looked up, so that the lookups'
    // trips to memory overlap.
    std::vector<QString> keys;
    std::vector<uint64_t> hashes;
    for (int i = 0; i < dept.childCount(); ++i) {
        xml::Node node = dept.child(i);
        QString name = lowered(node.nodeName());
        if (name == u"deptno" || name == u"dname") {
            writeValue(index, index.byControlName(name), node);
        } else if (name == u"emp") {
            if (row == INT16_MAX) throw Error(errc::Overflow);
            ++row;
            QString suffix = u'_' + QString::number(row);
            size_t count = size_t(node.childCount());
            if (keys.size() < count) keys.resize(count);
            hashes.resize(count);
            for (size_t j = 0; j < count; ++j) {
                QString& key = keys[j];
                key.truncate(0);
                key += lowered(node.child(int(j)).nodeName());
                key += suffix;
                hashes[j] = TextBoxIndex::hashOf(key);
                index.prefetchName(hashes[j]);
            }
            for (size_t j = 0; j < count; ++j)
                writeValue(index, index.byName(keys[j], hashes[j]), node.child(int(j)));
        }
    }
}

}  // namespace yflparser
