# The synthetic detector run of peakrun.cpp, step for step, for reference values (computed once
# with /usr/bin/python3 and pasted into the tests; no test runs this).
import math

M64 = (1 << 64) - 1


def peak_run(n=2000, min_per_pt=0.01, base0=0.2, base_slope=0.0, peaks=(), noise=2e-5, seed=1):
    state = seed
    sig = []
    for i in range(n):
        t = float(i) * min_per_pt
        s = base0 + base_slope * t
        for height, centre, sigma in peaks:
            d = t - centre
            s += height * math.exp(-(d * d) / (2 * sigma * sigma))
        state = (state * 6364136223846793005 + 1442695040888963407) & M64
        u = (state >> 11) * (1.0 / 9007199254740992.0)
        s += noise * (2 * u - 1)
        sig.append(s)
    return sig
