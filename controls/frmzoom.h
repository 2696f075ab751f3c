// frmZoom: the zoom window, a small modal window that edits one field's value in a larger,
// resizable box. It holds a field of its own, txtTEXT, set up like the zoomed field; OK writes
// the edited value back to the zoomed field, Cancel leaves it alone. Places and sizes are in
// twips; the window keeps a size set in twips exactly as long as its pixels still show it.
#pragma once

#include <QDialog>
#include <QRectF>
#include <memory>

#include "ui/extender.h"

class QPushButton;

namespace ui {
class ControlContainer;
}

namespace yflControls {

class yField;

class frmZoom : public QDialog {
    Q_OBJECT

public:
    // The smallest size the window takes.
    static constexpr double kMinWidth = 5895;
    static constexpr double kMinHeight = 1515;

    // `owner` is the widget the window belongs to and opens centred on.
    explicit frmZoom(QWidget* owner = nullptr);
    ~frmZoom() override;

    // The zoomed field; setting it sets txtTEXT up from it (Enabled, FieldType, FieldFormat,
    // Size, Value, in that order; nothing else).
    std::shared_ptr<yField> Control() const { return mControl; }
    void SetControl(std::shared_ptr<yField> pControl);

    // The window's place on the screen and its size, in twips.
    double Top() const;
    double Left() const;
    double Width() const;
    double Height() const;
    void SetTop(double twips);
    void SetLeft(double twips);
    // Sizes below the minimum are raised to it.
    void SetWidth(double twips);
    void SetHeight(double twips);

    yField& txtTEXT() const { return *mTxtText; }
    // txtTEXT's place in the window, in twips (Left, Top, Width, Height).
    const ui::ExtenderRef& txtTEXTPlace() const { return mTxtTextPlace; }
    QPushButton* btnOK() const { return mBtnOK; }
    QPushButton* btnCancel() const { return mBtnCancel; }
    // A button's place in the window, in twips, as the resize rule set it.
    QRectF ButtonPlace(const QPushButton* button) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The window's cancel command (Escape) does what btnCancel does.
    void reject() override;

private:
    // A measure set in twips, kept exact for as long as the pixels it gave are unchanged.
    struct Measure {
        double twips = 0;
        int pixels = -1;
        double value(int now) const;
        void set(double twips);
    };

    void Form_Resize();
    void PlaceAtStartUp();
    void btnOK_Click();
    void btnCancel_Click();
    void placeButton(QPushButton* button, double top);

    std::shared_ptr<ui::ControlContainer> mControls;
    std::shared_ptr<yField> mTxtText;
    ui::ExtenderRef mTxtTextPlace;
    QPushButton* mBtnOK = nullptr;
    QPushButton* mBtnCancel = nullptr;
    double mButtonLeft = 4680;
    std::shared_ptr<yField> mControl;
    Measure mTop, mLeft, mWidth, mHeight;
};

}  // namespace yflControls
