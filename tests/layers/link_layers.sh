#!/usr/bin/env bash
# The layers hold where the linker sees them: no library leaves undefined a symbol that a library
# above it defines, beyond the calls that still go up (the table, one call per line: caller
# library, callee library, symbol as `nm -C` names it).
#   link_layers.sh NM TABLE LIB.a...   (the libraries lowest first)
# Fails on a call going up that the table does not name, and on a row of the table that no longer
# goes up, so the table only shrinks as the layers are mended.
set -euo pipefail
export LC_ALL=C
nm=$1 table=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Defined and undefined global symbols of each library, by position from the bottom.
names=()
n=0
for lib in "$@"; do
  n=$((n + 1))
  base=$(basename "$lib" .a)
  names+=("${base#lib}")
  "$nm" -g -C --defined-only "$lib" | sed -n 's/^[0-9a-fA-F]* [A-Za-z] //p' | sort -u > "$tmp/def$n"
  "$nm" -g -C --undefined-only "$lib" | sed -n 's/^ *U //p' | sort -u > "$tmp/undef$n"
done

# A symbol a library needs and neither it nor a library below it defines goes up to the lowest
# library above that defines it (one the program's libraries do not define comes from outside).
: > "$tmp/below"
: > "$tmp/found"
for ((i = 1; i <= n; i++)); do
  sort -u "$tmp/below" "$tmp/def$i" -o "$tmp/below"
  comm -23 "$tmp/undef$i" "$tmp/below" > "$tmp/open"
  for ((j = i + 1; j <= n; j++)); do
    comm -12 "$tmp/open" "$tmp/def$j" | sed "s/^/${names[i - 1]} ${names[j - 1]} /" >> "$tmp/found"
    comm -23 "$tmp/open" "$tmp/def$j" > "$tmp/rest"
    mv "$tmp/rest" "$tmp/open"
  done
done
sort -u "$tmp/found" -o "$tmp/found"

# The table's rows, fields separated by single blanks.
while read -r caller callee symbol; do
  [[ -z "$caller" || "$caller" == \#* ]] && continue
  printf '%s %s %s\n' "$caller" "$callee" "$symbol"
done < "$table" | sort -u > "$tmp/table"

status=0
comm -23 "$tmp/found" "$tmp/table" > "$tmp/new"
comm -13 "$tmp/found" "$tmp/table" > "$tmp/gone"
if [[ -s "$tmp/new" ]]; then
  echo "Calls going up a layer that $(basename "$table") does not name (caller, callee, symbol):"
  sed 's/^/  /' "$tmp/new"
  status=1
fi
if [[ -s "$tmp/gone" ]]; then
  echo "Rows of $(basename "$table") that no longer go up (remove them):"
  sed 's/^/  /' "$tmp/gone"
  status=1
fi
echo "$(wc -l < "$tmp/found") calls go up a layer:"
cut -d' ' -f1,2 "$tmp/found" | uniq -c
exit $status
