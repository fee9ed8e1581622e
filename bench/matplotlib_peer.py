"""matplotlib's savefig of the benchmark's points, for bench/run.

    matplotlib_peer.py POINTS_FILE OUT.(png|pdf|svg) RUNS

Reads the plain columns (x y value) once, then times RUNS times a 512 x 512
pixel figure of the x, y points as one-pixel markers written with savefig
(the drawing and the writing; the reading is not timed) and prints
"median_s=<seconds>" as the benchmark programs do. Run with /usr/bin/python3
(Debian's python3-matplotlib).
"""
import statistics
import sys
import time

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402


def main():
    points, out, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    data = np.loadtxt(points, usecols=(0, 1))
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        figure = plt.figure(figsize=(5.12, 5.12), dpi=100)
        axes = figure.add_axes([0, 0, 1, 1])
        axes.set_axis_off()
        axes.scatter(data[:, 0], data[:, 1], s=1, marker=",", c="k", linewidths=0)
        figure.savefig(out, dpi=100)
        plt.close(figure)
        times.append(time.perf_counter() - start)
    print(f"median_s={statistics.median(times):.6f}")


if __name__ == "__main__":
    main()
