#!/usr/bin/env python3
"""Builds the game's data tree (dat/) from the sources in the repository.

Every generator is a module tools/gen_*.py with a function
    generate(source_dir: str, out_dir: str) -> None
that writes its part of the tree below out_dir (which is the dat/ directory).
Generators are run in name order; each must be deterministic so that the same
sources always give the same files.
"""
import argparse
import importlib.util
import os
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True, help="repository root")
    parser.add_argument("--out", required=True, help="the dat/ directory to fill")
    args = parser.parse_args()
    tools = os.path.join(args.source, "tools")
    sys.path.insert(0, tools)
    os.makedirs(args.out, exist_ok=True)
    for name in sorted(os.listdir(tools)):
        if not (name.startswith("gen_") and name.endswith(".py")):
            continue
        module_spec = importlib.util.spec_from_file_location(name[:-3], os.path.join(tools, name))
        module = importlib.util.module_from_spec(module_spec)
        module_spec.loader.exec_module(module)
        print(f"make_data: {name}", flush=True)
        module.generate(args.source, args.out)


if __name__ == "__main__":
    main()
