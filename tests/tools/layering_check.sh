#!/usr/bin/env bash
# Runs tools/layering on scratch trees: each case writes a few sources and an exceptions file, and
# expects the check to pass or to fail naming the fault.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# check <name> <expected exit: 0 or 1> <text the output holds, or ""> <exceptions> <file=include>...
check() {
    local name=$1 expected=$2 wanted=$3 exceptions=$4
    shift 4
    local tree=$scratch/$name
    mkdir -p "$tree/tools"
    cp "$source_dir/tools/layering" "$tree/tools/"
    git -C "$tree" init -q
    printf '%s' "$exceptions" >"$tree/tools/layering.exceptions"
    local pair file inc
    for pair in "$@"; do
        file=${pair%%=*}
        inc=${pair#*=}
        mkdir -p "$tree/$(dirname "$file")"
        printf '#include "%s"\n' "$inc" >>"$tree/$file"
    done
    local output status
    output=$("$tree/tools/layering" 2>&1)
    status=$?
    if [[ $status -ne $expected ]] || [[ -n $wanted && $output != *"$wanted"* ]]; then
        printf 'FAIL %s: exit %d (wanted %d), output:\n%s\n' "$name" "$status" "$expected" "$output"
        failures=$((failures + 1))
    fi
}

downward=(application/shell/DocWindow.cpp=application/scene/document/3dDocument.h
    application/scene/document/3dDocument.cpp=application/math/Vector.h
    application/render/passes/Pass.cpp=framework/spool/SpoolMem.h)
upward=application/scene/document/3dDocument.cpp=application/ui/Menu.h
listed=$'# a comment\n\napplication/scene/document/3dDocument.cpp -> application/ui/Menu.h: the menu\n'

check downward_passes 0 "program layering ok" "" "${downward[@]}"
check engine_to_interface_fails 1 \
    'application/scene/document/3dDocument.cpp: the engine includes "application/ui/Menu.h"' "" \
    "${downward[@]}" "$upward"
check listed_include_passes 0 "" "$listed" "${downward[@]}" "$upward"
check stale_entry_fails 1 "no longer occurs" "$listed" "${downward[@]}"
check entry_without_reason_fails 1 "not \"<file> -> <include>: <reason>\"" \
    $'application/scene/document/3dDocument.cpp -> application/ui/Menu.h\n' "$upward"
check entry_twice_fails 1 "listed twice" "$listed$listed" "$upward"
check unranked_folder_fails 1 "application/newfolder/Thing.cpp: in a program folder without a rank" "" \
    application/newfolder/Thing.cpp=application/math/Vector.h
# A subfolder ranked on its own: the undo ring sits in the engine inside an interface folder.
check engine_reaches_ranked_subfolder 0 "" "" \
    application/scene/document/3dDocument.h=application/editing/undo/UndoManager.h
check ranked_subfolder_to_its_parent_fails 1 \
    'application/editing/undo/UndoManager.cpp: the engine includes "application/editing/OriginHandle.h"' "" \
    application/editing/undo/UndoManager.cpp=application/editing/OriginHandle.h
check framework_upward_still_fails 1 "from a layer above" "" \
    framework/spool/SpoolMem.cpp=framework/elements/Element.h

[[ $failures -eq 0 ]] && echo "layering check: all cases pass"
exit $((failures > 0))
