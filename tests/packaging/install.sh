#!/usr/bin/env bash
# `cmake --install` into a temporary prefix; the installed game plays from / with its own data.
#   install.sh BUILD_DIR WORK_DIR
source "$(dirname "$0")/common.sh"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "install"; }
check_tree "$prefix" games
run_from_root "$prefix/games/gemquad" "$prefix/share/gemquad"
echo "installed into $prefix and played from /"
