#!/usr/bin/env bash
# Checks the rules of DEVELOPERS.md's house: which folder may include which,
# and that only platform/ includes system or SDL headers. Prints each include
# that breaks a rule and exits non-zero when there is one.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The project folders each folder may include, itself always allowed.
declare -A allowed=(
  [base]=""
  [pc]="base"
  [platform]="base pc"
  [archive]="base platform"
  [bitmap]="base platform"
  [browser]="base pc archive/PictureCode.h"
  [frontend]="base pc platform archive bitmap browser"
)
# The standard library's headers are C++ names without ".h"; anything else
# in angle brackets is the system's or a library's.
standard='^(algorithm|array|atomic|bit|bitset|cerrno|chrono|cstddef|cstdint|cstdio|cstdlib|cstring|exception|functional|initializer_list|iostream|iterator|limits|map|memory|optional|random|set|span|sstream|stdexcept|string|string_view|tuple|utility|vector)$'

broken=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r line; do
    file=${line%%:*}
    header=$(sed -E 's/^[^:]*:[0-9]+:#include [<"]([^>"]+)[>"].*/\1/' <<<"$line")
    if [[ $line == *'#include <'* ]]; then
      [ "$folder" = platform ] || [[ $header =~ $standard ]] && continue
      echo "check-layers: $file includes the system header <$header>"
      broken=1
      continue
    fi
    target=${header%%/*}
    [ "$target" = "$folder" ] && continue
    ok=0
    for rule in ${allowed[$folder]}; do
      if [ "$rule" = "$target" ] || [ "$rule" = "$header" ]; then ok=1; fi
    done
    if [ $ok -eq 0 ]; then
      echo "check-layers: $file includes $header, which $folder/ may not include"
      broken=1
    fi
  done < <(grep -rn --include='*.cpp' --include='*.h' -E '^#include [<"]' "$folder")
done
exit $broken
