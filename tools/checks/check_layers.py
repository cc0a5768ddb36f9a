#!/usr/bin/env python3
"""Fails when a source folder includes a header from a layer above it.

The layers, lowest first, are the order below; a folder may include its own layer and any lower one.
The server may include only the shared protocol, the pure match rules, the utilities and the CSV reader.
Usage: check_layers.py SOURCE_ROOT
"""
import os
import re
import sys

LAYERS = ['util', 'engine', 'ui', 'render', 'data', 'net/wire', 'net', 'match/rules', 'match',
          'match/save', 'economy', 'platform', 'app', 'main']
SERVER_MAY_INCLUDE = {'util', 'net/wire', 'match/rules'}
# Single std-only headers of other layers the server may include (its CSV tables).
SERVER_MAY_INCLUDE_FILES = {'data/csv_file.h', 'data/csv_processor.h'}
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The longest layer name that prefixes a path under src/, or None."""
    best = None
    for name in LAYERS:
        if (path == name or path.startswith(name + '/')) and (best is None or len(name) > len(best)):
            best = name
    return best


def includes(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def main(root):
    faults = []
    for top in ('src', 'server'):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(folder, name)
                own = layer_of(os.path.relpath(path, os.path.join(root, 'src'))) if top == 'src' else None
                for number, target in includes(path):
                    # A server header (server/economy/...) is the server's own, whatever its name.
                    if top == 'server' and os.path.exists(os.path.join(root, 'server', target)):
                        continue
                    target_layer = layer_of(target)
                    if target_layer is None:
                        continue
                    if top == 'server':
                        bad = target_layer not in SERVER_MAY_INCLUDE and target not in SERVER_MAY_INCLUDE_FILES
                    else:
                        bad = own is not None and LAYERS.index(target_layer) > LAYERS.index(own)
                    if bad:
                        faults.append(f'{os.path.relpath(path, root)}:{number}: '
                                      f'{own or top} includes {target_layer} ("{target}")')
    for fault in faults:
        print(fault)
    print(f'{len(faults)} include(s) of a higher layer')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else '.'))
