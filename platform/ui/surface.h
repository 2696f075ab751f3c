// Surface: the widget that a UserControl owns and draws its children on. It paints the
// control's own look: background colour and style (transparent or opaque), border style (none
// or a single line) and appearance (flat or three-dimensional), then what its control paints
// itself, and reports resizes to its control.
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

// Where the next surface is made. A container that knows where a control goes before it creates
// it names that widget for the time of the creation, so that the surface starts as its child:
// a surface made as a window and moved there once its control has built its children would be
// made a window for nothing, and every child's font and palette resolved twice.
class SurfaceBirthplace {
public:
    explicit SurfaceBirthplace(QWidget* parent);
    ~SurfaceBirthplace();
    SurfaceBirthplace(const SurfaceBirthplace&) = delete;
    SurfaceBirthplace& operator=(const SurfaceBirthplace&) = delete;

    // The parent for the surface being made now, or null. Only the first surface made takes
    // it: a control that makes controls of its own while it is made leaves theirs windows.
    static QWidget* take();
};

}  // namespace ui
