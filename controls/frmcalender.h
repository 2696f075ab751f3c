// frmCalender: the calendar pop-up, a borderless modal window with a month calendar that
// returns the date the user picks. Used in this order: optionally write Value with the date to
// show first, call ShowCalendar, then read Value. The window is loaded when first used, hidden
// when a date is taken or the user closes it, and unloaded when Value is read or when it stops
// being the active window; a loaded window starts on the current date and time.
#pragma once

#include <QPointer>

#include "automation/variant.h"

class QCalendarWidget;
class QDialog;

namespace yflControls {

class frmCalender {
public:
    frmCalender();
    ~frmCalender();
    frmCalender(const frmCalender&) = delete;
    frmCalender& operator=(const frmCalender&) = delete;

    // Shows the calendar modally, owned by the application's active window; returns when the
    // window is hidden or closed.
    void ShowCalendar();
    // The chosen value, Empty or a date-time; reading it unloads the window.
    automation::Variant Value();
    // The calendar's date and time of day := the value as a date-time (error 13 when it is
    // none, 94 for Null).
    void SetValue(const automation::Variant& v);

    // The window and its calendar while loaded, else null.
    QDialog* window() const;
    QCalendarWidget* Calendar1() const { return mCalendar; }
    bool loaded() const { return !mWindow.isNull(); }

private:
    class Window;
    friend class Window;

    void Load();
    // Closing by code: the window really goes.
    void Unload();
    // The calendar's date with its time of day, as a serial.
    double CalendarDateTime() const;
    void SetCalendarDateTime(double serial);

    void Form_Resize();
    void Calendar1_DateClick();
    // False when the key is none of the calendar window's own.
    bool Calendar1_KeyPress(int keyAscii);
    void Form_Deactivate();
    // Any closing: the choice is cleared; the user's close only hides the window.
    bool Form_QueryUnload();

    QPointer<Window> mWindow;
    QPointer<QCalendarWidget> mCalendar;
    // The calendar shows days; its date carries a time of day as well.
    double mTimeOfDay = 0;
    automation::Variant mChosen;
    bool mPlaced = false;
    bool mUnloading = false;
};

}  // namespace yflControls
