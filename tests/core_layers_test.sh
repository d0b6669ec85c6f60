#!/usr/bin/env bash
# The includes of core/ run one way: platform and text at the bottom, then link, then doc, then
# graph and regimes. A folder may include itself and the folders listed for it, and no Qt.
# Graph and regimes take the records they need as arguments, never the whole document.
set -euo pipefail
core=${1:?usage: core_layers_test.sh path/to/core}

declare -A allowed=(
  [platform]="platform"
  [text]="text"
  [link]="link platform text"
  [doc]="doc link platform text"
  [graph]="graph doc link platform text"
  [regimes]="regimes doc link platform text"
)

status=0
while IFS= read -r file; do
  layer=${file#"$core"/}
  layer=${layer%%/*}
  if [ -z "${allowed[$layer]+x}" ]; then
    echo "$file: folder core/$layer has no place in the layers"
    status=1
    continue
  fi
  while IFS= read -r included; do
    target=${included#core/}
    target=${target%%/*}
    case " ${allowed[$layer]} " in
      *" $target "*) ;;
      *) echo "$file: core/$layer must not include $included"; status=1 ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(core\/[^"]*\)".*/\1/p' "$file")
  case $layer in
    graph | regimes)
      if grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*"core/doc/kolvat_doc\.h"' "$file"; then
        echo "$file: core/$layer must not include the whole document"
        status=1
      fi
      ;;
  esac
  if grep -Eq '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file"; then
    echo "$file: core/ must not include Qt"
    status=1
  fi
done < <(find "$core" -name '*.h' -o -name '*.cpp' | sort)
exit $status
