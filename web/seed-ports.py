#!/usr/bin/env python3
"""Puts local source trees where emscripten keeps the ports it has fetched, marked as fetched
from the port's own upstream address, so that a build without internet takes them instead.

    seed-ports.py PORTS_CACHE_DIR LOCAL_DIR name=folder ...

Each port's address and folder name come from emscripten's own port file; a port that is
already there, fetched from that address, is left alone."""
import importlib
import os
import shutil
import sys

sys.path.insert(0, '/usr/share/emscripten')


class Fetched(Exception):
    pass


class Spy:
    def fetch_project(self, name, url, subdir, sha512hash=None):
        raise Fetched((name, url, subdir))

    def __getattr__(self, what):
        # Anything else a port asks before it fetches (its folders): a harmless answer.
        return lambda *args, **kwargs: ports_dir


ports_dir, local_dir = sys.argv[1], sys.argv[2]
for pair in sys.argv[3:]:
    port, folder = pair.split('=', 1)
    module = importlib.import_module('tools.ports.' + port)
    try:
        module.get(Spy(), None, None)
    except Fetched as f:
        name, url, subdir = f.args[0]
    else:
        sys.exit(f'seed-ports: {port}: no address found')
    target = os.path.join(ports_dir, name)
    marker = os.path.join(target, '.emscripten_url')
    if os.path.exists(marker) and open(marker).read().strip() == url:
        continue
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(os.path.join(local_dir, folder), os.path.join(target, subdir), symlinks=True)
    with open(marker, 'w') as m:
        m.write(url + '\n')
    print(f'seed-ports: {name} from {folder} (upstream {url})')
