"""Prints the directory, relative to the prefix given, where this interpreter
finds modules installed under that prefix; prints nothing when it has none.

/usr gives lib/python3/dist-packages on Debian (not the local/ directory the
interpreter also searches), /usr/local gives lib/python3.X/dist-packages.
"""

import os
import sys

prefix = os.path.realpath(sys.argv[1])
local = os.path.join(prefix, "local") + os.sep
for entry in sys.path:
    entry = os.path.realpath(entry) if entry else ""
    if (entry.startswith(prefix + os.sep) and entry.endswith("-packages")
            and (prefix.endswith(os.sep + "local") or not entry.startswith(local))):
        print(os.path.relpath(entry, prefix))
        break
