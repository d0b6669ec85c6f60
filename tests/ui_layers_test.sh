#!/usr/bin/env bash
# The includes of ui/ run one way: platform and res at the bottom, then dialogs, then views and
# regimes (the panel opens the quick edits), then app, and main.cpp above them all. A folder may
# include itself and the folders listed for it; any folder may include core/.
set -euo pipefail
ui=${1:?usage: ui_layers_test.sh path/to/ui}
source "$(dirname "$0")/include_layers.sh"

declare -A allowed=(
  [platform]="platform"
  [res]="res"
  [dialogs]="dialogs platform res"
  [regimes]="regimes dialogs platform res"
  [views]="views regimes dialogs platform res"
  [app]="app views regimes dialogs platform res"
  [main.cpp]="app views regimes dialogs platform res"
)
check_include_layers "$ui" ui
