#!/usr/bin/env bash
# Every #include of src/ follows the layers' arrows, and the layers without widgets include no
# Qt Widgets header: layer_arrows_test.sh SRC_DIR QT_WIDGETS_INCLUDE_DIRS (a ;-list, as CMake
# gives it). A wrong include is named by file and line.
set -uo pipefail
src_dir=$1
widgets_dirs=$2

# What each folder of src/ may include besides itself; app may include anything in src/.
declare -A allowed=(
    [request]=""
    [identity]=""
    [system]=""
    [output]="request identity system"
    [settings]="identity system"
    [send]="output request identity system"
    [ui/widgets]="identity request"
    [ui/response]="ui/widgets send request identity"
    [ui/form]="ui/response ui/widgets send output settings request identity"
    [app]="*"
)
# Layers that link no Qt at all, and layers that link no Qt Widgets.
no_qt=" request identity system "
no_widgets=" settings send "

# The Qt Widgets headers by name (<QWidget>, <qwidget.h>), from Qt's own include folder.
declare -A widgets_header=()
IFS=';' read -ra dirs <<<"$widgets_dirs"
for dir in "${dirs[@]}"; do
    for folder in "$dir" "$dir/QtWidgets"; do
        [[ ${folder##*/} == QtWidgets && -d $folder ]] || continue
        for header in "$folder"/*; do
            widgets_header[${header##*/}]=1
        done
    done
done
if ((${#widgets_header[@]} == 0)); then
    echo "FAIL: no QtWidgets include folder in '$widgets_dirs'"
    exit 1
fi

# The layer of a path below src/: its first folder, or two for ui/.
layer_of() {
    local path=$1
    if [[ $path == ui/*/* ]]; then
        path=${path#ui/}
        echo "ui/${path%%/*}"
    else
        echo "${path%%/*}"
    fi
}

# Prints one line per wrong include of the tree below $1.
check_tree() {
    local root=$1 file relative layer number line target to_layer
    while IFS= read -r file; do
        relative=${file#"$root"/}
        layer=$(layer_of "$relative")
        if [[ ! -v allowed[$layer] ]]; then
            echo "$relative: its folder $layer is in no layer of the table"
            continue
        fi
        number=0
        while IFS= read -r line || [[ -n $line ]]; do
            ((++number))
            if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
                target=${BASH_REMATCH[1]}
                # Written beside the file, or from src/.
                if [[ -e ${file%/*}/$target ]]; then
                    target=$(realpath -m --relative-to="$root" "${file%/*}/$target")
                fi
                to_layer=$(layer_of "$target")
                if [[ $to_layer != "$layer" && ${allowed[$layer]} != "*" &&
                    " ${allowed[$layer]} " != *" $to_layer "* ]]; then
                    echo "$relative:$number: $layer may not include \"${BASH_REMATCH[1]}\""
                fi
            elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
                target=${BASH_REMATCH[1]}
                if [[ $no_qt == *" $layer "* && $target =~ ^(Q|qt) ]]; then
                    echo "$relative:$number: $layer includes no Qt, but <$target>"
                elif [[ $no_widgets == *" $layer "* && ($target == QtWidgets* ||
                    -v widgets_header[${target##*/}]) ]]; then
                    echo "$relative:$number: $layer includes no Qt Widgets, but <$target>"
                fi
            fi
        done <"$file"
    done < <(find "$root" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.h.in' \) | sort)
}

failed=0

# The check itself, on a small tree with one wrong include of each kind and some right ones.
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture"/{request/internal,settings,send,ui/form,app,extra}
printf '#include "internal/scan.h"\n#include <string>\n#include <QString>\n' >"$fixture/request/a.cpp"
printf '#include "../text.h"\n' >"$fixture/request/internal/scan.h"
touch "$fixture/request/text.h"
printf '#include "identity/program_identity.h"\n  #  include "output/sample_file.h"\n' \
    >"$fixture/settings/b.cpp"
printf '#include <QNetworkReply>\n#include <QMessageBox>\n#include <QtWidgets/QLabel>\n' \
    >"$fixture/send/c.cpp"
printf '#include "ui/response/response_window.h"\n#include "app/command_line.h"\n' \
    >"$fixture/ui/form/d.cpp"
printf '#include "ui/form/request_creation_form.h"\n#include <QApplication>\n' >"$fixture/app/e.cpp"
touch "$fixture/extra/f.h"
expected='extra/f.h: its folder extra is in no layer of the table
request/a.cpp:3: request includes no Qt, but <QString>
send/c.cpp:2: send includes no Qt Widgets, but <QMessageBox>
send/c.cpp:3: send includes no Qt Widgets, but <QtWidgets/QLabel>
settings/b.cpp:2: settings may not include "output/sample_file.h"
ui/form/d.cpp:2: ui/form may not include "app/command_line.h"'
found=$(check_tree "$fixture" | sort)
if [[ $found != "$expected" ]]; then
    echo "FAIL: the check itself, on its fixture; expected:"
    echo "$expected"
    echo "found:"
    echo "$found"
    failed=1
fi

wrong=$(check_tree "$src_dir")
if [[ -n $wrong ]]; then
    echo "FAIL: includes against the layers' arrows:"
    echo "$wrong"
    failed=1
fi
exit "$failed"
