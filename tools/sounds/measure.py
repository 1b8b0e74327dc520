#!/usr/bin/env python3
"""Reads decoded sound files and reports what a level meter misses.

A clip meant to be heard must not hold a flat or DC-only stretch: a
waveform stuck at one value (a synth sweep that sox renders as DC) has a
healthy peak and RMS, so check.sh's level figures pass it. A loop must
not fall silent for long, and a loop whose bars repeat must come round
without a seam: its first bar sounds like the same bar later on.

Usage: measure.py FILE.raw [--loop] [--same-bars BAR_SAMPLES A B]
FILE.raw is mono 32-bit float at 48 kHz (check.sh decodes with sox).
Prints nothing and exits 0 when the file is fine; prints the problem and
exits 1 otherwise.
"""
import array
import math
import sys

RATE = 48000
WINDOW = RATE // 50  # 20 ms


def windows(x):
    for start in range(0, len(x) - WINDOW + 1, WINDOW):
        w = x[start:start + WINDOW]
        mean = sum(w) / WINDOW
        ac = math.sqrt(sum((v - mean) ** 2 for v in w) / WINDOW)
        yield start, mean, ac, max(abs(v) for v in w)


def dc_stretch(x):
    """The first stretch of 60 ms or more that sits at an offset with next
    to no movement around it, as (start s, length s), or None."""
    run_from, run = None, 0
    for start, mean, ac, _ in windows(x):
        stuck = abs(mean) >= 0.02 and ac < 0.25 * abs(mean)
        if stuck:
            if run == 0:
                run_from = start
            run += 1
            if run * WINDOW >= 0.06 * RATE:
                return run_from / RATE, run * WINDOW / RATE
        else:
            run = 0
    return None


def silent_stretch(x, seconds=0.3):
    run_from, run = None, 0
    for start, _, _, peak in windows(x):
        if peak < 1e-3:
            if run == 0:
                run_from = start
            run += 1
            if run * WINDOW >= seconds * RATE:
                return run_from / RATE
        else:
            run = 0
    return None


def bar_mismatch(x, bar, a, b):
    """How far bar `a` is from bar `b`: the RMS of their difference over the
    RMS of bar b, measured over each bar's first quarter (where a seam's
    step or a compressor catching up at the loop's start shows)."""
    n = bar // 4
    xa, xb = x[a * bar:a * bar + n], x[b * bar:b * bar + n]
    if len(xa) < n or len(xb) < n:
        return None
    diff = math.sqrt(sum((p - q) ** 2 for p, q in zip(xa, xb)) / n)
    ref = math.sqrt(sum(q * q for q in xb) / n)
    return diff / ref if ref > 0 else None


def main(argv):
    path = argv[1]
    x = array.array('f')
    with open(path, 'rb') as f:
        x.frombytes(f.read())
    problems = []
    dc = dc_stretch(x)
    if dc:
        problems.append('flat or DC-only stretch of %.2f s at %.2f s' % (dc[1], dc[0]))
    if '--loop' in argv:
        quiet = silent_stretch(x)
        if quiet is not None:
            problems.append('loop falls silent at %.2f s' % quiet)
    if '--same-bars' in argv:
        i = argv.index('--same-bars')
        bar, a, b = int(argv[i + 1]), int(argv[i + 2]), int(argv[i + 3])
        m = bar_mismatch(x, bar, a, b)
        if m is None or m > 0.25:
            problems.append('bar %d differs from bar %d by %s (a seam at the loop start)' %
                            (a + 1, b + 1, 'everything' if m is None else '%.2f' % m))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
