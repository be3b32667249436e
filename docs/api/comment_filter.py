#!/usr/bin/python3
"""Doxygen's INPUT_FILTER for the engine's headers: their contract comments are plain // lines,
which this hands to Doxygen as /// (a comment block above a declaration) and ///< (a comment
after a member on its line), and marks each header as documented, so that its free functions are
listed. Usage: comment_filter.py HEADER (prints the result).
"""

import re
import sys

LEADING = re.compile(r"^(\s*)//(?!/) ?(.*)$")
TRAILING = re.compile(r"^(.*[;,{])\s+//(?!/) ?(.*)$")


def filtered(lines):
    out = ["/** @file */"]
    for line in lines:
        leading = LEADING.match(line)
        trailing = None if leading else TRAILING.match(line)
        if leading:
            out.append(f"{leading.group(1)}/// {leading.group(2)}")
        elif trailing:
            out.append(f"{trailing.group(1)} ///< {trailing.group(2)}")
        else:
            out.append(line)
    return out


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as header:
        sys.stdout.write("\n".join(filtered(header.read().splitlines())) + "\n")
