// PrinterDevice: the printer as the printing code drives it, on QPrinter (paper, or a PDF file
// for tests and "print to file"): a unit of measure (millimetres for pages), a font, a current
// position, one line of text with its top-left corner at the current position, a line from
// the current position to a point, a new page, and the end of the document, which sends it.
// Positions count from the top-left corner of the printable area. The document begins with the
// first output; EndDoc with nothing printed sends nothing.
#pragma once

#include <QFont>
#include <QString>
#include <memory>

#include "units.h"

class QPainter;
class QPrinter;

namespace ui {

class PrinterDevice {
public:
    PrinterDevice();
    ~PrinterDevice();
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    // The program's printer, the one the print dialog configures.
    static PrinterDevice& current();

    QPrinter& printer() { return *printer_; }
    // Sends the following documents to a PDF file instead of the printer.
    void setOutputPdf(const QString& path);

    ScaleMode scaleMode() const { return unit_; }
    void setScaleMode(ScaleMode unit) { unit_ = unit; }
    const QString& fontName() const { return fontName_; }
    void setFontName(const QString& name);  // error 380 for an empty name
    double fontSize() const { return fontSize_; }
    void setFontSize(double points);  // error 380 unless positive
    bool fontBold() const { return bold_; }
    void setFontBold(bool on) { bold_ = on; }
    double currentX() const { return x_; }
    double currentY() const { return y_; }
    void setCurrentX(double x) { x_ = x; }
    void setCurrentY(double y) { y_ = y; }
    // The printable area in the current unit.
    double scaleWidth() const;
    double scaleHeight() const;
    // Height of one line of text in the current font, in the current unit.
    double textHeight(const QString& text = QStringLiteral("Ag")) const;
    double textWidth(const QString& text) const;

    // Prints one line with its top-left corner at the current position, then moves the current
    // position to the start of the next line (x back to 0), as the platform's Print does.
    void Print(const QString& text);
    // A line from the current position to (x, y), which becomes the current position.
    void Line(double x, double y);
    void Line(double x1, double y1, double x2, double y2);
    void NewPage();
    // Ends the document and sends it; a later output starts the next document.
    void EndDoc();
    // Drops the document without sending it (after a failure part-way).
    void KillDoc();

    bool printing() const { return painter_ != nullptr; }
    int page() const { return page_; }  // the page being drawn, from 1; 0 before the document

private:
    QPainter& painter();
    QFont deviceFont() const;
    double toDeviceX(double v) const;
    double toDeviceY(double v) const;
    double devicePerUnit() const;

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    ScaleMode unit_ = ScaleMode::Twips;
    QString fontName_ = QStringLiteral("ＭＳ ゴシック");
    double fontSize_ = 9;
    bool bold_ = false;
    double x_ = 0, y_ = 0;
    int page_ = 0;
};

}  // namespace ui
