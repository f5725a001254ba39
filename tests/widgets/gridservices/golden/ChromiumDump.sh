#!/bin/sh
# Chromium's DOM of our XHTML journal opened as an .html file (the HTML parser, which finds the
# encoding from the bytes): xhtml-journal.chromium.html. xhtml-journal.html is what the grid writes
# (GridHTMLTest puts what it writes now into the build folder when the two differ). Run from this
# folder with Debian's chromium installed; it stays off the network.
set -e
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
chromium --headless --no-sandbox --disable-gpu --disable-background-networking --disable-component-update \
  --disable-sync --no-first-run --user-data-dir="$profile" --dump-dom "file://$(pwd)/xhtml-journal.html" \
  >xhtml-journal.chromium.html 2>/dev/null
