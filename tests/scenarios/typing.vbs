' Typing into the fields as a person does: the filters of each field type, Enter moving on,
' the checks with their messages, and a refused field keeping the focus.
Option Explicit

Sub ExpectField(name, text, value, what)
    Screen.Expect Screen.Control(name).Text, text, what & ": the text of " & name
    Screen.Expect Screen.Control(name).Value, value, what & ": the value of " & name
End Sub

' A number field of two digits: letters are refused, a third digit does not fit, and Enter
' stores the number and moves on to the next field.
Screen.Type "deptno_1", "9x93{ENTER}"
ExpectField "deptno_1", "99", 99, "two digits"
Screen.Expect TypeName(Screen.Control("deptno_1").Value), "Decimal", "the type of a checked number"
Screen.Expect Screen.Focused, "dname_1", "the focus after Enter in deptno_1"
' The minus key turns the sign of the whole number over.
Screen.Type "mgr_1", "12-{ENTER}"
ExpectField "mgr_1", "-12", -12, "the minus key"

' A text field counts Shift-JIS bytes: ten bytes hold five full-width characters.
Screen.Type "ename_1", "山田太郎花子{ENTER}"
ExpectField "ename_1", "山田太郎花", "山田太郎花", "ten bytes"
Screen.Expect Screen.Focused, "job_1", "the focus after Enter in ename_1"
' Editing keys and modifiers: Ctrl+3 types nothing, Shift+x a capital.
Screen.Type "job_1", "ab^3c+x{LEFT}{LEFT}Z{END}Q{BS}{ENTER}"
ExpectField "job_1", "abZcX", "abZcX", "editing keys"

' A date is typed over its mask; an impossible date is refused with the check's message and
' the focus stays, a possible one is stored as a date.
Screen.Answer "message", vbOK
Screen.Type "hiredate_1", "20040230{ENTER}"
Screen.Expect Screen.Messages.Count, 1, "messages after 2004/02/30"
Screen.Expect Screen.Messages(1).Text, "正しい日付を入力してください。", "the date message"
Screen.Expect Screen.Messages(1).Icon, 0, "the date message's icon"
Screen.Expect Screen.Focused, "hiredate_1", "the focus after a refused date"
' Passing through the empty date field (Enter in mgr_1 moved there) stored its mask as Empty;
' the refused text does not change that.
Screen.Expect Screen.Control("hiredate_1").Value, Empty, "the value after a refused date"
Screen.Type "hiredate_1", "{DEL}20040229{ENTER}"
ExpectField "hiredate_1", "2004/02/29", DateSerial(2004, 2, 29), "a leap day"
Screen.Expect Screen.Focused, "empno_2", "the focus after the last field of a row"

' Leaving a half-typed date (by a click elsewhere) runs the check: the message, and the focus
' stays. Escape brings back the stored value, and then the focus may leave.
Screen.Type "hiredate_2", "2004"
Screen.Expect Screen.Control("hiredate_2").Text, "2004/__/__", "the date mask after four digits"
Screen.Answer "message", vbOK
Screen.Focus "ename_2"
Screen.Expect Screen.Messages.Count, 2, "messages after leaving 2004/__/__"
Screen.Expect Screen.Messages(2).Text, "正しい日付を入力してください。", "the message on leaving"
Screen.Expect Screen.Focused, "hiredate_2", "the focus after a refused exit"
Screen.Type "hiredate_2", "{ESC}"
Screen.Focus "ename_2"
Screen.Expect Screen.Focused, "ename_2", "the focus after Escape and a click"
Screen.Expect Screen.Control("hiredate_2").Value, "", "hiredate_2 after Escape"

' Tab leaves a number field with its check, as Enter does.
Screen.Type "empno_2", "7002{TAB}"
ExpectField "empno_2", "7002", 7002, "Tab"
Screen.Expect Screen.Focused, "ename_2", "the focus after Tab"
Screen.Expect Screen.Messages.Count, 2, "message boxes at the end"
