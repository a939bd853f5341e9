#!/usr/bin/env python3
"""The report tool's statistics against SciPy's, over a table of samples.

usage: check_statistics.py DRIVER [EMULATOR...]

DRIVER reads pairs of samples and prints U, the two-sided p, the Hodges-Lehmann shift with
its 95% interval, and the same on logarithms as ratios (statistics_driver.cpp). Checked:
- U and p: without ties, against scipy.stats.mannwhitneyu with method="exact" (up to 20
  runs a side) or "asymptotic" (tie and continuity corrected, beyond); with ties and up to
  20 a side, against scipy.stats.permutation_test of U over every split of the pooled
  values (SciPy's exact method takes the distribution without ties, which counts tied
  values as a difference: our p keeps the ties);
- the interval: the k-th smallest and largest pairwise difference, k from SciPy's exact
  distribution of U (through one-sided exact p-values) or its normal quantile;
- the smallest attainable p of n against m: SciPy's exact p of two samples apart.
"""
import math
import subprocess
import sys

import numpy as np
from scipy import stats

ALPHA = 0.05
EXACT_RUNS = 20

# (name, x, y): runs of one figure on two machines; ties where the rates are whole numbers.
CASES = [
    ("3 against 3 apart", [10, 11, 12], [20, 21, 22]),
    ("3 against 3 mixed", [10, 21, 12], [20, 11, 22]),
    ("4 against 4 apart", [5.1, 5.3, 5.2, 5.4], [6.0, 6.2, 6.1, 6.3]),
    ("3 against 5", [100, 101, 102], [90, 91, 92, 93, 94]),
    ("5 against 5 overlapping", [4994, 7593, 12177, 9000, 8100], [7593, 13807, 9900, 11000, 12500]),
    ("5 against 5 one tie across", [16066, 18750, 17000, 17500, 16900], [14566, 17161, 15000, 16066, 15500]),
    ("5 against 5 ties within", [12, 12, 13, 13, 14], [10, 11, 11, 12, 12]),
    ("6 against 4 ties both", [3, 3, 3, 4, 4, 5], [1, 2, 3, 3]),
    ("all equal", [7, 7, 7, 7], [7, 7, 7]),
    ("signs and scales", [-5.5, -1e-3, 0.0, 2e6, 17.25], [-1e6, -2.0, 0.0, 3.25, 1e-300]),
    ("1 against 1", [2.5], [1.5]),
    ("1 against 6", [9], [1, 2, 3, 4, 5, 6]),
    ("2 against 8 apart", [50, 51], [40, 41, 42, 43, 44, 45, 46, 47]),
    ("7 against 7 ties", [1, 2, 2, 3, 3, 3, 4], [2, 3, 3, 4, 4, 5, 5]),
    ("8 against 6 shuffled", [0.61, 0.59, 0.66, 0.60, 0.58, 0.64, 0.63, 0.62], [0.65, 0.70, 0.68, 0.57, 0.71, 0.69]),
    ("9 against 9 ties", [5, 6, 6, 7, 7, 7, 8, 9, 9], [4, 5, 5, 6, 6, 7, 7, 8, 8]),
    ("12 against 4 ties", [2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 6], [1, 2, 3, 3]),
    (
        "20 against 20",
        [100.01 + ((i * 37) % 23) * 0.7 for i in range(20)],
        [104 + ((i * 53) % 29) * 0.6 for i in range(20)],
    ),
    (
        "30 against 25 ties",
        [float(1000 + (i * 7) % 11) for i in range(30)],
        [float(1003 + (i * 5) % 13) for i in range(25)],
    ),
    (
        "40 against 40",
        [1 + ((i * 17) % 41) / 100 for i in range(40)],
        [1.05 + ((i * 13) % 37) / 100 for i in range(40)],
    ),
]


def has_ties(x, y):
    pooled = list(x) + list(y)
    return len(set(pooled)) < len(pooled)


def u_statistic(x, y, axis=-1):
    ranks = stats.rankdata(np.concatenate([x, y], axis=axis), axis=axis)
    n = np.shape(x)[axis]
    return np.sum(np.take(ranks, range(n), axis=axis), axis=axis) - n * (n + 1) / 2


def exact_p_with_ties(x, y):
    if math.comb(len(x) + len(y), len(x)) > 200000:
        raise ValueError("too many splits to enumerate: keep tied samples of the table small")
    result = stats.permutation_test(
        (np.array(x, float), np.array(y, float)),
        u_statistic,
        permutation_type="independent",
        vectorized=True,
        n_resamples=np.inf,
        alternative="two-sided",
    )
    return min(1.0, result.pvalue)


def below(c, n, m):
    """P(U <= c) of n against m untied values, from SciPy's exact test of samples with U = c."""
    if c < 0:
        return 0.0
    y = list(range(m))
    x, left = [], c
    for i in range(n):
        exceeds = min(left, m)
        left -= exceeds
        x.append(exceeds - 0.5 + i * 1e-3)
    return stats.mannwhitneyu(x, y, alternative="less", method="exact").pvalue


def interval_rank(n, m, tie_factor):
    if n <= EXACT_RUNS and m <= EXACT_RUNS:
        k = 0
        while k < n * m and below(k, n, m) <= ALPHA / 2:
            k += 1
        return k
    sigma = math.sqrt(n * m * (n + m + 1) / 12 * tie_factor)
    return max(0, math.floor(n * m / 2 + 0.5 - stats.norm.ppf(1 - ALPHA / 2) * sigma))


def expected_shift(x, y):
    d = np.sort(np.subtract.outer(np.array(x, float), np.array(y, float)).ravel())
    k = interval_rank(len(x), len(y), stats.tiecorrect(np.concatenate([x, y])))
    low, high = (d[k - 1], d[len(d) - k]) if k >= 1 else (math.nan, math.nan)
    return float(np.median(d)), low, high


def close(a, b, tolerance=1e-9):
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return abs(a - b) <= tolerance * max(1.0, abs(a), abs(b))


def main():
    driver = sys.argv[2:] + [sys.argv[1]]
    lines = [" ".join(map(repr, x)) + " | " + " ".join(map(repr, y)) for _, x, y in CASES]
    sizes = [(n, m) for n in range(1, 9) for m in range(1, 9)]
    lines += ["smallest %d %d" % s for s in sizes]
    out = subprocess.run(driver, input="\n".join(lines) + "\n", capture_output=True, text=True, check=True).stdout
    got = out.split("\n")
    failures = 0

    def check(name, what, ours, theirs):
        nonlocal failures
        if not close(ours, theirs):
            failures += 1
            print("FAIL %s: %s is %r, expected %r" % (name, what, ours, theirs))

    for (name, x, y), line in zip(CASES, got):
        v = [float(t) for t in line.split()]
        u, p, exact = v[0], v[1], v[2] == 1
        small = len(x) <= EXACT_RUNS and len(y) <= EXACT_RUNS
        check(name, "exact", float(exact), float(small))
        reference = stats.mannwhitneyu(x, y, method="exact" if small else "asymptotic", use_continuity=True)
        check(name, "U", u, reference.statistic)
        if small and has_ties(x, y):
            check(name, "p (every split, ties kept)", p, exact_p_with_ties(x, y))
        else:
            check(name, "p", p, min(1.0, reference.pvalue) if not math.isnan(reference.pvalue) else 1.0)
        for what, ours, theirs in zip(("shift", "low", "high"), v[3:6], expected_shift(x, y)):
            check(name, what, ours, theirs)
        # Ratios only of positive figures.
        positive = min(x) > 0 and min(y) > 0
        logs = expected_shift(np.log(x), np.log(y)) if positive else (math.nan,) * 3
        for what, ours, theirs in zip(("ratio", "ratio low", "ratio high"), v[6:9], logs):
            check(name, what, ours, math.exp(theirs))
        print("%-28s U=%-6g p=%-10.6g %s shift %.4g [%.4g, %.4g]" % (name, u, p, "exact" if exact else "normal", *v[3:6]))

    for (n, m), line in zip(sizes, got[len(CASES) :]):
        apart = stats.mannwhitneyu(list(range(n)), [n + j for j in range(m)], method="exact").pvalue
        check("%d against %d" % (n, m), "smallest p", float(line), min(1.0, apart))

    if failures:
        print("%d checks failed" % failures)
        return 1
    print("all %d samples and %d sizes agree with SciPy %s" % (len(CASES), len(sizes), __import__("scipy").__version__))
    return 0


if __name__ == "__main__":
    sys.exit(main())
