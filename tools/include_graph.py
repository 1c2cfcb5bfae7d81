#!/usr/bin/env python3
"""Lists the include graph between the source folders and their sub-folders, and fails on a
layering fault: a folder including a higher folder, or sub-folders of one folder including
each other in a loop.

    tools/include_graph.py [--root DIR] [--quiet] [--no-known]

The folders' order (lowest first) is the layer list of the top CMakeLists.txt, then app/.
Exit status: 0 when the graph is clean, 1 otherwise.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

# Headers on their way to another folder (in a branch of their own): counted where they go.
MOVING = {}
# Known includes still to be taken out, each with its reason. Anything else that breaks the
# layering fails the check, and so does an entry here that no longer exists.
KNOWN = {}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")


def read_layers(root):
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"set\(PUZZLE_LAYERS([^)]*)\)", text)
    if not m:
        sys.exit("include_graph: no PUZZLE_LAYERS list in CMakeLists.txt")
    return m.group(1).split() + ["app"]


def node_of(path):
    """'engine/scene/world.h' -> 'engine/scene'; 'app/main.cpp' -> 'app'."""
    if path in MOVING:
        return MOVING[path]
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def scan(root, layers, known_seen):
    # edges[a][b] = first (file, included path) that makes a depend on b
    edges = defaultdict(dict)
    for top in layers:
        base = os.path.join(root, top)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                # The test fixture is linked by tests only; it may use what tests use.
                if rel.startswith("engine/testing/"):
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                src = node_of(rel)
                for inc in INCLUDE.findall(text):
                    if inc.split("/")[0] not in layers:
                        continue
                    if (rel, inc) in KNOWN:
                        known_seen.add((rel, inc))
                        continue
                    dst = node_of(inc)
                    if dst != src and dst not in edges[src]:
                        edges[src][dst] = (rel, inc)
    return edges


def find_cycles(nodes, edges):
    """Strongly connected components with more than one node (Tarjan)."""
    index, low, stack, on_stack, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in nodes:
                continue
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--quiet", action="store_true", help="print faults only")
    parser.add_argument("--no-known", action="store_true", help="allow no known include (another tree)")
    args = parser.parse_args()

    layers = read_layers(args.root)
    rank = {name: i for i, name in enumerate(layers)}
    if args.no_known:
        KNOWN.clear()
    known_seen = set()
    edges = scan(args.root, layers, known_seen)
    faults = []
    for (file, inc), why in sorted(KNOWN.items()):
        if (file, inc) not in known_seen:
            faults.append(f"stale known include: {file} no longer includes {inc}; remove it from KNOWN")
        elif not args.quiet:
            print(f"known, to be taken out: {file} includes {inc} ({why})")

    if not args.quiet:
        for src in sorted(edges):
            print(f"{src} -> {', '.join(sorted(edges[src]))}")

    for src in sorted(edges):
        for dst, (file, inc) in sorted(edges[src].items()):
            a, b = src.split("/")[0], dst.split("/")[0]
            if rank[b] > rank[a]:
                faults.append(f"upward include: {file} includes {inc} ({a} is below {b})")

    # Loops between sub-folders of one folder (between folders they are upward includes).
    by_top = defaultdict(set)
    for src in edges:
        by_top[src.split("/")[0]].add(src)
        for dst in edges[src]:
            by_top[dst.split("/")[0]].add(dst)
    for top in layers:
        nodes = by_top.get(top, set())
        for comp in find_cycles(nodes, edges):
            members = set(comp)
            links = [
                f"{src} -> {dst} ({edges[src][dst][0]} includes {edges[src][dst][1]})"
                for src in comp
                for dst in sorted(edges.get(src, {}))
                if dst in members
            ]
            faults.append("include cycle: " + " / ".join(comp) + "\n    " + "\n    ".join(links))

    for f in faults:
        print(f, file=sys.stderr)
    if faults:
        print(f"include_graph: {len(faults)} layering fault(s)", file=sys.stderr)
        return 1
    if not args.quiet:
        print("include_graph: no upward include, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
