#!/usr/bin/env python3
"""The art for phone screens: the cooked manifest with only the scales named, and those scales'
atlas pages copied beside the page (the browser fetches each when a screen first shows it).

    phone-art.py ASSET_DIR OUT_MANIFEST OUT_PAGE_DIR SCALE ..."""
import json
import shutil
import sys

src, manifest_out, pages_out = sys.argv[1:4]
wanted = [float(s) for s in sys.argv[4:]]
with open(f'{src}/manifest.json') as f:
    m = json.load(f)


def key(scale):
    # The manifest names scales as the cooker printed them: 0.5, 1, 2.
    return next(k for k in m['pages'] if float(k) == scale)


missing = [s for s in wanted if not any(float(k) == s for k in m['pages'])]
if missing:
    sys.exit(f'phone-art: the art has no scale {missing}')
keys = [key(s) for s in wanted]
m['scales'] = [s for s in m['scales'] if float(s) in wanted]
m['pages'] = {k: m['pages'][k] for k in keys}
for image in m['images']:
    at = image.get('at')
    if isinstance(at, dict):
        image['at'] = {k: v for k, v in at.items() if float(k) in wanted}
with open(manifest_out, 'w') as f:
    json.dump(m, f, separators=(',', ':'))
for k in keys:
    for page in m['pages'][k]:
        shutil.copy(f'{src}/{page}', f'{pages_out}/{page}')
