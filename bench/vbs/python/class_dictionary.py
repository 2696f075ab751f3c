# The Python 3 counterpart of class_dictionary.vbs (for comparing timings only).
import time


class Counter:
    def __init__(self):
        self.total = 0

    def add(self, v):
        self.total = self.total + v

    @property
    def value(self):
        return self.total


t = time.process_time()
c = Counter()
d = {}
for i in range(1, 1000001):
    c.add(i)
    d[i % 1000] = i
print("total", c.value, len(d))
print(int((time.process_time() - t) * 1000))
