#!/usr/bin/env bash
# No widget writes a field of the document: a dialog hands its result to a named operation of
# the document or of core, which stores it, asks what must be asked and announces the change.
# This fails on an assignment (=, op=, ++, --) to a field reached through the document, by the
# names ui/ gives it: doc, doc_, Doc().
set -euo pipefail
ui=${1:?usage: ui_writes_no_doc_test.sh path/to/ui}

doc='(\bdoc_?|\bDoc\(\))'
field='(\.[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])*)+'
assign="$doc$field[[:space:]]*([-+*/%&|^]|<<|>>)?=([^=]|$)"
step="($doc$field[[:space:]]*(\+\+|--))|((\+\+|--)[[:space:]]*$doc$field)"

if grep -rnE --include='*.cpp' --include='*.h' "$assign|$step" "$ui"; then
  echo "ui/ writes the document's fields above: hand the change to a named operation instead"
  exit 1
fi
