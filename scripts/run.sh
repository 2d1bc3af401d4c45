#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the program on the
# embedded SQLite database in the site folder: $KAVIX_SITE when set, else
# $XDG_DATA_HOME/kavix (~/.local/share/kavix). Never under build/, which a rebuild or
# `git clean` deletes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" Release "$root/build/release"

app="$root/build/release/app"
data="${XDG_DATA_HOME:-$HOME/.local/share}/kavix"
# Earlier versions kept the site beside the program, where the program still finds it.
# Move it to the data folder once, unless a site is there already.
if [ -e "$app/Database.Ini" ] || [ -e "$app/DataMuh.Ini" ] || [ -d "$app/DB" ]; then
  if [ -n "${KAVIX_SITE:-}" ]; then
    echo "Note: an older site is still in $app; the program uses $KAVIX_SITE." >&2
  elif [ -e "$data/Database.Ini" ] || [ -e "$data/DataMuh.Ini" ] || [ -d "$data/DB" ]; then
    echo "Note: there is a site in $app and one in $data; the program uses the one in $app until it is moved or removed." >&2
  else
    mkdir -p "$data"
    chmod 700 "$data"
    echo "Moving the site from $app to $data"
    while IFS= read -r -d '' entry; do
      case "$(basename "$entry")" in
        kavix | CMakeFiles | cmake_install.cmake | kavix_autogen | CTestTestfile.cmake) continue ;;
      esac
      mv -n "$entry" "$data/"
    done < <(find "$app" -mindepth 1 -maxdepth 1 -print0)
  fi
fi

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found; starting without a window (QT_QPA_PLATFORM=offscreen)."
  export QT_QPA_PLATFORM=offscreen
fi
exec "$app/kavix" "$@"
