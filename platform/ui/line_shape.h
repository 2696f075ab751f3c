// LineShape: the toolkit's line: end points X1, Y1, X2, Y2 in the unit of its container,
// BorderColor, BorderWidth (pixels). It raises no events and takes no mouse input.
#pragma once

#include <QLineF>

#include "user_control.h"

namespace ui {

class LineShape : public UserControl {
public:
    LineShape();
    const automation::ClassInfo& classInfo() const override;

    double x1() const { return x1_; }
    double y1() const { return y1_; }
    double x2() const { return x2_; }
    double y2() const { return y2_; }
    void setPoints(double x1, double y1, double x2, double y2);
    void setX1(double v) { setPoints(v, y1_, x2_, y2_); }
    void setY1(double v) { setPoints(x1_, v, x2_, y2_); }
    void setX2(double v) { setPoints(x1_, y1_, v, y2_); }
    void setY2(double v) { setPoints(x1_, y1_, x2_, v); }
    OleColor borderColor() const { return borderColor_; }
    void setBorderColor(OleColor c);
    int borderWidth() const { return borderWidth_; }
    void setBorderWidth(int pixels);  // error 380 outside 1..8192

    // The two end points in pixels of the surface (for painting and tests).
    QLineF pixelLine() const;

    // Once placed, the end points are measured in the container's unit.
    void Initialize() override { relayout(); }

private:
    void relayout();

    double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    OleColor borderColor_ = syscolor::WindowText;
    int borderWidth_ = 1;
};

}  // namespace ui
