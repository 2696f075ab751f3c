// PictureBox: the toolkit's picture box, a control that holds other controls (the drawing
// surface of a document) and may show a picture. Its children are measured in its ScaleMode.
// Members: BackColor, BorderStyle, ScaleMode, ScaleWidth, ScaleHeight, AutoSize, Refresh.
#pragma once

#include <QPixmap>

#include "control_container.h"
#include "user_control.h"

class QLabel;

namespace ui {

class PictureBox : public UserControl, public ContainerControl {
public:
    PictureBox();
    const automation::ClassInfo& classInfo() const override;

    QWidget* clientWidget() const override;
    QPoint clientOrigin() const override;
    ScaleMode childUnit() const override { return scaleMode_; }

    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode mode);
    // The picture; with AutoSize the box takes the picture's size.
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    // Repaints at once.
    void Refresh();

    void Resize() override;

private:
    void fitPicture();

    ScaleMode scaleMode_ = ScaleMode::Twips;
    QPixmap picture_;
    bool autoSize_ = false;
    QLabel* image_ = nullptr;
};

}  // namespace ui
