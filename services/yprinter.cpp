// yPrinter: printing the page from the layout model.
#include "yprinter.h"

#include <QPageLayout>
#include <QPrinter>

#include "automation/conversions.h"
#include "automation/error.h"
#include "model/ycollections.h"
#include "model/yparser.h"
#include "service_icons.h"
#include "ui/common_dialog.h"
#include "ui/dialogs.h"
#include "ui/printer_device.h"

namespace yflObjects {

using automation::Args;
using automation::Variant;
using namespace yflparser;

namespace {

// The image control of the icon: 360 x 345 twips.
constexpr double kIconWidth = 360;
constexpr double kIconHeight = 345;

const QString kPrintFont = QStringLiteral("ＭＳ ゴシック");
constexpr double kPrintFontSize = 14;

const QString kPrintTitle = QStringLiteral("印刷");
const QString kPrintFailedMessage = QStringLiteral("印刷できませんでした。");

// Ends the printer's document unless it was finished: whatever was drawn before a failure of
// the printer is dropped, so a half page never reaches it and the next PrintOut starts a fresh
// document.
class OpenDocument {
public:
    explicit OpenDocument(ui::PrinterDevice& printer) : printer_(printer) {}
    ~OpenDocument() {
        if (!finished_) printer_.KillDoc();
    }
    OpenDocument(const OpenDocument&) = delete;
    OpenDocument& operator=(const OpenDocument&) = delete;

    void finish() {
        printer_.EndDoc();
        finished_ = true;
    }

private:
    ui::PrinterDevice& printer_;
    bool finished_ = false;
};

}  // namespace

yPrinter::yPrinter()
    : ServiceControl(icons::printerIcon(), kIconWidth, kIconHeight),
      mDlg(std::make_shared<ui::CommonDialog>()) {}

yPrinter::~yPrinter() = default;

const automation::ClassInfo& yPrinter::classInfo() const {
    using M = automation::Members<yPrinter>;
    const uint8_t method = uint8_t(automation::CallKind::Method);
    auto init = [](yPrinter& s, Args a) {
        s.Init(args::parser(args::at(a, 0)));
        return Variant();
    };
    auto printOut = [](yPrinter& s, Args) {
        s.PrintOut();
        return Variant();
    };
    static const automation::ClassInfo info(
        QStringLiteral("yPrinter"), {
                                        M::method(QStringLiteral("Init"), init, 0b1, method),
                                        M::method(QStringLiteral("PrintOut"), printOut, 0, method),
                                    });
    return info;
}

void yPrinter::Init(std::shared_ptr<yParser> pZP) {
    mvarParser = std::move(pZP);
}

void yPrinter::PrintOut() {
    // 1. Without a parser there is nothing to print from.
    if (!mvarParser) {
        ui::MessageBoxRequest request;
        request.text = kMissingParserMessage;
        request.buttons = ui::msgbox::OKOnly;
        request.icon = ui::msgbox::Exclamation;
        ui::Dialogs::current().messageBox(request);
        return;
    }
    ui::PrinterDevice& printer = ui::PrinterDevice::current();
    // The dialog starts with the paper turned the way the page is; the person may turn it back.
    // (A document that a script has begun on the printer keeps the paper as it is.)
    const std::optional<QSizeF> pageSize = PageSize();
    if (pageSize && !printer.printing())
        printer.printer().setPageOrientation(pageSize->width() > pageSize->height()
                                                 ? QPageLayout::Landscape
                                                 : QPageLayout::Portrait);
    try {
        // 2. Cancelling the dialog is a failure, and ends PrintOut like every failure below.
        mDlg->setCancelError(true);
        mDlg->ShowPrinter();
        // 3. The copies, as the 16-bit number the dialog reports.
        const int16_t copies = automation::toInteger(Variant(int32_t(mDlg->copies())));
        // The page prints at 1:1 whatever the paper, so a page larger than the paper's
        // printable area loses its edges: the person hears it before anything is printed.
        if (pageSize && !FitsPaper(printer, *pageSize)) return;
        // 4. Every copy reads the screen afresh, and all of them are read before the first
        // stroke: a value that cannot be printed stops PrintOut before a document exists.
        std::vector<Page> pages;
        for (int16_t copy = 1; copy <= copies; ++copy) pages.push_back(ReadPage());
        OpenDocument document(printer);
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) printer.NewPage();
            DrawPage(printer, pages[i]);
        }
        // 5. Only a finished document is sent.
        document.finish();
    } catch (const automation::Error& e) {
        // A cancel ends printing quietly. Any other failure has dropped whatever the printer
        // had begun (on the way out of the block), and the person is told that nothing was
        // printed and why.
        if (e.number() == ui::kCancelErrorNumber) return;
        ui::MessageBoxRequest request;
        const QString reason = e.description().isEmpty()
                                   ? automation::Error::standardText(e.number())
                                   : e.description();
        request.text = kPrintFailedMessage + u'\n' + reason;
        request.title = kPrintTitle;
        request.buttons = ui::msgbox::OKOnly;
        request.icon = ui::msgbox::Critical;
        ui::Dialogs::current().messageBox(request);
    }
}

std::optional<QSizeF> yPrinter::PageSize() const {
    // A layout without page settings (or with ones that are no numbers) has no shape to go by.
    try {
        const auto& pages = mvarParser->Pages();
        if (!pages) return std::nullopt;
        auto size = [&](const QString& key) {
            return double(automation::toSingle(pages->itemByKey(key)->Value()));
        };
        const QSizeF page(size(QStringLiteral("pagewidth")), size(QStringLiteral("pageheight")));
        if (!(page.width() > 0 && page.height() > 0)) return std::nullopt;
        return page;
    } catch (const automation::Error&) {
        return std::nullopt;
    }
}

bool yPrinter::FitsPaper(ui::PrinterDevice& printer, const QSizeF& page) {
    const QSizeF area = printer.printer().pageLayout().paintRect(QPageLayout::Millimeter).size();
    // Half a tenth of a millimetre is rounding in the paper's own sizes, not a lost edge.
    constexpr double kSlack = 0.05;
    if (page.width() <= area.width() + kSlack && page.height() <= area.height() + kSlack)
        return true;
    auto mm = [](const QSizeF& s) {
        return QStringLiteral("%1 × %2 mm")
            .arg(QString::number(s.width(), 'f', 0), QString::number(s.height(), 'f', 0));
    };
    ui::MessageBoxRequest request;
    request.text = QStringLiteral(
                       "ページ（%1）が用紙の印刷できる範囲（%2）に収まりません。\n"
                       "はみ出した部分は印刷されません。印刷しますか？")
                       .arg(mm(page), mm(area));
    request.title = kPrintTitle;
    request.buttons = ui::msgbox::OKCancel;
    request.icon = ui::msgbox::Exclamation;
    return ui::Dialogs::current().messageBox(request) == ui::msgbox::OK;
}

yPrinter::Page yPrinter::ReadPage() const {
    const auto& controls = mvarParser->Controls();
    if (!controls) throw automation::Error(automation::errc::MissingObject);
    Page page;
    for (int i = 1; i <= controls->Count(); ++i) {
        const yControl& control = *controls->itemAt(i);
        PageItem item;
        item.x = static_cast<float>(control.Left());
        item.y = static_cast<float>(control.Top());
        switch (control.ControlType()) {
            case ect_Label:
            case ect_TextBox:
                // A label prints its caption, a field its stored value as plain text, without
                // the field's display format. An empty field prints nothing, in its place.
                item.isText = true;
                item.text = automation::toText(control.Value());
                break;
            case ect_Line: {
                // Always vertical or horizontal: a height makes it vertical, whatever its
                // width.
                const float height = static_cast<float>(control.Height());
                const float width = static_cast<float>(control.Width());
                item.x2 = height != 0 ? item.x : item.x + width;
                item.y2 = height != 0 ? item.y + height : item.y;
                break;
            }
            default:
                // Command buttons and controls of unknown kinds never reach paper.
                continue;
        }
        page.push_back(std::move(item));
    }
    return page;
}

void yPrinter::DrawPage(ui::PrinterDevice& printer, const Page& page) {
    // The layout is in millimetres, as is the engine's drawing surface: the page is 1:1.
    printer.setScaleMode(ui::ScaleMode::Millimeters);
    for (const PageItem& item : page) {
        printer.setCurrentX(item.x);
        printer.setCurrentY(item.y);
        if (item.isText) {
            printer.setFontName(kPrintFont);
            printer.setFontSize(kPrintFontSize);
            printer.Print(item.text);
        } else {
            printer.Line(item.x2, item.y2);
        }
    }
}

}  // namespace yflObjects
