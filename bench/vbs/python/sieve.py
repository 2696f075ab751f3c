# The Python 3 counterpart of sieve.vbs (for comparing timings only).
import math
import time


def count_primes(n):
    flags = [False] * (n + 1)
    for i in range(2, n + 1):
        flags[i] = True
    count = 0
    root = math.isqrt(n)
    for i in range(2, n + 1):
        if flags[i]:
            count += 1
            if i <= root:
                for j in range(i * i, n + 1, i):
                    flags[j] = False
    return count


t = time.process_time()
r = count_primes(2000000)
print("primes", r)
print(int((time.process_time() - t) * 1000))
