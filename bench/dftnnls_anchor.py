# Anchor of the DFT NNLS benchmark: scipy.optimize.nnls on the same system. Arguments: system
# file (A row by row, then b, raw little-endian doubles), rows, columns, repeats. Prints the best
# time in seconds, then the solution.
import sys
import time

import numpy as np
from scipy.optimize import nnls

rows, columns, repeats = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
data = np.fromfile(sys.argv[1], dtype='<f8')
A = data[:rows * columns].reshape(rows, columns)
b = data[rows * columns:]
best = float('inf')
for _ in range(repeats):
    start = time.perf_counter()
    x, _ = nnls(A, b, maxiter=50 * columns)
    best = min(best, time.perf_counter() - start)
print(f"{best:.6f}")
print(" ".join(repr(float(v)) for v in x))
