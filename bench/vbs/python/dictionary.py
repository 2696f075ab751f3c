# The Python 3 counterpart of dictionary.vbs (for comparing timings only).
import time


def fill(d, n):
    for i in range(1, n + 1):
        k = "k" + str(i)
        if k in d:
            raise KeyError(k)
        d[k] = i
    s = 0
    for i in range(1, n + 1):
        s = s + d["k" + str(i)]
        if ("x" + str(i)) in d:
            s = s - 1
    for i in range(2, n + 1, 2):
        del d["k" + str(i)]
    return s


t = time.process_time()
d = {}
r = fill(d, 200000)
print("dictionary", r, len(d))
print(int((time.process_time() - t) * 1000))
