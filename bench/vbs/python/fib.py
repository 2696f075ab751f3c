# The Python 3 counterpart of fib.vbs (for comparing timings only).
import time


def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)


t = time.process_time()
r = fib(30)
print("fib", r)
print(int((time.process_time() - t) * 1000))
