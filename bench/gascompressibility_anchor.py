# Anchor of the gas-table benchmark: scipy's linear RegularGridInterpolator on the same grid and
# points. Arguments: data file (raw little-endian doubles: nP, nT, nPoints, the pressures, the
# temperatures, Z row by row, then P and T of each point), repeats. Prints the best time in
# seconds for all points.
import sys
import time

import numpy as np
from scipy.interpolate import RegularGridInterpolator

data = np.fromfile(sys.argv[1], dtype='<f8')
repeats = int(sys.argv[2])
n_p, n_t, n_points = (int(x) for x in data[:3])
at = 3
p = data[at:at + n_p]
at += n_p
t = data[at:at + n_t]
at += n_t
z = data[at:at + n_p * n_t].reshape(n_p, n_t)
at += n_p * n_t
points = data[at:at + 2 * n_points].reshape(n_points, 2)
interpolator = RegularGridInterpolator((p, t), z, method='linear', bounds_error=False, fill_value=None)
best = float('inf')
for _ in range(repeats):
    start = time.perf_counter()
    interpolator(points)
    best = min(best, time.perf_counter() - start)
print(f"{best:.6f}")
