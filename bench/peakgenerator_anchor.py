# Anchor of the peak-picking benchmark: scipy's Savitzky-Golay filter and peak finder on the same
# signal. Arguments: signal file (raw little-endian doubles), window, prominence, repeats.
# Prints the best time in seconds and the number of peaks found.
import sys
import time

import numpy as np
from scipy.signal import find_peaks, savgol_filter

sig = np.fromfile(sys.argv[1], dtype='<f8')
window, prominence, repeats = int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
best = float('inf')
for _ in range(repeats):
    start = time.perf_counter()
    smooth = savgol_filter(sig, window, 1)
    peaks, _ = find_peaks(smooth, prominence=prominence)
    best = min(best, time.perf_counter() - start)
print(f"{best:.6f} {len(peaks)}")
