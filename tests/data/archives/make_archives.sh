#!/usr/bin/env bash
# Writes the archive fixtures of the database archive tests into this folder: a database file's name packed by
# 7-Zip with WinZip AES-256 (no CRC stored, as 7-Zip does), password 9683. Run it again only to change them.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
seq 1 3000 > "$tmp/bazess.db"
rm -f seven_zip_aes.zip
(cd "$tmp" && 7zz a -tzip -mem=AES256 -mx=5 -p9683 "$OLDPWD/seven_zip_aes.zip" bazess.db >/dev/null)
