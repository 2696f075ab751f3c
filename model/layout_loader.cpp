// LoadLayout: the layout document read into Pages and Controls. Names of elements and
// attributes are compared in lower case, except the layout area, which is exactly "area".
#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/limits.h"
#include "layout_reader.h"
#include "xml/dom.h"
#include "ycollections.h"
#include "yparser.h"

namespace yflparser {

using automation::Error;
using automation::Variant;
namespace errc = automation::errc;

namespace {

// The first attribute in document order, whatever it is called.
QString firstAttributeValue(const xml::Node& node) {
    xml::Node attr = node.attribute(0);
    if (!attr) throw Error(errc::MissingObject);
    return attr.nodeValue();
}

// The text content of the first child node: a property or script element holds one text.
QString firstChildText(const xml::Node& node) {
    xml::Node first = node.child(0);
    if (!first) throw Error(errc::MissingObject);
    return first.text();
}

double number(const QString& text) {
    // Places and sizes are mostly a few plain digits, which mean the same in every locale;
    // anything else is read by the conversion rules.
    if (!text.isEmpty() && text.size() <= 9) {
        int32_t whole = 0;
        bool digits = true;
        for (QChar c : text) {
            if (c < u'0' || c > u'9') {
                digits = false;
                break;
            }
            whole = whole * 10 + (c.unicode() - u'0');
        }
        if (digits) return whole;
    }
    return automation::toDouble(Variant(text));
}

void loadPages(const xml::Node& extras, yPages& pages) {
    for (int i = 0; i < extras.childCount(); ++i) {
        auto page = readLayoutPage(extras.child(i));
        pages.Add(page, page->Name());
    }
}

ControlTypeName typeFromKeyword(const QString& keyword) {
    QString k = keyword.toLower();
    if (k == u"label") return ect_Label;
    if (k == u"textbox") return ect_TextBox;
    if (k == u"commandbutton") return ect_CommandButton;
    if (k == u"line") return ect_Line;
    return ect_Unknown;
}

// Runs one step of reading; a failure goes to `onFailure` when there is one.
template <typename Step>
void readPart(const xml::Node& where, const LayoutReadFailure& onFailure, Step step) {
    if (!onFailure) return step();
    try {
        step();
    } catch (const Error& e) {
        onFailure(where, e);
    }
}

}  // namespace

std::shared_ptr<yPage> readLayoutPage(const xml::Node& entry) {
    auto page = yPage::create();
    page->SetName(firstAttributeValue(entry));
    page->SetValue(Variant(number(entry.text())));
    return page;
}

std::shared_ptr<yControl> readLayoutControl(const xml::Node& element,
                                            const LayoutReadFailure& onFailure) {
    auto control = yControl::create();
    for (int i = 0; i < element.attributeCount(); ++i)
        readPart(element.attribute(i), onFailure, [&] {
            xml::Node attr = element.attribute(i);
            QString name = attr.nodeName().toLower();
            QString value = attr.nodeValue();
            if (name == u"type") {
                // A keyword outside the four leaves the kind as it was (unknown).
                if (ControlTypeName t = typeFromKeyword(value); t != ect_Unknown)
                    control->SetControlType(t);
            } else if (name == u"name") {
                control->SetControlName(value);
                control->SetName(value);
            } else if (name == u"top") {
                control->SetTop(number(value));
            } else if (name == u"left") {
                control->SetLeft(number(value));
            } else if (name == u"height") {
                control->SetHeight(number(value));
            } else if (name == u"width") {
                control->SetWidth(number(value));
            }
        });
    // Nearly every child is a property: their collection is sized once.
    control->Properties()->reserve(element.childCount());
    for (int i = 0; i < element.childCount(); ++i)
        readPart(element.child(i), onFailure, [&] {
            xml::Node child = element.child(i);
            if (child.nodeName().toLower() == u"yfl:script") {
                auto script = yScript::create();
                script->SetParent(control);
                script->SetName(firstAttributeValue(child));
                script->SetText(firstChildText(child));
                control->Scripts()->Add(script, script->Name());
            } else {
                // Anything else inside a control is a property named by its local name; a
                // comment or stray text has no content of its own and fails here.
                auto property = yProperty::create();
                property->SetParent(control);
                property->SetName(child.baseName());
                property->SetValue(Variant(firstChildText(child)));
                control->Properties()->Add(property, property->Name());
            }
        });
    return control;
}

void yParser::LoadLayout(const Variant& vData) {
    xml::Document doc;
    // Whatever cannot be read (no path, a missing or malformed file) leaves the document
    // without elements, which is a layout without an area.
    if (!vData.isEmpty() && !vData.isNull()) doc.load(automation::toText(vData));
    // A layout that declares entities is not one to pass over as unreadable: it is refused.
    if (doc.refusal() != xml::Document::Refusal::None)
        throw Error(errc::InvalidProcedureCall,
                    QStringLiteral("The layout %1 is not read: %2")
                        .arg(automation::toText(vData), doc.parseError()));
    loadLayoutDocument(doc);
}

void yParser::loadLayoutDocument(const xml::Document& doc) {
    xml::Node area = doc.firstElementByTagName(u"area");
    if (!area) return;
    // A layout with more controls than a screen holds is refused before anything changes.
    int64_t count = 0;
    for (int i = 0; i < area.childCount(); ++i)
        if (area.child(i).nodeName().compare(u"yfl:control", Qt::CaseInsensitive) == 0) ++count;
    if (count > automation::limits::kMaxControls)
        throw Error(errc::OutOfMemory,
                    QStringLiteral("The layout has %1 controls, more than the %2 a screen holds")
                        .arg(count)
                        .arg(automation::limits::kMaxControls));
    // Always from new collections: nothing of an earlier layout is merged, and what was added
    // before a failure stays in them.
    auto controls = yControls::create();
    auto pages = yPages::create();
    mvarControls = controls;
    mvarPages = pages;
    controls->reserve(int(count));
    for (int i = 0; i < area.childCount(); ++i) {
        xml::Node node = area.child(i);
        QString name = node.nodeName().toLower();
        if (name == u"extras") {
            loadPages(node, *pages);
        } else if (name == u"yfl:control") {
            auto control = readLayoutControl(node);
            // The key is the suffixed name at this moment; it does not follow later changes.
            controls->Add(control, control->Name());
        }
    }
}

}  // namespace yflparser
