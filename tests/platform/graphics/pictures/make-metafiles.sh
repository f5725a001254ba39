#!/usr/bin/env bash
# Made the WMF and EMF files beside this script once, with Inkscape (Debian's inkscape package, not
# needed by the tests), from the SVG drawings here; each drawing's PNG export, at 96 pixels per inch,
# is what the tests compare the played metafile with. Inkscape writes text as text records only when
# its metafile output is told not to turn text into paths; a profile of its own says so.
# shapes-bare.wmf is shapes.wmf without its placeable header (the first 22 bytes). circle.svg has no
# background: what it leaves out stays transparent.
set -euo pipefail
cd "$(dirname "$0")"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
cat > "$profile/preferences.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<inkscape xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd" version="1">
  <group id="extensions" org.inkscape.output.emf.textToPath="false" org.inkscape.output.wmf.textToPath="false" />
</inkscape>
XML
for drawing in shapes text image circle; do
  for type in emf wmf png; do
    INKSCAPE_PROFILE_DIR="$profile" inkscape "$drawing.svg" --export-type="$type" \
      --export-filename="$drawing.$type" --export-dpi=96 >/dev/null 2>&1
  done
done
tail -c +23 shapes.wmf > shapes-bare.wmf
