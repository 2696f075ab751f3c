// CommonDialog: the dialog component a control keeps (dlg): it remembers its settings between
// calls (CancelError, Filter, FilterIndex, FileName, DialogTitle, InitDir, Copies) and shows
// the open-file, save-file and print dialogs through Dialogs::current(). With CancelError set,
// cancelling is error 32755 ("Cancel was selected."); without it a cancel changes nothing.
#pragma once

#include <QString>

#include "automation/object.h"

class QWidget;

namespace ui {

inline constexpr int kCancelErrorNumber = 32755;

class CommonDialog : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;

    bool cancelError() const { return cancelError_; }
    void setCancelError(bool on) { cancelError_ = on; }
    const QString& filter() const { return filter_; }
    void setFilter(QString filter);  // error 380 for an odd number of "|" parts
    int filterIndex() const { return filterIndex_; }
    void setFilterIndex(int index) { filterIndex_ = index; }
    const QString& fileName() const { return fileName_; }
    void setFileName(QString name) { fileName_ = std::move(name); }
    const QString& dialogTitle() const { return dialogTitle_; }
    void setDialogTitle(QString title) { dialogTitle_ = std::move(title); }
    const QString& initDir() const { return initDir_; }
    void setInitDir(QString dir) { initDir_ = std::move(dir); }
    int copies() const { return copies_; }
    void setCopies(int copies);  // error 380 below 1
    QWidget* owner() const { return owner_; }
    void setOwner(QWidget* owner) { owner_ = owner; }

    // Each sets FileName (or Copies) from the answer.
    void ShowOpen();
    void ShowSave();
    // Configures the program's printer (PrinterDevice::current()).
    void ShowPrinter();

private:
    void cancelled();

    bool cancelError_ = false;
    QString filter_;
    int filterIndex_ = 1;
    QString fileName_;
    QString dialogTitle_;
    QString initDir_;
    int copies_ = 1;
    QWidget* owner_ = nullptr;
};

}  // namespace ui
