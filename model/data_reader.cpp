// The data document reader (LoadXML, XML let): the values of a DEPT element and its EMP rows
// written into the text boxes found by name.
#include <QHash>
#include <vector>

#include "automation/error.h"
#include "xml/dom.h"
#include "ycollections.h"
#include "yfunction.h"
#include "yparser.h"

namespace yflparser {

using automation::Error;
using automation::Variant;
namespace errc = automation::errc;

namespace {

// The text boxes of the layout, indexed as they are first needed. A lookup gives what a walk
// of Controls in layout order would give (the first text box with that name, and the same
// failure if a text box before the match cannot say its name), but each control is looked at
// once per call, so reading grows linearly with the document.
class TextBoxIndex {
public:
    explicit TextBoxIndex(const yParser& parser) : parser_(parser) {}

    // Department fields: by ControlName, the occurrence does not count.
    yControl* byControlName(const QString& lowerName) {
        return find(byControlName_, lowerName, [](const yControl& c) { return c.ControlName(); });
    }
    // Row fields: by the suffixed Name ("ename_3").
    yControl* byName(const QString& lowerName) {
        // Rows usually name most text boxes of the layout: room for all of them at once.
        if (byName_.first.isEmpty()) byName_.first.reserve(qsizetype(controls().size()));
        return find(byName_, lowerName, [](const yControl& c) { return c.Name(); });
    }

private:
    struct Scan {
        QHash<QString, yControl*> first;
        size_t next = 0;
    };

    template <class NameOf>
    yControl* find(Scan& scan, const QString& key, NameOf nameOf) {
        if (auto it = scan.first.constFind(key); it != scan.first.constEnd()) return it.value();
        const auto& all = controls();
        while (scan.next < all.size()) {
            yControl* c = all[scan.next].get();
            if (c->ControlType() != ect_TextBox) {
                ++scan.next;
                continue;
            }
            QString name = nameOf(*c).toLower();
            ++scan.next;
            if (name == key) {
                scan.first.insert(name, c);  // not there yet: the lookup above missed it
                return c;
            }
            if (!scan.first.contains(name)) scan.first.insert(name, c);
        }
        return nullptr;
    }

    const std::vector<std::shared_ptr<yControl>>& controls() {
        if (!loaded_) {
            const auto& col = parser_.Controls();
            if (!col) throw Error(errc::MissingObject);
            controls_.reserve(size_t(col->Count()));
            for (int i = 1; i <= col->Count(); ++i) controls_.push_back(col->itemAt(i));
            loaded_ = true;
        }
        return controls_;
    }

    const yParser& parser_;
    bool loaded_ = false;
    std::vector<std::shared_ptr<yControl>> controls_;
    Scan byControlName_;
    Scan byName_;
};

void writeValue(yControl* control, const xml::Node& element) {
    if (!control) return;  // no text box of that name: nothing happens
    control->entity().let(u"Value", NullToDefault(Variant(element.text())));
}

}  // namespace

void yParser::SetXML(const QString& text) {
    xml::Document doc;
    doc.loadXML(text);
    readDataDocument(doc);
}

void yParser::LoadXML(const Variant& vData) {
    xml::Document doc;
    if (!vData.isEmpty() && !vData.isNull()) doc.load(automation::toText(vData));
    readDataDocument(doc);
}

void yParser::readDataDocument(const xml::Document& doc) {
    xml::Node dept = doc.firstElementByTagName(u"DEPT");
    if (!dept) return;
    TextBoxIndex index(*this);
    int16_t row = 0;  // rows are numbered by their position among the EMP elements
    QString key;
    for (int i = 0; i < dept.childCount(); ++i) {
        xml::Node node = dept.child(i);
        QString name = node.nodeName().toLower();
        if (name == u"deptno" || name == u"dname") {
            writeValue(index.byControlName(name), node);
        } else if (name == u"emp") {
            if (row == INT16_MAX) throw Error(errc::Overflow);
            ++row;
            QString suffix = u'_' + QString::number(row);
            for (int j = 0; j < node.childCount(); ++j) {
                xml::Node field = node.child(j);
                key.truncate(0);  // one buffer for every key of the call
                key += field.nodeName().toLower();
                key += suffix;
                writeValue(index.byName(key), field);
            }
        }
    }
}

}  // namespace yflparser
