// yPrinter: printing the page from the layout model.
#include "yprinter.h"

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
    try {
        // 2. Cancelling the dialog is a failure, and ends PrintOut like every failure below.
        mDlg->setCancelError(true);
        mDlg->ShowPrinter();
        // 3. The copies, as the 16-bit number the dialog reports.
        const int16_t copies = automation::toInteger(Variant(int32_t(mDlg->copies())));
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
    } catch (const automation::Error&) {
        // A failure after the dialog ends printing without a message, as a cancel does; a
        // document the printer had begun is dropped on the way out.
    }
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
