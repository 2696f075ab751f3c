' expect: bad_keys\.vbs\(5, 1\) error 5: keys "ab\{NOPE\}": no key is named "NOPE"
' Keys in a notation that names no key are the scenario's own error, at its line.
Option Explicit

Screen.Type "ename_1", "ab{NOPE}"
WScript.Echo "not reached"
