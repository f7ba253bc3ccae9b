#!/usr/bin/env bash
# Fails when an include of src/ crosses the layers, naming the file, the line and the include:
#  - the engine (platform/) includes no game folder;
#  - only runtime/ and app/ include SDL; no game folder includes SDL, OpenAL or curl;
#  - a game folder includes only the engine and the folders it is built on in src/CMakeLists.txt
#    (directly or through them).
set -euo pipefail
cd "$(dirname "$0")/.."

# "lib folder dep dep ..." for every folder library, from src/CMakeLists.txt.
declare -A folderOf depsOf
while read -r lib folder rest; do
  folderOf[$lib]=$folder
  depsOf[$folder]=$rest
done < <(tr '\n' ' ' < src/CMakeLists.txt | grep -o 'doublane_folder_library([^)]*)' |
         sed 's/doublane_folder_library(//; s/)//')

# The folders a folder may include: itself, its libraries and theirs.
allowed() {
  local start=$1 seen=" $1 " queue=("$1") f d
  while [ ${#queue[@]} -gt 0 ]; do
    f=${queue[0]}; queue=("${queue[@]:1}")
    for d in ${depsOf[$f]:-}; do
      [ -n "${folderOf[$d]:-}" ] || continue
      d=${folderOf[$d]}
      case "$seen" in *" $d "*) ;; *) seen+="$d "; queue+=("$d") ;; esac
    done
  done
  echo "$seen"
}

folder_of_path() {  # src/runtime/sdl/x.cpp -> runtime/sdl, src/main_mode/x.h -> main_mode
  local p=${1#src/}
  case "$p" in runtime/*) echo "${p%%/*}/$(echo "${p#*/}" | cut -d/ -f1)" ;; *) echo "${p%%/*}" ;; esac
}

errors=0
report() { echo "check_layers: $1" >&2; errors=$((errors + 1)); }

declare -A allowedOf
while IFS= read -r file; do
  folder=$(folder_of_path "$file")
  [ -n "${allowedOf[$folder]:-}" ] || allowedOf[$folder]=$(allowed "$folder")
  ok=${allowedOf[$folder]}
  while IFS=: read -r line text; do
    inc=$(echo "$text" | sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\(["<][^">]*[">]\).*/\1/p')
    [ -n "$inc" ] || continue
    name=${inc:1:${#inc}-2}
    case "$inc" in
      '<'*)
        case "$name" in
          SDL*|SDL2/*)
            case "$folder" in runtime/*|app) ;; *) report "$file:$line includes $inc: only runtime/ and app/ may include SDL" ;; esac ;;
          AL/*|al.h|alc.h|curl/*)
            case "$folder" in platform|runtime/*|app) ;; *) report "$file:$line includes $inc: game code never includes OpenAL or curl" ;; esac ;;
        esac ;;
      '"'*)
        case "$name" in */*) ;; *) continue ;; esac
        target=$(folder_of_path "src/$name")
        [ -n "${depsOf[$target]+x}" ] || continue  # not a folder of src/ (a local header)
        case "$ok" in *" $target "*) ;; *)
          if [ "$folder" = platform ]; then
            report "$file:$line includes $inc: the engine includes no game folder"
          else
            report "$file:$line includes $inc: $folder/ may include only:${ok% }"
          fi ;;
        esac ;;
    esac
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find src -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

if [ "$errors" -gt 0 ]; then
  echo "check_layers: $errors include(s) cross the layers" >&2
  exit 1
fi
echo "check_layers: every include of src/ keeps to the layers"
