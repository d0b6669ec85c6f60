#!/usr/bin/env bash
# The includes of core/ run one way: platform and text at the bottom, then link, then doc, then
# graph, regimes, publish and web. A folder may include itself and the folders listed for it, and no Qt.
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
  [publish]="publish doc link platform text"
  [web]="web graph doc link platform text"
)

source "$(dirname "$0")/include_layers.sh"
status=0
check_include_layers "$core" core || status=1
# Beyond the directions: graph and regimes never take the whole document, and nothing takes Qt.
while IFS= read -r file; do
  layer=${file#"$core"/}
  layer=${layer%%/*}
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
