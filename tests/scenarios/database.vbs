' The DB Save and DB Load buttons on the sample database of demo.ini: the department on the
' screen is saved from the fields' SQL literals in one transaction and loads back field for
' field by its number alone; a save the database refuses changes nothing; demo.db is made from
' demo.sql on its first use.
Option Explicit

Dim data, fso, db, before, cn, rs

Set data = Screen.Control("yDataControl")
Set fso = CreateObject("Scripting.FileSystemObject")
db = Screen.Folder & "/demo.db"
' The first use starts from demo.sql, whatever was copied with the sample folder.
If fso.FileExists(db) Then fso.DeleteFile db

Function Query(sql)
    Set Query = cn.Execute(sql)
End Function

Sub OpenDatabase()
    Set cn = CreateObject("ADODB.Connection")
    ' The same connection string as the screen's: the file relative to the data folder.
    cn.Open data.DBSource
End Sub

' A department from its document, edited: a name with an apostrophe and a row without a date.
Screen.Answer "file", Screen.Folder & "/dept10.xml"
Screen.Click "btnLoad"
Screen.Type "dname_1", "Dev's{ENTER}"
Screen.Type "empno_5", "7005{ENTER}O'Hara{ENTER}{ENTER}7001{ENTER}{ENTER}"
before = data.GetXML(1)

Screen.Answer "message", vbOK
Screen.Click "btnDbSave"
Screen.Expect Screen.Messages.Count, 1, "message boxes of the save"
Screen.Expect Screen.Messages(1).Text, "データベースに保存しました。", "the message of the save"
Screen.Expect Screen.Messages(1).Title, "DB Save", "its title"
Screen.Check fso.FileExists(db), "demo.db was not made in the data folder"

OpenDatabase
Screen.Expect Query("SELECT dname FROM DEPT WHERE deptno = 10")(0).Value, "Dev's", "DEPT 10"
Screen.Expect Query("SELECT COUNT(*) FROM EMP WHERE deptno = 10")(0).Value, 5, "rows of EMP 10"
Set rs = Query("SELECT ename, job, mgr, hiredate FROM EMP WHERE empno = 7005")
Screen.Expect rs("ename").Value, "O'Hara", "the typed name"
Screen.Expect rs("mgr").Value, 7001, "the typed manager"
Screen.Check IsNull(rs("hiredate").Value), "an empty date field is not NULL in the database"
Screen.Check IsNull(Query("SELECT mgr FROM EMP WHERE empno = 7001")(0).Value), _
             "an empty number field is not NULL in the database"
Screen.Expect Query("SELECT hiredate FROM EMP WHERE empno = 7004")(0).Value, DateSerial(2010, 4, 1), _
              "a date field"
' The other departments of demo.sql are as they were.
Screen.Expect Query("SELECT COUNT(*) FROM EMP WHERE deptno = 20")(0).Value, 3, "rows of EMP 20"
cn.Close

' Loaded back into the emptied screen by the department number alone.
Screen.Answer "message", vbOK
Screen.Click "btnClear"
Screen.Type "deptno_1", "10{ENTER}"
Screen.Click "btnDbLoad"
Screen.Expect data.GetXML(1), before, "the department loaded from the database"
Screen.Expect Screen.Control("hiredate_4").Text, "2010/04/01", "hiredate_4 as shown"
Screen.Expect Screen.Messages.Count, 2, "message boxes after the load"

' A save that the database refuses (a second row with the number 7001) saves nothing of it.
Screen.Type "dname_1", "Lost{ENTER}"
Screen.Type "empno_6", "7001{ENTER}"
Screen.Answer "message", vbOK
Screen.Click "btnDbSave"
Screen.Check InStr(Screen.Messages(3).Text, "データベースに保存できません。" & vbCrLf & "SQLite: ") = 1, _
             "the message of the refused save: " & Screen.Messages(3).Text
Screen.Expect Screen.Messages(3).Icon, vbCritical, "its icon"
OpenDatabase
Screen.Expect Query("SELECT dname FROM DEPT WHERE deptno = 10")(0).Value, "Dev's", "DEPT 10 after the refused save"
Screen.Expect Query("SELECT COUNT(*) FROM EMP WHERE deptno = 10")(0).Value, 5, "rows of EMP 10 after it"
cn.Close

' A department the database does not hold: a message, and the screen stays as it was.
Screen.Type "deptno_1", "99{ENTER}"
Screen.Answer "message", vbOK
Screen.Click "btnDbLoad"
Screen.Expect Screen.Messages(4).Text, "データベースから読み込めません。" & vbCrLf & _
              "部門番号 99 はデータベースにありません。", "the message of a department not there"
Screen.Expect Screen.Control("dname_1").Value, "Lost", "dname_1 after it"
