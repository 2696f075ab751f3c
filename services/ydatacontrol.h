// yDataControl: the service control that gives the layout's scripts what they need to load,
// show and save the screen's data: it empties the text boxes, fills them from a data document
// (a file or a text), hands out the current values as a data document, asks for file names in
// the file dialogs, and offers the connection string of "demo.ini" as DBSource. The
// connection string is a secret: it is handed to scripts and to nothing else.
#pragma once

#include <functional>
#include <memory>

#include "service_control.h"

namespace ui {
class CommonDialog;
}
namespace yflparser {
class yControls;
class yParser;
}  // namespace yflparser

namespace yflObjects {

class yDataControl : public ServiceControl {
public:
    static inline const QString kFileFilter = QStringLiteral("XMLﾌｧｲﾙ(*.xml)|*.xml");
    static inline const QString kIniFile = QStringLiteral("demo.ini");
    static inline const QString kXmlProlog = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n"
        "<?xml-stylesheet type=\"text/xsl\" href=\"demo.xsl\"?>\r\n");

    yDataControl();
    ~yDataControl() override;
    const automation::ClassInfo& classInfo() const override;

    const QString& DBSource() const { return mvarDBSource; }
    void SetDBSource(const QString& connection) { mvarDBSource = connection; }

    // Keeps the parser (replacing any earlier one) and reads DBSource from "demo.ini" in the
    // data folder `pPath`: section "ADO", key "ConnStr"; "" when any of them is missing.
    void Init(const QString& pPath, std::shared_ptr<yflparser::yParser> pZP);
    // Sets the Value of every text box's live control to Empty; nothing else is touched.
    void Clear();
    // Clear, then the data document file at `pPath` into the text boxes.
    void LoadXML(const QString& pPath);
    // Clear, then the data document given as text into the text boxes.
    void SetXML(const QString& pList);
    // 1: the screen's values as a data document; 2: the same with the two prolog lines for a
    // file, or "" when the department number is empty; any other mode: "".
    QString GetXML(int16_t pMode);
    // 1: the open-file dialog, 2: the save-file dialog, any other mode: no dialog; the last
    // name chosen, or "" when the dialog was cancelled or failed.
    QString GetFilePath(int16_t pMode);

    const std::shared_ptr<yflparser::yParser>& parser() const { return mvarParser; }
    // The dialog component, which keeps the chosen name between calls.
    ui::CommonDialog& dlg() const { return *mDlg; }

private:
    yflparser::yParser& requireParser() const;
    // Clear; with `deferring`, inside a load, which then keeps the collection emptied.
    void emptyFields(std::shared_ptr<yflparser::yControls>* deferring);
    // The text boxes of `controls` still waiting to be emptied, emptied.
    void emptyWaitingFields(const std::shared_ptr<yflparser::yControls>& controls);
    // A load: `read` reads the document, calling the function it is given before writing.
    void readFields(const std::function<void(const std::function<void()>&)>& read);

    std::shared_ptr<yflparser::yParser> mvarParser;
    QString mvarDBSource;
    std::shared_ptr<ui::CommonDialog> mDlg;
};

}  // namespace yflObjects
