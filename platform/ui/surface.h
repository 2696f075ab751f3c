// Surface: the widget that a UserControl owns and draws its children on. It paints the
// control's own look: background colour and style (transparent or opaque), border style (none
// or a single line) and appearance (flat or three-dimensional), and reports resizes to its
// control.
#pragma once

#include <QWidget>

#include "colors.h"

namespace ui {

class UserControl;

class Surface : public QWidget {
    Q_OBJECT

public:
    explicit Surface(UserControl* owner, QWidget* parent = nullptr);
    ~Surface() override;

    OleColor backColor() const { return backColor_; }
    void setBackColor(OleColor color);
    int backStyle() const { return backStyle_; }      // 0 transparent, 1 opaque
    void setBackStyle(int style);                     // error 380 outside 0..1
    int borderStyle() const { return borderStyle_; }  // 0 none, 1 single line
    void setBorderStyle(int style);                   // error 380 outside 0..1
    int appearance() const { return appearance_; }    // 0 flat, 1 three-dimensional
    void setAppearance(int appearance);               // error 380 outside 0..1
    // Width of the border in pixels: 0, 1 for a flat line, 2 for a sunken 3-D edge.
    int borderWidth() const;

    UserControl* owner() const { return owner_; }
    void forgetOwner() { owner_ = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void borderChanged();
    // Tells the tile that holds this surface, if any, that the part it covers changed.
    void tellTile();

    UserControl* owner_;
    OleColor backColor_ = syscolor::ButtonFace;
    int backStyle_ = 1;
    int borderStyle_ = 0;
    int appearance_ = 1;
};

}  // namespace ui
