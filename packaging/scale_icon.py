"""Scales the application icon to the sizes of the hicolor icon theme.

usage: scale_icon.py SOURCE.png OUTDIR NAME SIZE...
writes OUTDIR/<SIZE>x<SIZE>/apps/NAME.png for each SIZE.
"""

import os
import sys

from PIL import Image


def main(source, outdir, name, sizes):
    icon = Image.open(source).convert("RGBA")
    for size in sizes:
        folder = os.path.join(outdir, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        icon.resize((size, size), Image.Resampling.LANCZOS).save(os.path.join(folder, name + ".png"))


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__.strip())
    main(sys.argv[1], sys.argv[2], sys.argv[3], [int(s) for s in sys.argv[4:]])
