#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators.
#   validate.sh BUILD_DIR WORK_DIR SOURCE_DIR
source "$(dirname "$0")/common.sh"
src="$3"
need desktop-file-validate
need appstreamcli
out="$(desktop-file-validate "$src/desktop/com.orvanti.gemquad.desktop" 2>&1)" || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net --pedantic "$build/com.orvanti.gemquad.metainfo.xml" || fail "appstreamcli validate"
