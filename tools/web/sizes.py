#!/usr/bin/env python3
"""Prints the web build's download: each file as built and gzipped, and the total."""
import gzip
import os
import sys

out = sys.argv[1] if len(sys.argv) > 1 else "build-web"
goal_mb = 8.0
total_raw = total_gz = 0
print("web download (gzip level 6, as tools/web/serve.py sends it):")
for name in ("roadfire.html", "roadfire.js", "roadfire.wasm", "roadfire.data"):
    with open(os.path.join(out, name), "rb") as f:
        raw = f.read()
    gz = len(gzip.compress(raw, compresslevel=6))
    total_raw += len(raw)
    total_gz += gz
    print(f"  {name:16s} {len(raw) / 1e6:8.2f} MB  gzipped {gz / 1e6:6.2f} MB")
verdict = "met" if total_gz / 1e6 <= goal_mb else "MISSED"
print(f"  {'total':16s} {total_raw / 1e6:8.2f} MB  gzipped {total_gz / 1e6:6.2f} MB (goal <= {goal_mb} MB) {verdict}")
