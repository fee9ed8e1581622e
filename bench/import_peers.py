"""Data and peers for the import rows of bench/run.

    import_peers.py make DIR        writes the files the rows read
    import_peers.py pandas FILE RUNS   median seconds of pandas.read_csv(FILE)
    import_peers.py pillow FILE RUNS   median seconds of Image.open(FILE).load()
                                       and numpy.asarray of it

Run with /usr/bin/python3 (Debian's python3-pandas, python3-pil and
python3-numpy). Each timing line is "median_s=<seconds>", as the benchmark
programs print it.
"""
import statistics
import sys
import time

import numpy as np

TABLE_ROWS = 1_000_000
ARRAY_VALUES = 100_000_000
IMAGE_SIDE = 4096


def make(folder):
    rng = np.random.default_rng(1)
    # A table of spot detections: integer positions and a real intensity
    # written with six significant digits, as analysis scripts write them.
    x = rng.integers(0, 4096, TABLE_ROWS)
    y = rng.integers(0, 4096, TABLE_ROWS)
    value = rng.random(TABLE_ROWS) * 1000
    with open(f"{folder}/table.csv", "w") as out:
        out.write("x,y,value\n")
        lines = (f"{a},{b},{c:.6g}\n" for a, b, c in zip(x.tolist(), y.tolist(), value.tolist()))
        out.writelines(lines)
    # N x 4 float32 points: read as a point list by its shape.
    points = rng.random((ARRAY_VALUES // 4, 4), dtype=np.float32)
    np.save(f"{folder}/points.npy", points)
    # A 16-bit image, as a TIFF (uncompressed, Pillow's default) and as the
    # .npy of the same pixels.
    from PIL import Image

    pixels = rng.integers(0, 65536, (IMAGE_SIDE, IMAGE_SIDE), dtype=np.uint16)
    Image.fromarray(pixels, mode="I;16").save(f"{folder}/image.tif")
    np.save(f"{folder}/image.npy", pixels)


def median_seconds(action, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    what = sys.argv[1]
    if what == "make":
        make(sys.argv[2])
        return
    path, runs = sys.argv[2], int(sys.argv[3])
    if what == "pandas":
        import pandas

        seconds = median_seconds(lambda: pandas.read_csv(path, engine="c"), runs)
    elif what == "pillow":
        from PIL import Image

        def load():
            with Image.open(path) as image:
                image.load()
                np.asarray(image)

        seconds = median_seconds(load, runs)
    else:
        sys.exit(f"import_peers.py: unknown action {what}")
    print(f"median_s={seconds:.6f}")


if __name__ == "__main__":
    main()
