#!/bin/sh
# Generates the UTF-8 locales the tests use into folder $1, under the bare name and the
# ".utf8" name: the system sets the C locale with the first and the formatting locale with
# the second.
set -e
dir=$1
mkdir -p "$dir"
for loc in en_US de_DE fr_FR ja_JP zh_CN; do
    for name in "$loc" "$loc.utf8"; do
        [ -f "$dir/$name/LC_CTYPE" ] || localedef -i "$loc" -f UTF-8 "$dir/$name" >/dev/null 2>&1 || \
            [ -f "$dir/$name/LC_CTYPE" ]
    done
done
# The C library's alias table turns the bare name ja_JP into ja_JP.eucJP.
[ -f "$dir/ja_JP.eucJP/LC_CTYPE" ] || localedef -i ja_JP -f EUC-JP "$dir/ja_JP.eucJP" >/dev/null 2>&1 || \
    [ -f "$dir/ja_JP.eucJP/LC_CTYPE" ]
