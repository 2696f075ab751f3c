# The Python 3 counterpart of bubble_sort.vbs (for comparing timings only).
import time


def sort_checksum(n):
    a = [0] * n
    seed = 12345
    for i in range(n):
        seed = (seed * 1103 + 12345) % 65536
        a[i] = seed
    for i in range(n - 1, 0, -1):
        swapped = False
        for j in range(i):
            if a[j] > a[j + 1]:
                tmp = a[j]
                a[j] = a[j + 1]
                a[j + 1] = tmp
                swapped = True
        if not swapped:
            break
    total = 0
    for i in range(0, n, 100):
        total += a[i]
    return f"{a[0]} {a[n - 1]} {total}"


t = time.process_time()
r = sort_checksum(3000)
print("sorted", r)
print(int((time.process_time() - t) * 1000))
