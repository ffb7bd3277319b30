#!/usr/bin/env bash
# What `make dist` writes, from the commit checked out and the web page that `make web` built:
# the source tarball holds the tree under greeting-VERSION/, the site's tarball the page under
# greeting-web-VERSION/, SHA256SUMS checks both, and a second run writes the same bytes.
#
#   tests/package/dist_test.sh BUILD WORK SITE
#
# Without a built page in SITE the test is skipped (77).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tests/package/checks.sh
source "$(dirname "$0")/checks.sh"
site=$3
[ -f "$site/index.html" ] || { echo "SKIP: no web page in $site"; exit 77; }
version=$("$source_dir/scripts/project-version")

"$source_dir/scripts/dist" "$work/first" "$site" 2>/dev/null
"$source_dir/scripts/dist" "$work/second" "$site" >/dev/null 2>&1
check "SHA256SUMS holds both tarballs' sums" \
  bash -c "cd '$work/first' && sha256sum --check --strict SHA256SUMS && [ \$(wc -l <SHA256SUMS) = 2 ]"
check "a second run writes the same tarballs" cmp "$work/first/SHA256SUMS" "$work/second/SHA256SUMS"

tar --list --file="$work/first/greeting-$version.tar.gz" >"$work/source.list"
for path in CMakeLists.txt LICENSE debian/control debian/changelog src/app/greeting.cpp; do
  check "the source tarball holds $path" grep -qx "greeting-$version/$path" "$work/source.list"
done
check "the source tarball holds nothing outside its folder" \
  bash -c "! grep -v '^greeting-$version/' '$work/source.list'"

tar --list --verbose --file="$work/first/greeting-web-$version.tar.gz" >"$work/site.list"
(cd "$site" && find . -type f | sed "s|^\.|greeting-web-$version|" | sort) >"$work/site.expected"
awk '$1 !~ /^d/ { print $6 }' "$work/site.list" | sort >"$work/site.files"
check "the site's tarball holds the built page's files" \
  diff -u "$work/site.expected" "$work/site.files"
check "the site's files are owned by root and executable by none" \
  bash -c "! awk '\$1 !~ /^d/ && (\$2 != \"0/0\" || \$1 ~ /x/)' '$work/site.list' | grep -q ."

finish
