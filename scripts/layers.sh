#!/usr/bin/env bash
# Prints which game library includes which (from the #include lines under src/)
# and fails when an include points up the layer order or sideways between two
# libraries of one layer, or when the graph has a cycle. The build enforces the
# same order through each library's include roots; this check says it in one
# readable picture and also covers code that a build on this machine skips.
#
# The order, bottom up (libraries on one line sit side by side and must not
# include each other):
#   platform
#   persistence
#   audio
#   race
#   combat effects ads
#   hud menus
#   scenes
#   runner
#
# Usage: scripts/layers.sh [SRC_DIR]   (default: the checkout's src/)
set -euo pipefail
src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}

python3 - "$src" <<'EOF'
import os, re, sys

src = sys.argv[1]
order = [["platform"], ["persistence"], ["audio"], ["race"], ["combat", "effects", "ads"],
         ["hud", "menus"], ["scenes"], ["runner"]]
level = {lib: i for i, layer in enumerate(order) for lib in layer}

include = re.compile(r'^\s*#\s*include\s*"([^/"]+)/')
edges = {}  # (from, to) -> first file that makes the edge
for lib in level:
    root = os.path.join(src, lib)
    for dirpath, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc", ".inl")):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = include.match(line)
                    if m and m.group(1) in level and m.group(1) != lib:
                        edges.setdefault((lib, m.group(1)), os.path.relpath(path, src))

bad = []
print("library include graph (from -> what it includes):")
for lib in sorted(level, key=lambda l: (level[l], l)):
    outs = sorted({t for (f, t) in edges if f == lib}, key=lambda l: (level[l], l))
    print(f"  {lib:<12} -> {', '.join(outs) if outs else '(nothing)'}")
    for t in outs:
        if level[t] >= level[lib]:
            where = "beside" if level[t] == level[lib] else "above"
            bad.append(f"{lib} includes {t} ({where} it), first in {edges[(lib, t)]}")

# A cycle is already an edge against the order, but say it as one too: it is
# what the order is there to prevent.
graph = {lib: [t for (f, t) in edges if f == lib] for lib in level}
state, stack, cycles = {}, [], []
def visit(n):
    state[n] = 1
    stack.append(n)
    for m in graph[n]:
        if state.get(m) == 1:
            cycles.append(stack[stack.index(m):] + [m])
        elif m not in state:
            visit(m)
    stack.pop()
    state[n] = 2
for lib in level:
    if lib not in state:
        visit(lib)

for b in bad:
    print("layer order broken: " + b)
for c in cycles:
    print("cycle: " + " -> ".join(c))
if bad or cycles:
    sys.exit(1)
print("no cycle; every include points down the layer order")
EOF
