# The Python 3 counterpart of sum_doubles.vbs (for comparing timings only).
import time


def sum_doubles(n):
    a = [0.0] * n
    for i in range(n):
        a[i] = i * 0.5
    s = 0
    for k in range(10):
        for i in range(n):
            s = s + a[i]
    return s


t = time.process_time()
r = sum_doubles(1000000)
print("sum", r)
print(int((time.process_time() - t) * 1000))
