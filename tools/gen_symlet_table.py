#!/usr/bin/python3
"""Generate filters/SymletTable.cpp, the built-in Symlet scaling filters of orders 2 to 30.

Run with Debian's interpreter, which sees python3-mpmath and python3-numpy:
    /usr/bin/python3 tools/gen_symlet_table.py [--output PATH]
    /usr/bin/python3 tools/gen_symlet_table.py --check

For order k the filter is a spectral factor of Daubechies' product filter:
    |H(w)|^2 = 2 cos^2k(w/2) P(sin^2(w/2)),  P(y) = sum_{j<k} C(k-1+j, j) y^j.
Each root y of P gives a reciprocal pair z, 1/z through z + 1/z = 2 - 4y. A factor keeps one
root of every pair; a complex y and its conjugate choose together, so every factor is real.
Every such choice of the root groups is a candidate filter with k vanishing moments.

Least-asymmetric criterion: the phase of the candidate's root part (the (1 + 1/z)^k part is
linear anyway) is sampled on [0, pi]; the line a*w through the origin that fits it in the least
squares sense is removed, and the candidate with the smallest mean squared residual wins. A
candidate and its time reversal score the same, so the criterion leaves the orientation open.

LARGEST_TAP fixes what the criterion leaves open, and where it disagrees with the published
Symlet listing that the system's tables follow, the choice as well: the index and value of the
largest tap of every table. The generator keeps the least asymmetric candidate that meets it,
says so when that is not the criterion's own choice, and stops when no candidate meets it. The
listing's filter is the criterion's choice for orders 2 to 9, 13, 17, 21, 25 and 29; for the
other orders it ranks between 2nd and 78th (order 27), as the generator reports.

The search runs in float64 over all candidates; the chosen one is then rebuilt with mpmath at
high precision, normalised to a tap sum of sqrt(2) and printed rounded to 14 decimals. Orders 2,
3, 4 and 8 are not printed from the computation: the system holds them as the literal rows below,
which the computed filters must reproduce to within ROW_TOLERANCE.
"""

import argparse
import difflib
import itertools
import os
import sys
from decimal import ROUND_HALF_EVEN, Decimal

import mpmath
import numpy as np
from mpmath import mp

MIN_ORDER = 2
MAX_ORDER = 30
DECIMALS = 14
mp.dps = 80

# Largest tap of every table: order -> (index, value), matched to within TARGET_TOLERANCE.
LARGEST_TAP = {
    2: (1, "0.83651630373747"), 3: (1, "0.80689150931334"), 4: (4, "0.80373875180592"),
    5: (5, "0.72340769040242"), 6: (6, "0.78764114103019"), 7: (5, "0.76776431700316"),
    8: (8, "0.77718575170052"), 9: (9, "0.71789708276441"), 10: (10, "0.7695100370211"),
    11: (9, "0.7303435490884"), 12: (11, "0.76347909778368"), 13: (13, "0.69573915056158"),
    14: (13, "0.75997624196128"), 15: (13, "0.72184302963632"), 16: (15, "0.75652498787649"),
    17: (16, "0.68148899534246"), 18: (18, "0.75362914010133"), 19: (17, "0.71955552571378"),
    20: (19, "0.75116272838989"), 21: (20, "0.68158332059527"), 22: (21, "0.74899293929327"),
    23: (21, "0.70931934236184"), 24: (23, "0.74688385743468"), 25: (24, "0.68175692878985"),
    26: (26, "0.74534691300998"), 27: (28, "0.70449404469039"), 28: (27, "0.74397532266483"),
    29: (28, "0.68048314526649"), 30: (29, "0.74269377583417"),
}
TARGET_TOLERANCE = 1e-7

# Rows the system holds verbatim, digits as printed.
PRINTED_ROWS = {
    2: "0.48296291314469, 0.83651630373747, 0.22414386804186, -0.12940952255092",
    3: "0.33267055295096, 0.80689150931334, 0.45987750211933, -0.13501102001039, "
       "-0.08544127388224, 0.0352262918821",
    4: "0.03222310060404, -0.01260396726204, -0.09921954357685, 0.29785779560528, "
       "0.80373875180592, 0.49761866763202, -0.029635527646, -0.07576571478927",
    8: "0.00188995033276, -0.00030292051472, -0.01495225833705, 0.00380875201389, "
       "0.04913717967361, -0.02721902991706, -0.05194583810771, 0.36444189483533, "
       "0.77718575170052, 0.48135965125837, -0.06127335906766, -0.14329423835081, "
       "0.00760748732492, 0.03169508781149, -0.00054213233179, -0.00338241595101",
}
ROW_TOLERANCE = 1e-11
# Generated rows must stay orthonormal after rounding. Their sums land within half a unit of
# the last place, which leaves room for the rounding of double arithmetic.
SUM_TOLERANCE = 1e-14
ORTHONORMAL_TOLERANCE = 1e-12

PHASE_SAMPLES = 512
INDENT = "    "
COLUMN_LIMIT = 100
DEFAULT_OUTPUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                              os.pardir, "filters", "SymletTable.cpp"))


def product_filter_roots(order):
    """Roots of P(y); the extra precision keeps them exact to the working precision."""
    coeffs = [mpmath.binomial(order - 1 + j, j) for j in reversed(range(order))]
    return mpmath.polyroots(coeffs, maxsteps=200, extraprec=mp.prec)


def root_groups(order):
    """The roots inside the unit circle, grouped as they must be chosen together.

    A group is a real root or a conjugate pair; its mirror image 1/z is the other choice.
    """
    tiny = mpmath.mpf(10) ** (-mp.dps // 2)
    groups = []
    for y in sorted(product_filter_roots(order), key=lambda r: (mpmath.re(r), mpmath.im(r))):
        if mpmath.im(y) < -tiny:
            continue  # taken with its conjugate
        half_trace = 1 - 2 * y
        z = half_trace - mpmath.sqrt(half_trace**2 - 1)
        if abs(z) > 1:
            z = 1 / z
        groups.append([z, mpmath.conj(z)] if mpmath.im(y) > tiny else [mpmath.re(z)])
    return groups


def chosen_roots(groups, outside):
    """The roots of the candidate that takes 1/z from the groups flagged in outside."""
    return [1 / z if flip else z for group, flip in zip(groups, outside) for z in group]


def filter_from_roots(order, roots):
    """Taps h[n] of H(1/z) = c (1 + 1/z)^order prod (1 - r/z), normalised to sum sqrt(2)."""
    taps = [mpmath.mpc(1)]
    for r in [-1] * order + roots:
        taps = [a - r * b for a, b in zip(taps + [0], [0] + taps)]
    total = sum(t.real for t in taps)
    return [t.real * mpmath.sqrt(2) / total for t in taps]


def group_phases(groups, omega):
    """Unwrapped phase of each group's root factor, for both choices, zero at omega = 0.

    Returns an array [group, choice, sample]; choice 1 takes the roots 1/z.
    """
    e = np.exp(-1j * omega)
    phases = np.zeros((len(groups), 2, len(omega)))
    for g, group in enumerate(groups):
        for z in (complex(r) for r in group):
            inside = np.angle(1 - z * e) - np.angle(1 - z)
            # For the root 1/z, 1 - e/z = -(e/z)(1 - z conj(e)): a constant, a linear term and
            # a principal angle that cannot wrap, as |z| < 1.
            outside = -omega + np.angle(1 - z * np.conj(e)) - np.angle(1 - z)
            phases[g, 0] += inside
            phases[g, 1] += outside
    return phases


def candidate_patterns(count):
    """Every choice of the root groups: row i flags the groups that take 1/z."""
    return np.array(list(itertools.product((0, 1), repeat=count)), dtype=bool)


def asymmetry(groups, patterns):
    """Mean squared departure of each candidate's phase from its best line through 0."""
    omega = np.linspace(0.0, np.pi, PHASE_SAMPLES)
    phases = group_phases(groups, omega)
    base = phases[:, 0].sum(axis=0)
    step = phases[:, 1] - phases[:, 0]
    curve = base + patterns.astype(float) @ step
    slope = curve @ omega / (omega @ omega)
    residual = curve - np.outer(slope, omega)
    return (residual**2).mean(axis=1)


def candidate_filters(order, groups, patterns):
    """All candidate filters in float64, one row per pattern, built factor by factor."""
    taps = np.tile([float(mpmath.binomial(order, j)) for j in range(order + 1)],
                   (len(patterns), 1))
    for g, group in enumerate(groups):
        choices = np.array([np.poly([complex(r) for r in chosen_roots([group], [flip])]).real
                            for flip in (False, True)])
        factor = choices[patterns[:, g].astype(int)]
        product = np.zeros((len(patterns), taps.shape[1] + len(group)))
        for j in range(len(group) + 1):
            product[:, j:j + taps.shape[1]] += factor[:, j:j + 1] * taps
        taps = product
    return taps * (np.sqrt(2.0) / taps.sum(axis=1, keepdims=True))


def matches_target(taps, order):
    """Whether the taps put their largest value where LARGEST_TAP says."""
    index, value = LARGEST_TAP[order]
    return int(np.argmax(taps)) == index and abs(taps[index] - float(value)) <= TARGET_TOLERANCE


def choose_filter(order):
    """The high-precision taps of the order, with a note when the criterion was overruled."""
    groups = root_groups(order)
    patterns = candidate_patterns(len(groups))
    scores = asymmetry(groups, patterns)
    filters = candidate_filters(order, groups, patterns)
    ranking = np.argsort(scores, kind="stable")
    best = scores[ranking[0]]
    # The reversal of a candidate is another candidate with the same score.
    least_asymmetric = [i for i in ranking if scores[i] <= best * (1 + 1e-9)]
    matching = [i for i in ranking if matches_target(filters[i], order)]
    if not matching:
        sys.exit(f"order {order}: no candidate puts its largest tap at "
                 f"h[{LARGEST_TAP[order][0]}] = {LARGEST_TAP[order][1]}")
    chosen = matching[0]
    note = None
    if chosen not in least_asymmetric:
        # Count filters up to reversal: a pattern and its complement are one filter.
        rank = int(np.sum(scores < scores[chosen] * (1 - 1e-9))) // 2 + 1
        note = (f"order {order}: largest-tap table overrules the least-asymmetric filter; "
                f"kept the one ranked {rank} of {len(patterns) // 2} by asymmetry "
                f"(score {scores[chosen]:.6g} against {best:.6g})")
    taps = filter_from_roots(order, chosen_roots(groups, patterns[chosen]))
    if not matches_target([float(t) for t in taps], order):
        sys.exit(f"order {order}: refined filter lost its largest-tap match")
    return taps, note


def rounded_row(taps):
    """The taps rounded to DECIMALS places, as Decimals whose sum is sqrt(2) so rounded.

    Plain rounding lets the sum of a long row drift by several units of the last place; the
    taps that lay nearest a rounding tie go the other way instead, each staying within one unit.
    """
    quantum = Decimal(1).scaleb(-DECIMALS)
    exact = [Decimal(mpmath.nstr(t, mp.dps)) for t in taps]
    row = [e.quantize(quantum, rounding=ROUND_HALF_EVEN) for e in exact]
    target = Decimal(mpmath.nstr(mpmath.sqrt(2), mp.dps)).quantize(quantum, ROUND_HALF_EVEN)
    missing = int((target - sum(row)) / quantum)
    step = quantum.copy_sign(missing)
    nearest_tie = sorted(range(len(row)), key=lambda i: -(exact[i] - row[i]) / step)
    for i in nearest_tie[:abs(missing)]:
        row[i] += step
    return [abs(r) if r.is_zero() else r for r in row]


def literal(value):
    """Fixed-point text of a rounded tap, trailing zeros dropped (0.0352262918821)."""
    text = format(value, "f").rstrip("0")
    return text + "0" if text.endswith(".") else text


def normalisation_defects(taps):
    """Largest defects of tap sum, energy and shift-orthogonality, in exact arithmetic."""
    taps = [mpmath.mpf(str(t)) for t in taps]
    length = len(taps)
    total = abs(sum(taps) - mpmath.sqrt(2))
    energy = abs(sum(t * t for t in taps) - 1)
    shifts = [abs(sum(taps[t] * taps[t + 2 * m] for t in range(length - 2 * m)))
              for m in range(1, length // 2)]
    return total, max([energy] + shifts)


def table_row(order, log):
    """The printed text of every tap of one order, checked against its targets."""
    taps, note = choose_filter(order)
    if note:
        log(note)
    if order in PRINTED_ROWS:
        printed = PRINTED_ROWS[order].split(", ")
        drift = max(abs(mpmath.mpf(p) - t) for p, t in zip(printed, taps))
        if drift > ROW_TOLERANCE:
            sys.exit(f"order {order}: computed filter differs from the printed row by "
                     f"{mpmath.nstr(drift, 3)}")
        log(f"order {order}: printed row kept, computed filter within {mpmath.nstr(drift, 3)}")
        return printed
    row = rounded_row(taps)
    total, orthonormal = normalisation_defects(row)
    if total > SUM_TOLERANCE or orthonormal > ORTHONORMAL_TOLERANCE:
        sys.exit(f"order {order}: rounded row off by {mpmath.nstr(total, 3)} (sum), "
                 f"{mpmath.nstr(orthonormal, 3)} (energy, orthogonality)")
    log(f"order {order}: sum defect {mpmath.nstr(total, 3)}, "
        f"orthonormality defect {mpmath.nstr(orthonormal, 3)}")
    return [literal(t) for t in row]


HEADER = f"""\
// Generated by tools/gen_symlet_table.py; do not edit by hand, rerun the generator instead.
//
// Symlet scaling filters of orders 2 to 30: Daubechies' least-asymmetric orthonormal filters,
// spectral factors of the Daubechies product filter computed at {mp.dps} significant digits,
// chosen and oriented as the published Symlet listing is, and rounded to 14 decimals so that
// each row sums to sqrt(2) at that precision. The rows of orders 2, 3, 4 and 8 are the
// system's long-standing printed values, kept digit for digit. h[0] is the tap that meets the
// first sample of the analysis window.

#include "filters/SymletTable.h"

namespace wshrink {{

"""


def render(rows):
    """The C++ source for the given rows, in ascending order from MIN_ORDER.

    The layout is the one clang-format gives the project: the comments keep the rows apart,
    and the missing comma after the last tap lets it pack the taps to the column limit.
    """
    lines = [HEADER, f"static const double symletCoefficients[{sum(map(len, rows))}] = {{\n"]
    entries = []
    offset = 0
    for order, row in enumerate(rows, MIN_ORDER):
        lines.append(f"    // order {order}\n")
        pieces = [tap + "," for tap in row]
        if order == MIN_ORDER + len(rows) - 1:
            pieces[-1] = row[-1] + "};"
        lines.extend(wrap(pieces))
        entries.append((f"    {{symletCoefficients + {offset}, {len(row)}}},", order))
        offset += len(row)
    lines.append("\nconst SymletTaps symletTable[symletTableCount] = {\n")
    width = max(len(entry) for entry, _ in entries)
    lines.extend(f"{entry:<{width}} // order {order}\n" for entry, order in entries)
    lines.append("};\n")
    return "".join(lines) + "\n} // namespace wshrink\n"


def wrap(pieces):
    """Lines of space-separated pieces, indented, each line within the column limit."""
    lines, line = [], ""
    for piece in pieces:
        if line and len(INDENT) + len(line) + 1 + len(piece) > COLUMN_LIMIT:
            lines.append(INDENT + line + "\n")
            line = ""
        line += " " + piece if line else piece
    lines.append(INDENT + line + "\n")
    return lines


def generate(log):
    return render([table_row(order, log) for order in range(MIN_ORDER, MAX_ORDER + 1)])


def write_or_check(path, text, check):
    """Writes text to path; with check, prints how the file differs and exits 1 if it does."""
    if check:
        with open(path, encoding="utf-8") as existing:
            current = existing.read()
        diff = list(difflib.unified_diff(current.splitlines(True), text.splitlines(True),
                                         path, "regenerated"))
        sys.stdout.writelines(diff)
        sys.exit(1 if diff else 0)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--output", default=DEFAULT_OUTPUT, help="file to write")
    parser.add_argument("--check", action="store_true",
                        help="regenerate and compare with the output file instead of writing it")
    args = parser.parse_args()
    text = generate(lambda message: print(message, file=sys.stderr))
    write_or_check(args.output, text, args.check)


if __name__ == "__main__":
    main()
