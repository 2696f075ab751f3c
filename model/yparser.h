// yParser: the layout model of one screen (Controls and Pages), filled by LoadLayout, and the
// bridge between the live controls and data documents (LoadXML, XML let and get).
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "automation/object.h"
#include "model_generation.h"
#include "xml/dom.h"

namespace yflparser {

class yControls;
class yPages;

class yParser : public automation::Object {
public:
    yParser();
    ~yParser() override;
    static std::shared_ptr<yParser> create() { return std::make_shared<yParser>(); }
    const automation::ClassInfo& classInfo() const override;

    // None until the first LoadLayout of a document with a layout area.
    const std::shared_ptr<yControls>& Controls() const { return mvarControls; }
    void SetControls(std::shared_ptr<yControls> v) {
        mvarControls = std::move(v);
        detail::modelChanged();
    }
    const std::shared_ptr<yPages>& Pages() const { return mvarPages; }
    void SetPages(std::shared_ptr<yPages> v) { mvarPages = std::move(v); }

    // The screen's values as a data document; "" when the department number is empty.
    QString XML() const;
    // Writes the values of a data document given as text into the text boxes. A document
    // with a value longer than any field can show is refused whole (error 380 naming the
    // field) before anything is written; `beforeWriting` runs once that is settled.
    void SetXML(const QString& text, const std::function<void()>& beforeWriting = {});
    // The same, from the data document file at the path `vData`.
    void LoadXML(const automation::Variant& vData,
                 const std::function<void()>& beforeWriting = {});
    // Reads the layout document at the path `vData` into Controls and Pages. A file that is
    // missing, malformed or has no layout area changes nothing.
    void LoadLayout(const automation::Variant& vData);

    // The two readers on a document already parsed (for callers that hold one).
    void loadLayoutDocument(const xml::Document& doc);
    void readDataDocument(const xml::Document& doc,
                          const std::function<void()>& beforeWriting = {});

    // A data document parsed for readDataDocument. A missing or malformed one comes back
    // without content (which reads as nothing); one that declares entities or is larger than
    // automation::limits::kMaxDataDocumentBytes is an error, raised before anything is read,
    // so a caller that empties the screen first can parse first.
    static xml::Document parseDataFile(const automation::Variant& vData);
    static xml::Document parseDataText(const QString& text);

private:
    std::shared_ptr<yControls> mvarControls;
    std::shared_ptr<yPages> mvarPages;
};

}  // namespace yflparser
