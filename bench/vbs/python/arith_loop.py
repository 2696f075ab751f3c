# The Python 3 counterpart of arith_loop.vbs (for comparing timings only).
import time

t = time.process_time()
s = 0
for i in range(1, 3000001):
    s = s + i % 7
print("sum", s)
print(int((time.process_time() - t) * 1000))
