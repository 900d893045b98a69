# Anchor of the graph-rendering benchmark: matplotlib building and saving the same figure in one
# python3 process. Arguments: the program file (it saves the figure and closes it), repeats.
# Runs the program once to import everything, then times each run (compiled from its text each
# time, as the persistent child does) and prints the median and the best time in seconds.
import statistics
import sys
import time

source = open(sys.argv[1], 'rb').read()
exec(source, {})
times = []
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    exec(source, {})
    times.append(time.perf_counter() - start)
print(f"{statistics.median(times):.6f} {min(times):.6f}")
