// The dialog component: remembered settings, and cancel as an error when asked for.
#include "common_dialog.h"

#include <QPrinter>

#include "automation/error.h"
#include "dialogs.h"
#include "printer_device.h"
#include "values.h"

namespace ui {

using automation::Error;
using automation::Variant;
namespace errc = automation::errc;

// Publishes the settings and the dialog calls to scripts, and runs the dialogs. A property written
// by a script is converted from its variant and passed to the same setter that C++ callers use, so
// both meet the same checks. A Show method packs the current settings into a request, hands it to
// Dialogs::current() and gets an optional answer. An empty answer goes to cancelled(); a value is
// stored back, so the next dialog starts from it.
const automation::ClassInfo& CommonDialog::classInfo() const {
    using M = automation::Members<CommonDialog>;
    // Wraps a Show method as a script method that returns an empty variant. The inner lambda
    // copies f, because it is called long after this helper's parameter is gone.
    auto call = [](void (CommonDialog::*f)()) {
        return [f](CommonDialog& d, automation::Args) -> Variant {
            (d.*f)();
            return {};
        };
    };
    // Built on the first call and shared by all instances, so the handlers take the object as d
    // and capture none.
    static const automation::ClassInfo info(
        QStringLiteral("CommonDialog"),
        {
            M::property(
                QStringLiteral("CancelError"),
                [](CommonDialog& d) { return Variant(d.cancelError()); },
                [](CommonDialog& d, const Variant& v) { d.setCancelError(boolFromVariant(v)); }),
            M::property(
                QStringLiteral("Filter"), [](CommonDialog& d) { return Variant(d.filter()); },
                [](CommonDialog& d, const Variant& v) { d.setFilter(textFromVariant(v)); }),
            M::property(
                QStringLiteral("FilterIndex"),
                [](CommonDialog& d) { return Variant(static_cast<int16_t>(d.filterIndex())); },
                [](CommonDialog& d, const Variant& v) { d.setFilterIndex(longFromVariant(v)); }),
            M::property(
                QStringLiteral("FileName"), [](CommonDialog& d) { return Variant(d.fileName()); },
                [](CommonDialog& d, const Variant& v) { d.setFileName(textFromVariant(v)); }),
            M::property(
                QStringLiteral("DialogTitle"),
                [](CommonDialog& d) { return Variant(d.dialogTitle()); },
                [](CommonDialog& d, const Variant& v) { d.setDialogTitle(textFromVariant(v)); }),
            M::property(
                QStringLiteral("InitDir"), [](CommonDialog& d) { return Variant(d.initDir()); },
                [](CommonDialog& d, const Variant& v) { d.setInitDir(textFromVariant(v)); }),
            M::property(
                QStringLiteral("Copies"),
                [](CommonDialog& d) { return Variant(static_cast<int16_t>(d.copies())); },
                [](CommonDialog& d, const Variant& v) { d.setCopies(longFromVariant(v)); }),
            M::method(QStringLiteral("ShowOpen"), call(&CommonDialog::ShowOpen)),
            M::method(QStringLiteral("ShowSave"), call(&CommonDialog::ShowSave)),
            M::method(QStringLiteral("ShowPrinter"), call(&CommonDialog::ShowPrinter)),
        });
    return info;
}

void CommonDialog::setFilter(QString filter) {
    // Pairs need an odd number of bars: "Text|*.txt" has one and passes, "Text|*.txt|All" has two
    // and is refused, as is text with no bar. The empty filter also has none, so it is let through
    // first.
    if (!filter.isEmpty() && filter.count(u'|') % 2 == 0)
        throw Error(errc::InvalidPropertyValue,
                    QStringLiteral("A filter is pairs of text and pattern"));
    filter_ = std::move(filter);
}

void CommonDialog::setCopies(int copies) {
    // Checked before the assignment, so a refused value leaves the old count in place.
    if (copies < 1) throw Error(errc::InvalidPropertyValue);
    copies_ = copies;
}

void CommonDialog::cancelled() {
    // Without CancelError this returns normally, and the Show method ends without an error.
    if (cancelError_) throw Error(kCancelErrorNumber, QStringLiteral("Cancel was selected."));
}

static FileDialogRequest requestOf(const CommonDialog& d) {
    FileDialogRequest r;
    r.title = d.dialogTitle();
    r.filter = d.filter();
    r.filterIndex = d.filterIndex();
    r.fileName = d.fileName();
    r.initialDir = d.initDir();
    r.owner = d.owner();
    return r;
}

void CommonDialog::ShowOpen() {
    auto chosen = Dialogs::current().openFile(requestOf(*this));
    // Leaves before the assignment, so a cancel keeps the earlier FileName whether or not it
    // raises an error.
    if (!chosen) return cancelled();
    fileName_ = *chosen;
}

void CommonDialog::ShowSave() {
    auto chosen = Dialogs::current().saveFile(requestOf(*this));
    if (!chosen) return cancelled();
    fileName_ = *chosen;
}

void CommonDialog::ShowPrinter() {
    PrintDialogRequest r;
    r.copies = copies_;
    // The address of the program's own printer, not a copy: the copy count set at the end lands on
    // that printer.
    r.printer = &PrinterDevice::current().printer();
    r.owner = owner_;
    auto chosen = Dialogs::current().printDialog(r);
    if (!chosen) return cancelled();
    // Written past setCopies, so the minimum of 1 is kept here: an answer of 0 is stored as 1.
    copies_ = std::max(1, *chosen);
    // The copies are the printing code's to make: the printer itself prints each page once.
    r.printer->setCopyCount(1);
}

}  // namespace ui
