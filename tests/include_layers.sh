# Sourced by the layer checks of core/ and ui/.
# check_include_layers root folder: a file under root/<room>/ may include "folder/<target>/..."
# only for a target listed in allowed[<room>] (the caller's associative array); a room missing
# from the table has no place. Prints each breach; returns 1 when there was one.
check_include_layers() {
  local root=$1 folder=$2 status=0 file layer included target
  while IFS= read -r file; do
    layer=${file#"$root"/}
    layer=${layer%%/*}
    if [ -z "${allowed[$layer]+x}" ]; then
      echo "$file: $folder/$layer has no place in the layers"
      status=1
      continue
    fi
    while IFS= read -r included; do
      target=${included#"$folder"/}
      target=${target%%/*}
      case " ${allowed[$layer]} " in
        *" $target "*) ;;
        *) echo "$file: $folder/$layer must not include $included"; status=1 ;;
      esac
    done < <(sed -n "s/^[[:space:]]*#[[:space:]]*include[[:space:]]*\"\\($folder\\/[^\"]*\\)\".*/\\1/p" "$file")
  done < <(find "$root" -name '*.h' -o -name '*.cpp' | sort)
  return $status
}
