#!/usr/bin/python3
"""Generate filters/WaveletTable.cpp: Daubechies db1 to db30 and Coiflet coif1 to coif5 filters.

Run with Debian's interpreter, which sees python3-mpmath, python3-numpy and python3-pywt:
    /usr/bin/python3 tools/gen_wavelet_tables.py [--output PATH]
    /usr/bin/python3 tools/gen_wavelet_tables.py --check

Daubechies dbK (2K taps, K vanishing moments, extremal phase): the spectral factor of
    |H(w)|^2 = 2 cos^2K(w/2) P(sin^2(w/2)),  P(y) = sum_{j<K} C(K-1+j, j) y^j
that keeps, of every reciprocal root pair of P in z, the root inside the unit circle (the
minimum-phase factor), built at 80 significant digits with the helpers of gen_symlet_table.py.

Coiflet coifK (6K taps): the orthonormal filter whose wavelet has 2K vanishing moments and whose
scaling function has vanishing moments 1 .. 2K-1 about its centre c. No closed form exists: the
system (unit energy, shift orthogonality, the moments) is solved by Gauss-Newton
at 80 digits, started from PyWavelets' published coefficients, until the residual is below
1e-60; the centre is the one those coefficients have.

Every row is printed as the shortest decimal that reads back as the double nearest the exact
value. Reported per row: the sum defect |sum h - sqrt(2)| and the orthonormality defect
max(|sum h^2 - 1|, |sum h[t] h[t+2m]|) of the printed doubles, computed exactly; the generator
stops when either exceeds 1e-15. --check also compares every row, and the Symlet rows of
filters/SymletTable.cpp, with PyWavelets' rec_lo where it has the filter (tolerance 1e-10 for
the computed rows, the Symlet table's own rounding for the Symlets), and stops on a mismatch.
h[0] is the tap that meets the first sample of the analysis window, as in the Symlet table.
"""

import argparse
import os
import re
import sys

import mpmath
import pywt
from mpmath import mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_symlet_table as symlet  # noqa: E402  (shares the root finding and the layout)

mp.dps = 80
DAUBECHIES = range(1, 31)
COIFLETS = range(1, 6)
DEFECT_TOLERANCE = 1e-15
PYWT_TOLERANCE = 1e-10
SYMLET_PYWT_TOLERANCE = 1e-10
NEWTON_RESIDUAL = mpmath.mpf(10) ** -60
RANK_CUTOFF = mpmath.mpf(10) ** -30
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
DEFAULT_OUTPUT = os.path.join(ROOT, "filters", "WaveletTable.cpp")
SYMLET_TABLE = os.path.join(ROOT, "filters", "SymletTable.cpp")


def daubechies(order):
    """The minimum-phase spectral factor of order K, taps summing to sqrt(2)."""
    if order == 1:
        return [1 / mpmath.sqrt(2)] * 2
    roots = [group for group in symlet.root_groups(order)]
    return symlet.filter_from_roots(order, [z for group in roots for z in group])


def coiflet_equations(taps, order, centre):
    """The residuals of the Coiflet system, one per condition."""
    length = len(taps)
    out = []
    for m in range(length // 2):
        out.append(sum(taps[t] * taps[t + 2 * m] for t in range(length - 2 * m)) - (m == 0))
    # The zeroth wavelet moment, H(pi) = 0, rather than the tap sum: orthonormality makes the
    # sum's condition |H(0)|^2 = 2 - |H(pi)|^2, whose linearisation at the solution is degenerate.
    out.append(sum((-1) ** k * taps[k] for k in range(length)))
    for p in range(1, 2 * order):
        out.append(sum((-1) ** k * mpmath.mpf(k) ** p * taps[k] for k in range(length)))
        out.append(sum((k - centre) ** p * taps[k] for k in range(length)))
    return out


def least_squares_step(jacobian, residual):
    """The minimum-norm least-squares solution of jacobian * step = residual.

    There are more conditions than taps and some depend on others, so the pseudo-inverse is
    taken, dropping singular values below RANK_CUTOFF of the largest.
    """
    u, singular, v = mpmath.svd_r(jacobian)
    largest = max(singular)
    step = mpmath.matrix(jacobian.cols, 1)
    for k in range(len(singular)):
        if singular[k] > RANK_CUTOFF * largest:
            weight = sum(u[r, k] * residual[r] for r in range(jacobian.rows)) / singular[k]
            for i in range(jacobian.cols):
                step[i] += weight * v[k, i]
    return step


def coiflet(order):
    """Gauss-Newton on the Coiflet system from PyWavelets' coefficients."""
    start = [mpmath.mpf(repr(t)) for t in pywt.Wavelet(f"coif{order}").rec_lo]
    centre = mpmath.nint(sum(k * t for k, t in enumerate(start)) / sum(start))
    taps = mpmath.matrix(start)
    for _ in range(30):
        residual = mpmath.matrix(coiflet_equations(list(taps), order, centre))
        if mpmath.norm(residual) < NEWTON_RESIDUAL:
            return [taps[i] for i in range(len(start))]
        jacobian = mpmath.matrix(len(residual), len(start))
        step = mpmath.mpf(10) ** -40
        for i in range(len(start)):
            moved = taps.copy()
            moved[i] += step
            column = mpmath.matrix(coiflet_equations(list(moved), order, centre))
            for r in range(len(residual)):
                jacobian[r, i] = (column[r] - residual[r]) / step
        taps -= least_squares_step(jacobian, residual)
    sys.exit(f"coif{order}: Gauss-Newton did not converge")


def shortest(value):
    """The shortest decimal that reads back as the double nearest value."""
    return repr(float(value))


def checked_row(name, exact, log):
    row = [shortest(t) for t in exact]
    total, orthonormal = symlet.normalisation_defects(row)
    if total > DEFECT_TOLERANCE or orthonormal > DEFECT_TOLERANCE:
        sys.exit(f"{name}: printed row off by {mpmath.nstr(total, 3)} (sum), "
                 f"{mpmath.nstr(orthonormal, 3)} (energy, orthogonality)")
    log(f"{name}: sum defect {mpmath.nstr(total, 3)}, "
        f"orthonormality defect {mpmath.nstr(orthonormal, 3)}")
    return row


def compare_with_pywt(name, row, tolerance):
    """Stops when PyWavelets holds the filter and its rec_lo differs from the row."""
    try:
        reference = pywt.Wavelet(name).rec_lo
    except ValueError:
        return None
    drift = max(abs(float(a) - b) for a, b in zip(row, reference))
    if len(reference) != len(row) or drift > tolerance:
        sys.exit(f"{name}: differs from PyWavelets by {drift:.3g}")
    return drift


def symlet_rows():
    """The Symlet rows of the existing table, as printed there."""
    with open(SYMLET_TABLE, encoding="utf-8") as table:
        body = table.read().split("] = {", 1)[1].split("};")[0]
    return [re.findall(r"-?\d[\d.]*(?:e-?\d+)?", part)
            for part in re.split(r"// order \d+", body)[1:]]


HEADER = f"""\
// Generated by tools/gen_wavelet_tables.py; do not edit by hand, rerun the generator instead.
//
// Daubechies extremal-phase scaling filters db1 to db30 (minimum-phase spectral factors of the
// Daubechies product filter) and Coiflets coif1 to coif5 (Gauss-Newton solutions of their
// moment and orthonormality conditions), computed at {mp.dps} significant digits and printed as
// the doubles nearest the exact taps; the generator reports every row's defects and checks the
// rows against PyWavelets. h[0] is the tap that meets the first sample of the analysis window.

#include "filters/WaveletTable.h"

namespace wshrink {{

"""


def vanishing_moments(name):
    """The wavelet's vanishing moments as the table's comment says them: K for dbK, 2K for coifK."""
    order = int(name.lstrip("abcdefghijklmnopqrstuvwxyz"))
    count = 2 * order if name.startswith("coif") else order
    return f"{count} vanishing moment" + ("s" if count > 1 else "")


def render(rows):
    """The C++ source, laid out as clang-format leaves it (see gen_symlet_table.render)."""
    lines = [HEADER, f"static const double waveletCoefficients[{sum(len(r) for _, r in rows)}] = {{\n"]
    entries = []
    offset = 0
    for index, (name, row) in enumerate(rows):
        lines.append(f"    // {name}\n")
        pieces = [tap + "," for tap in row]
        if index == len(rows) - 1:
            pieces[-1] = row[-1] + "};"
        lines.extend(symlet.wrap(pieces))
        entries.append((f'    {{"{name}", waveletCoefficients + {offset}, {len(row)}}},',
                        vanishing_moments(name)))
        offset += len(row)
    lines.append("\nconst WaveletTaps waveletTable[waveletTableCount] = {\n")
    width = max(len(entry) for entry, _ in entries)
    lines.extend(f"{entry:<{width}} // {moments}\n" for entry, moments in entries)
    lines.append("};\n")
    return "".join(lines) + "\n} // namespace wshrink\n"


def generate(log, check_peer):
    rows = []
    for order in DAUBECHIES:
        rows.append((f"db{order}", checked_row(f"db{order}", daubechies(order), log)))
    for order in COIFLETS:
        rows.append((f"coif{order}", checked_row(f"coif{order}", coiflet(order), log)))
    if check_peer:
        for name, row in rows:
            drift = compare_with_pywt(name, row, PYWT_TOLERANCE)
            log(f"{name}: PyWavelets rec_lo within {drift:.3g}")
        for order, row in enumerate(symlet_rows(), symlet.MIN_ORDER):
            drift = compare_with_pywt(f"sym{order}", row, SYMLET_PYWT_TOLERANCE)
            if drift is not None:
                log(f"sym{order}: PyWavelets rec_lo within {drift:.3g}")
    return render(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default=DEFAULT_OUTPUT, help="file to write")
    parser.add_argument("--check", action="store_true",
                        help="regenerate, compare with PyWavelets and with the output file")
    args = parser.parse_args()
    text = generate(lambda message: print(message, file=sys.stderr), args.check)
    symlet.write_or_check(args.output, text, args.check)


if __name__ == "__main__":
    main()
