#!/usr/bin/env bash
# Every C++ source of the project is formatted as .clang-format says. Skipped (status 77) where
# clang-format is not installed; setup installs it for ./test.sh.
set -euo pipefail
root=${1:?usage: format_test.sh path/to/project}
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 77; }
cd "$root"
find core ui tests bench desktop -name '*.cpp' -o -name '*.h' | sort |
  xargs clang-format --dry-run --Werror --style=file
