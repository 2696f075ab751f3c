// yPrinter: the service control that prints the screen the engine shows: the text of every
// label and field of the layout at its layout position, and every line, in millimetres at
// 1:1 on the program's printer. The engine hands it the document's yParser through Init;
// scripts print with yPrinter.PrintOut.
#pragma once

#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "service_control.h"

namespace ui {
class CommonDialog;
class PrinterDevice;
}  // namespace ui

namespace yflparser {
class yControl;
}

namespace yflObjects {

class yPrinter : public ServiceControl {
public:
    static inline const QString kMissingParserMessage =
        QStringLiteral("コントロールが取得できません。");

    yPrinter();
    ~yPrinter() override;
    const automation::ClassInfo& classInfo() const override;

    // Keeps the parser, replacing any earlier one; none (Nothing) forgets it.
    void Init(std::shared_ptr<yflparser::yParser> pZP);
    // Asks for the copies in the print dialog (which starts in landscape for a page wider than
    // tall) and prints the page that many times, one page each, at 1:1. Before Init it only
    // shows its message; a cancelled dialog prints nothing. A page larger than the paper's
    // printable area is printed only when the person says so; a failure after the dialog
    // prints nothing and says why in a message.
    void PrintOut();

    const std::shared_ptr<yflparser::yParser>& parser() const { return mvarParser; }
    // The dialog component, which remembers its settings between calls.
    ui::CommonDialog& dlg() const { return *mDlg; }

private:
    // One thing on paper: a line of text with its top-left corner at (x, y), or a line from
    // (x, y) to (x2, y2); single-precision millimetres from the top-left corner of the drawing
    // area.
    struct PageItem {
        bool isText = false;
        float x = 0, y = 0, x2 = 0, y2 = 0;
        QString text;
    };
    using Page = std::vector<PageItem>;

    // The page as the layout describes it, reading every label's and field's value.
    Page ReadPage() const;
    static void DrawPage(ui::PrinterDevice& printer, const Page& page);
    // The layout's page in millimetres, when it gives one.
    std::optional<QSizeF> PageSize() const;
    // Whether the page fits the chosen paper, or the person wants it printed anyway.
    static bool FitsPaper(ui::PrinterDevice& printer, const QSizeF& page);

    std::shared_ptr<yflparser::yParser> mvarParser;
    std::shared_ptr<ui::CommonDialog> mDlg;
};

}  // namespace yflObjects
