// The printer on QPrinter: positions in the chosen unit from the top-left corner of the
// printable area, converted to the printer's own resolution.
#include "printer_device.h"

#include <QFile>

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <cmath>

#include "automation/error.h"

namespace ui {

using automation::Error;
namespace errc = automation::errc;

// The platform's number for a failure of the printer.
static constexpr int kPrinterError = 482;

PrinterDevice::PrinterDevice() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

PrinterDevice::~PrinterDevice() {
    if (painter_) painter_->end();
}

PrinterDevice& PrinterDevice::current() {
    // Lives until the program ends; a printer torn down after the application would outlive
    // the toolkit it prints with.
    static PrinterDevice* device = new PrinterDevice;
    return *device;
}

void PrinterDevice::setOutputPdf(const QString& path) {
    if (painter_)
        throw Error(errc::InvalidProcedureCall, QStringLiteral("A document is being printed"));
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(path);
}

void PrinterDevice::setFontName(const QString& name) {
    if (name.trimmed().isEmpty()) throw Error(errc::InvalidPropertyValue);
    fontName_ = name;
}

void PrinterDevice::setFontSize(double points) {
    if (!std::isfinite(points) || points <= 0) throw Error(errc::InvalidPropertyValue);
    fontSize_ = points;
}

double PrinterDevice::devicePerUnit() const {
    return toPixels(1.0, unit_) * printer_->resolution() / kLogicalDpi;
}

double PrinterDevice::toDeviceX(double v) const {
    return v * devicePerUnit();
}
double PrinterDevice::toDeviceY(double v) const {
    return v * devicePerUnit();
}

QFont PrinterDevice::deviceFont() const {
    QFont f(fontName_);
    f.setPointSizeF(fontSize_);
    f.setBold(bold_);
    return f;
}

QPainter& PrinterDevice::painter() {
    if (!painter_) {
        auto p = std::make_unique<QPainter>();
        if (!p->begin(printer_.get()))
            throw Error(kPrinterError, QStringLiteral("The printer cannot start a document"));
        painter_ = std::move(p);
        page_ = 1;
    }
    return *painter_;
}

double PrinterDevice::scaleWidth() const {
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).width() / devicePerUnit();
}

double PrinterDevice::scaleHeight() const {
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).height() /
           devicePerUnit();
}

double PrinterDevice::textHeight(const QString& text) const {
    QFontMetricsF fm(deviceFont(), printer_.get());
    (void)text;
    return fm.height() / devicePerUnit();
}

double PrinterDevice::textWidth(const QString& text) const {
    QFontMetricsF fm(deviceFont(), printer_.get());
    return fm.horizontalAdvance(text) / devicePerUnit();
}

void PrinterDevice::Print(const QString& text) {
    QPainter& p = painter();
    p.setFont(deviceFont());
    p.setPen(Qt::black);
    QFontMetricsF fm(p.font(), printer_.get());
    // The text's cell starts at the current position: its baseline lies one ascent below.
    if (!text.isEmpty()) p.drawText(QPointF(toDeviceX(x_), toDeviceY(y_) + fm.ascent()), text);
    y_ += fm.height() / devicePerUnit();
    x_ = 0;
}

void PrinterDevice::Line(double x, double y) {
    Line(x_, y_, x, y);
}

void PrinterDevice::Line(double x1, double y1, double x2, double y2) {
    QPainter& p = painter();
    // The default line width: one dot of the printer.
    p.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(toDeviceX(x1), toDeviceY(y1)), QPointF(toDeviceX(x2), toDeviceY(y2)));
    x_ = x2;
    y_ = y2;
}

void PrinterDevice::NewPage() {
    painter();
    if (!printer_->newPage())
        throw Error(kPrinterError, QStringLiteral("The printer cannot start a new page"));
    ++page_;
    x_ = 0;
    y_ = 0;
}

void PrinterDevice::EndDoc() {
    if (painter_) {
        bool ok = painter_->end();
        painter_.reset();
        page_ = 0;
        if (!ok)
            throw Error(kPrinterError, QStringLiteral("The printer could not finish the document"));
    }
    x_ = 0;
    y_ = 0;
}

void PrinterDevice::KillDoc() {
    if (painter_) {
        printer_->abort();
        painter_->end();
        painter_.reset();
        // A PDF engine has already written what was drawn; a cancelled document leaves no
        // half file behind.
        if (printer_->outputFormat() == QPrinter::PdfFormat && !printer_->outputFileName().isEmpty())
            QFile::remove(printer_->outputFileName());
    }
    page_ = 0;
    x_ = 0;
    y_ = 0;
}

}  // namespace ui
