# The Python 3 counterpart of string_build.vbs (for comparing timings only).
import time

t = time.process_time()
letters = "abcdefghijklmnopqrstuvwxyz"
s = ""
n = 0
for i in range(1, 200001):
    k = i % 26
    s = s + letters[k:k + 1]
    if len(s) > 100:
        s = s[50:]
    n = n + (s.find("xyz") + 1)
print("found", n, len(s))
print(int((time.process_time() - t) * 1000))
