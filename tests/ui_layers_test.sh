#!/usr/bin/env bash
# The includes of ui/ run one way: platform and res at the bottom, then dialogs, then views and
# regimes (the panel opens the quick edits), then app. A folder may include itself and the
# folders listed for it; any folder may include core/.
set -euo pipefail
ui=${1:?usage: ui_layers_test.sh path/to/ui}

declare -A allowed=(
  [platform]="platform"
  [res]="res"
  [dialogs]="dialogs platform res"
  [regimes]="regimes dialogs platform res"
  [views]="views regimes dialogs platform res"
  [app]="app views regimes dialogs platform res"
)

status=0
while IFS= read -r file; do
  layer=${file#"$ui"/}
  case $layer in */*) layer=${layer%%/*} ;; *) continue ;; esac  # main.cpp stands above every room
  if [ -z "${allowed[$layer]+x}" ]; then
    echo "$file: folder ui/$layer has no place in the layers"
    status=1
    continue
  fi
  while IFS= read -r included; do
    target=${included#ui/}
    target=${target%%/*}
    case " ${allowed[$layer]} " in
      *" $target "*) ;;
      *) echo "$file: ui/$layer must not include $included"; status=1 ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(ui\/[^"]*\)".*/\1/p' "$file")
done < <(find "$ui" -name '*.h' -o -name '*.cpp' | sort)
exit $status
