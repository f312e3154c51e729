#!/usr/bin/env bash
# Builds the packages with scripts/package.sh and checks them as a Debian maintainer would,
# from the repository's root, as root (the install is tried in a new Debian root):
#
#   scripts/package-check.sh
#
# 0. Every package is written anew: each one, with a stray file added (OLD-FILE.txt), is built
#    again by scripts/package.sh; the new one holds no stray and has the first build's bytes.
# 1. The .deb: lintian reports no error and no warning (what remains is overridden with its
#    reason) and no unprotected functions; its fields, a stripped program without a run path,
#    and one version everywhere. The program passes hardening-check, and raylib's and GLFW's
#    sources in its build were each compiled with Debian's hardening flags (the build's compile
#    commands). It needs no shared raylib or GLFW, and no symbol of glibc newer than 2.35 or of libstdc++ newer than GCC 11's (what the
#    README promises).
#    When the work tree has no uncommitted change: reprotest builds the packages twice more,
#    from clones in other paths, under another umask, time zone and locale, and all three
#    builds give the same bytes (the packages are reproducible).
# 2. The launcher passes desktop-file-validate, the metainfo `appstreamcli validate --no-net`
#    (also as configured with a screenshots address).
# 3. piuparts installs the .deb, purges it and looks for what is left, on the Debian 12 tarball
#    that mmdebstrap made for the fresh machines (scripts/fresh-root.sh tarball bookworm).
#    Then, in a new root of the same tarball, `apt-get install ./PACKAGE.deb` brings in what it
#    depends on, and the command of the launcher's Exec line shows the menu and ends with
#    status 0 after a click on "Quit" (the X harness's check, scripts/display.sh).
# 4. The .tar.gz, unpacked into a new temporary folder, starts its program from there in the
#    same way, and holds the same tree as the .deb.
# 5. The -web.zip holds the web page (build/web) in one folder, with its manifest, its icons and
#    its service worker, which lists every other file of the page; every text file and the .wasm
#    compressed beside it (.gz and .br), and the host's nginx configuration. (scripts/test-web.sh
#    tests the page itself in a browser, served by that configuration too.)
# 6. The -windows-x86_64.zip holds the stripped .exe with its icon and version, a README and the
#    licences, the texts with CR LF line ends; the .exe imports no DLL but the system's listed
#    below. It is hardened: ASLR (64-bit) and a data execution guard in its header, with its
#    relocations; the stack protector in the build it is stripped from (libssp's functions
#    linked in), which stripped gives the zip's bytes, and _FORTIFY_SOURCE on every source; GLFW
#    and raylib compiled with both and with -Werror=format-security (the build's compile
#    commands), their objects calling the stack protector. Its header's time stamp is
#    SOURCE_DATE_EPOCH. Its resources hold the manifest (asInvoker, Windows 10 and 11, not
#    DPI-aware) and a copyright line. Unpacked, it plays one fight from a pipe under Wine, whose
#    output is the Linux game's (LF line ends, UTF-8 names), then ends with status 0 after a
#    click on "Quit".
# It prints the time of the package build, of piuparts and of the fresh-root check. Every wait
# is bounded.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

[ "$(id -u)" -eq 0 ] || die "run it as root: the install is tried in a new Debian root"

# The X server and the tools that drive it.
scripts/deps.sh --test --package >/dev/null

start=$SECONDS
mapfile -t packages < <(scripts/package.sh)
build_seconds=$((SECONDS - start))
# package_named SUFFIX PATH...: the one path that ends in SUFFIX.
package_named() {
    local suffix=$1 found=() p
    shift
    for p in "$@"; do if [[ $p == *"$suffix" ]]; then found+=("$p"); fi; done
    [ "${#found[@]}" -eq 1 ] || die "scripts/package.sh named ${#found[@]} packages ending in $suffix"
    printf '%s\n' "${found[0]}"
}
deb=$(package_named .deb "${packages[@]}")
tarball=$(package_named .tar.gz "${packages[@]}")
webzip=$(package_named -web.zip "${packages[@]}")
winzip=$(package_named -windows-x86_64.zip "${packages[@]}")
[ "${#packages[@]}" -eq 4 ] || die "scripts/package.sh named ${#packages[@]} packages, not 4"
log "built $deb, $tarball, $webzip and $winzip in ${build_seconds} s"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH # what package.sh used, and what strip writes below

work=$(mktemp -d)
fresh=""
unpacked=""
cleanup() {
    if [ -n "$fresh" ]; then scripts/fresh-root.sh remove "$fresh" || true; fi
    rm -rf "$work" "$unpacked"
}
trap cleanup EXIT

# ------------------------------------------------------------- a new package every build
# members PACKAGE: the names of its members, one a line.
members() {
    case $1 in
    *.zip) unzip -Z1 "$1" ;;
    *.tar.gz) tar -tzf "$1" ;;
    *.deb) ar t "$1" ;;
    esac
}
# add_stray PACKAGE: OLD-FILE.txt added to it, as a build of another version could have left it.
add_stray() {
    local p=$root/$1
    case $1 in
    *.zip) (cd "$stray" && zip -q "$p" OLD-FILE.txt) ;;
    *.tar.gz)
        gunzip -c "$p" >"$stray/p.tar"
        tar -rf "$stray/p.tar" -C "$stray" OLD-FILE.txt
        gzip -n -c "$stray/p.tar" >"$p"
        rm "$stray/p.tar"
        ;;
    *.deb) (cd "$stray" && ar q "$p" OLD-FILE.txt 2>/dev/null) ;;
    esac
    members "$1" | grep -qx OLD-FILE.txt || die "no stray file could be added to $1"
}
stray=$work/stray
mkdir -p "$stray/first"
echo "A file of an earlier build" >"$stray/OLD-FILE.txt"
for package in "${packages[@]}"; do
    cp "$package" "$stray/first/"
    add_stray "$package"
done
start=$SECONDS
mapfile -t again < <(scripts/package.sh)
[ "${again[*]}" = "${packages[*]}" ] || die "scripts/package.sh named other packages the second time"
for package in "${packages[@]}"; do
    if members "$package" | grep -qx OLD-FILE.txt; then
        die "$(basename "$package"), built again, still holds the stray OLD-FILE.txt"
    fi
    cmp -s "$package" "$stray/first/$(basename "$package")" ||
        die "$(basename "$package"), built again, differs from the first build"
    log "$(basename "$package"): built again over one with a stray OLD-FILE.txt: no stray, and the first build's bytes"
done
log "the packages built again in $((SECONDS - start)) s"
rm -rf "$stray"

# ------------------------------------------------------------------- the .deb itself
field() { dpkg-deb --field "$deb" "$1"; }
version=$(field Version)
[ "$(basename "$deb")" = "combat-kestoval_${version}_amd64.deb" ] || die "unexpected name $deb"
[ "$(field Section)" = games ] || die "the section is not games"
[ -n "$(field Maintainer)" ] || die "no maintainer"
[ "$(field Description | wc -l)" -gt 2 ] || die "the description has no long part"
log "$(basename "$deb"): $(stat -c %s "$deb") bytes, Installed-Size $(field Installed-Size) KiB"
log "Depends: $(field Depends)"
if field Depends | grep -Eq 'raylib|glfw'; then die "the package depends on raylib or GLFW"; fi

tree=$work/deb
dpkg-deb -x "$deb" "$tree"
program=$tree/usr/games/combat-kestoval
file -b "$program" | grep -q ', stripped' || die "the program is not stripped"
if readelf -d "$program" | grep -Eq 'R(UN)?PATH'; then die "the program has a run path"; fi
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
log "NEEDED: $needed"
if grep -Eq 'raylib|glfw' <<<"$needed"; then die "the program needs a shared raylib or GLFW"; fi
hardening-check "$program" >&2 || die "hardening-check fails on the program"
# raylib and GLFW, linked in, as the release build compiled them: each of their C sources with
# every hardening flag of Debian's packages, as its compile_commands.json gives the commands.
for lib in glfw raylib; do
    commands=$(grep "\"command\": .* -o _deps/$lib/[^ ]*\.c\.o " build/release/compile_commands.json ||
        true)
    count=$(grep -c . <<<"$commands" || true)
    [ "$count" -gt 0 ] || die "build/release compiled no source of $lib"
    for flag in -fstack-protector-strong -fstack-clash-protection -fcf-protection \
        -D_FORTIFY_SOURCE=2 -Werror=format-security -O2; do
        with=$(grep -c -F -- " $flag " <<<"$commands" || true)
        [ "$with" -eq "$count" ] || die "$with of $lib's $count sources are compiled with $flag"
    done
    log "$lib, linked in: its $count sources compiled with Debian's hardening flags"
done
# The program answers --version without a display, with the package's version; the manual page
# documents the options its usage names.
[ "$(env -u DISPLAY "$program" --version)" = "Combat Kestoval $version" ] ||
    die "the program's --version does not say Combat Kestoval $version"
for option in $(env -u DISPLAY "$program" --help | grep -E '^ +-' | grep -oE -- '--?[a-z]+'); do
    zcat "$tree/usr/share/man/man6/combat-kestoval.6.gz" | grep -qF -- "${option//-/\\-}" ||
        die "the manual page does not document $option"
done

# The newest version of each library's symbols that the program needs, against the README's
# claim: glibc 2.35, and GCC 11's libstdc++ (GLIBCXX_3.4.29, CXXABI_1.3.13).
newest() { # newest PREFIX: the highest version of PREFIX_x.y... that the program needs
    objdump -T "$program" | grep -o "($1_[0-9.]*)" | tr -d '()' | sed "s/^$1_//" | sort -V | tail -n1
}
for limit in GLIBC:2.35 GLIBCXX:3.4.29 CXXABI:1.3.13; do
    lib=${limit%%:*}
    got=$(newest "$lib")
    log "needs ${lib}_${got:-none} (at most ${lib}_${limit#*:})"
    if [ -n "$got" ] && dpkg --compare-versions "$got" gt "${limit#*:}"; then
        die "the program needs ${lib}_$got, newer than the README's ${lib}_${limit#*:}"
    fi
done

# Reproducible: reprotest builds the same commit twice more, from copies of a clone in two
# other paths, the second under another umask, time zone and locale, and compares the packages
# (diffoscope says what differs); both must also be this build's bytes. The unpacked sources
# are shared, and raylib's and GLFW's objects come from the compiler cache after the first build
# (cmake/dependencies.cmake); the game's own code is compiled anew in each.
if [ -z "$(git status --porcelain --untracked-files=no)" ]; then
    git clone -q --no-hardlinks "$root" "$work/source"
    start=$SECONDS
    reprotest --min-cpus="$(nproc)" --vary=-all,+build_path,+umask,+timezone,+locales,+exec_path \
        --store-dir "$work/reprotest" -s "$work/source" \
        "XDG_CACHE_HOME=${XDG_CACHE_HOME:-$HOME/.cache} scripts/package.sh" 'build/package/*' \
        >"$work/reprotest.log" 2>&1 ||
        {
            tail -n 60 "$work/reprotest.log" >&2
            die "the packages are not reproducible (reprotest)"
        }
    log "reprotest: the packages are the same in both builds ($((SECONDS - start)) s)"
    for package in "$deb" "$tarball" "$webzip" "$winzip"; do
        cmp "$package" "$work/reprotest/control/source-root/$package" ||
            die "$(basename "$package") differs from reprotest's build"
    done
    sed 's/^/    /' "$work/reprotest/SHA256SUMS" >&2
    log "reproducible: this build gave the same .deb, .tar.gz, -web.zip and -windows-x86_64.zip as reprotest's"
    rm -rf "$work/source" "$work/reprotest"
else
    log "the work tree has uncommitted changes: the reproducibility check is left out"
fi
for size in 16 22 24 32 48 64 128 256; do
    [ -f "$tree/usr/share/icons/hicolor/${size}x$size/apps/combat-kestoval.png" ] ||
        die "no ${size}x$size icon"
done
changelog_version=$(zcat "$tree/usr/share/doc/combat-kestoval/changelog.gz" |
    sed -n '1s/^combat-kestoval (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] || die "the changelog's version $changelog_version is not $version"
zcat "$tree/usr/share/man/man6/combat-kestoval.6.gz" | grep -q "^\.TH .*\"Combat Kestoval $version\"" ||
    die "the manual page does not name version $version"
metainfo=$tree/usr/share/metainfo/org.kestoval.CombatKestoval.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" || die "the metainfo has no release $version"

log "lintian:"
lintian --fail-on error,warning --display-info --show-overrides "$deb" >"$work/lintian.log" 2>&1 ||
    {
        sed 's/^/    /' "$work/lintian.log" >&2
        die "lintian reports an error or a warning"
    }
sed 's/^/    /' "$work/lintian.log" >&2
if grep -q 'hardening-no-fortify-functions' "$work/lintian.log"; then
    die "lintian finds unprotected functions in the program"
fi

desktop=$tree/usr/share/applications/org.kestoval.CombatKestoval.desktop
desktop-file-validate "$desktop" || die "desktop-file-validate fails"
log "desktop-file-validate: passed"
appstreamcli validate --no-net "$metainfo" >&2 || die "appstreamcli fails on the metainfo"
# The metainfo as made for a web folder that serves the screenshots (a name that is reserved
# never to exist, since validation does not go on line).
scripts/deps.sh >/dev/null
cmake --preset metainfo >/dev/null
shots=build/metainfo/packaging/org.kestoval.CombatKestoval.metainfo.xml
grep -q '<image>https://screenshots.invalid/docs/fight.png</image>' "$shots" ||
    die "the screenshots are missing from the metainfo"
appstreamcli validate --no-net "$shots" >&2 || die "appstreamcli fails on the metainfo with screenshots"

exec_line=$(sed -n 's/^Exec=//p' "$desktop")
exec_line=${exec_line//%[fFuUick]/}
[ -n "$exec_line" ] || die "the launcher has no Exec line"

# ------------------------------------------------------------------------ the window
# menu_then_quit WHAT CMD...: CMD shows the menu, and a click on "Quit" ends it with status 0,
# as the X harness's command checks it, on an X server of its own.
menu_then_quit() {
    local what=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY scripts/display.sh check-menu --wait 60 "$@" 2>"$work/check.log" ||
        {
            sed 's/^/    /' "$work/check.log" >&2
            die "$what: the menu check failed"
        }
    log "$what: the menu showed, and \"Quit\" ended it with status 0"
}

# ------------------------------------------------------------------- piuparts
# Debian's install check: install, purge and a search for what is left, in a new root made from
# the same mmdebstrap tarball as the fresh machines'. The tarball's apt already accepts this
# machine's archive, so piuparts keeps its sources.
start=$SECONDS
base=$(scripts/fresh-root.sh tarball bookworm)
piuparts --basetgz="$base" --distribution=bookworm --keep-sources-list --no-upgrade-test \
    --no-check-valid-until "$deb" >"$work/piuparts.log" 2>&1 ||
    {
        tail -n 40 "$work/piuparts.log" >&2
        die "piuparts fails"
    }
log "piuparts: $(grep -o 'PASS: .*' "$work/piuparts.log" | tail -n1)"
piuparts_seconds=$((SECONDS - start))

# ---------------------------------------------------------------------- a fresh root
start=$SECONDS
fresh=$work/root
scripts/fresh-root.sh create bookworm "$fresh"
cp "$deb" "$fresh/tmp/"
in_root() { scripts/fresh-root.sh run "$fresh" "$@"; }
apt_quiet=(env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o Dpkg::Use-Pty=0)
in_root "${apt_quiet[@]}" update >"$work/apt.log" 2>&1 || die "apt-get update failed: $(tail -n 5 "$work/apt.log")"
in_root sh -c "cd /tmp && ${apt_quiet[*]} install ./$(basename "$deb")" >>"$work/apt.log" 2>&1 ||
    die "apt-get install failed: $(tail -n 20 "$work/apt.log")"
log "fresh root: installed with $(grep -c '^Setting up ' "$work/apt.log") packages"
menu_then_quit "fresh root, the launcher's command" scripts/fresh-root.sh run "$fresh" sh -c "$exec_line"
scripts/fresh-root.sh remove "$fresh"
fresh=""
root_seconds=$((SECONDS - start))

# ------------------------------------------------------------------------ the archive
unpacked=$(mktemp -d)
tar -xzf "$tarball" -C "$unpacked"
top=$unpacked/$(basename "$tarball" .tar.gz)
(cd "$tree/usr" && find . | LC_ALL=C sort) >"$work/deb-tree"
(cd "$top" && find . | LC_ALL=C sort) >"$work/tar-tree"
diff -u "$work/deb-tree" "$work/tar-tree" >&2 || die "the archive's tree is not the package's"
menu_then_quit "unpacked archive" "$top/games/combat-kestoval"

# ---------------------------------------------------------------------- the web page
# The zip holds the page under one folder, and nothing but what build/web holds.
web_top=$(basename "$webzip" .zip)
unzip -Z1 "$webzip" | LC_ALL=C sort >"$work/zip-tree"
(cd build/web && find . -type f | sed "s|^\./|$web_top/|" | LC_ALL=C sort) >"$work/web-tree"
diff -u "$work/web-tree" "$work/zip-tree" >&2 || die "the -web.zip does not hold build/web"
for f in index.html start.js page.js page.css \
    combat-kestoval.js combat-kestoval.wasm xterm/xterm.js xterm/LICENSE \
    manifest.webmanifest service-worker.js icons/combat-kestoval-192.png \
    icons/combat-kestoval-512.png icons/combat-kestoval-maskable-512.png \
    nginx/combat-kestoval.conf; do
    grep -qx "$web_top/$f" "$work/zip-tree" || die "the -web.zip has no $f"
done
# Each text file and the .wasm comes compressed beside it, for the host to send as it is.
grep -E '\.(html|js|css|svg|webmanifest|wasm)$' "$work/zip-tree" | while read -r f; do
    for z in gz br; do
        grep -qx "$f.$z" "$work/zip-tree" || die "the -web.zip has no $f.$z"
    done
done
# The worker keeps every file of the page for play offline: it lists them all but itself and the
# host's (the compressed copies, the configuration).
unzip -p "$webzip" "$web_top/service-worker.js" | sed -n "s|^  '\(.*\)',\$|$web_top/\1|p" >"$work/worker-list"
grep -vx "$web_top/service-worker.js" "$work/zip-tree" | grep -vE "^$web_top/nginx/|\.(gz|br)\$" |
    diff -u - "$work/worker-list" >&2 || die "the -web.zip's service worker does not list the page's files"
log "the -web.zip holds the page: $(wc -l <"$work/zip-tree") files"

# ------------------------------------------------------------------ the Windows zip
# The DLLs the program may import: Windows' own. raylib's OpenGL (opengl32) is opened at run
# time; the C++ runtime and the threads library are linked in, and so is libssp, whose stack
# protector draws its canary from ADVAPI32's random source.
readonly SYSTEM_DLLS="ADVAPI32.dll GDI32.dll KERNEL32.dll msvcrt.dll SHELL32.dll USER32.dll WINMM.dll"
win_top=$(basename "$winzip" .zip)
unzip -Z1 "$winzip" | LC_ALL=C sort >"$work/winzip-tree"
printf "$win_top/%s\n" LICENSE.txt README.txt combat-kestoval.exe licenses/glfw.txt \
    licenses/mingw-w64.txt licenses/raylib.txt | LC_ALL=C sort >"$work/winzip-expected"
diff -u "$work/winzip-expected" "$work/winzip-tree" >&2 ||
    die "the -windows-x86_64.zip does not hold the program, its README and the licences"
unzip -q "$winzip" -d "$unpacked"
win=$unpacked/$win_top
for f in "$win"/*.txt "$win"/licenses/*.txt; do
    [ "$(grep -c $'\r$' "$f")" -eq "$(wc -l <"$f")" ] || die "${f#"$win"/} has lines without CR LF"
done
grep -q "Combat Kestoval $version for Windows" "$win/README.txt" ||
    die "the Windows README does not name version $version"
title=$(sed -n '1s/\r$//p' "$win/README.txt")
[ "$(sed -n '2s/\r$//p' "$win/README.txt")" = "$(printf '%*s' "${#title}" '' | tr ' ' =)" ] ||
    die "the Windows README's title is not underlined to its length"
exe=$win/combat-kestoval.exe
file -b "$exe" | grep -q '^PE32+ executable (console) x86-64 (stripped' ||
    die "the .exe is not a stripped 64-bit console program: $(file -b "$exe")"
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')
log "the .exe: $(stat -c %s "$exe") bytes (the zip $(stat -c %s "$winzip")); it imports $dlls"
for dll in $dlls; do
    [[ " $SYSTEM_DLLS " == *" $dll "* ]] || die "the .exe imports $dll, which is not Windows' own"
done
# The header: ASLR with 64-bit addresses and the data execution guard, with the relocations that
# ASLR needs, and SOURCE_DATE_EPOCH as its time stamp (strip's, see cmake/windows.cmake).
header=$(TZ=UTC x86_64-w64-mingw32-objdump -p "$exe")
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -qx "\s*$flag" <<<"$header" || die "the .exe's DllCharacteristics lack $flag"
done
grep -q 'Base Relocation Directory \[\.reloc\]' <<<"$header" || die "the .exe has no relocations"
stamp=$(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%a %b %e %H:%M:%S %Y')
grep -qx "Time/Date\s*$stamp" <<<"$header" ||
    die "the .exe's time stamp is not SOURCE_DATE_EPOCH ($stamp): $(grep Time/Date <<<"$header")"
log "the .exe's header: $(sed -n 's/^DllCharacteristics\s*//p' <<<"$header") ($(grep -A3 '^DllCharacteristics' <<<"$header" | tail -n3 | tr -s ' \t\n' ' ')), time stamp $stamp"
# The stack protector: libssp's __stack_chk_fail and __stack_chk_guard are linked in only when
# the game's code calls them. They are looked for in the build that the zip's program is
# stripped from, which stripped again gives the zip's bytes. _FORTIFY_SOURCE is checked on the
# compiler's command lines: MinGW-w64's fortified functions decide every check of the game's
# code when it is compiled (the one buffer written, a log line's, has a size known there), so
# they leave no call of their own; those in the program are raylib's (checked below).
built=build/windows-release/combat-kestoval.exe
symbols=$(x86_64-w64-mingw32-nm "$built")
for symbol in __stack_chk_fail __stack_chk_guard; do
    grep -q " $symbol\$" <<<"$symbols" || die "the program has no $symbol: no stack protector"
done
x86_64-w64-mingw32-strip -o "$work/stripped.exe" "$built"
cmp -s "$work/stripped.exe" "$exe" || die "the zip's .exe is not $built stripped"
commands=$(grep -cE '"command": .*/src/([a-z]+/)*[a-z_]+\.cpp' build/windows-release/compile_commands.json)
hardened=$(grep -E '"command": .*/src/([a-z]+/)*[a-z_]+\.cpp' build/windows-release/compile_commands.json |
    grep -c -- '-D_FORTIFY_SOURCE=2 .*-fstack-protector-strong')
if [ "$commands" -eq 0 ] || [ "$hardened" -ne "$commands" ]; then
    die "$hardened of the game's $commands sources are compiled with _FORTIFY_SOURCE and the stack protector"
fi
log "the .exe: the stack protector linked in; the game's $commands sources compiled with -fstack-protector-strong and _FORTIFY_SOURCE=2"
# GLFW and raylib, as that build compiled them: its compile commands give the flags of each of
# their sources, and the objects of their static libraries call the stack protector where a
# function has an array (not every one has).
readonly LIB_HARDENING="-fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security"
for lib in glfw3 raylib; do
    archive=$(find build/windows-release/_deps -name "lib$lib.a" | head -n1)
    [ -n "$archive" ] || die "build/windows-release compiled no lib$lib.a"
    # The commands of the library's C sources, whose objects go to its own folder of _deps.
    sources=$(grep "\"command\": .* -o _deps/${lib%3}/.*\.c\.obj " \
        build/windows-release/compile_commands.json || true)
    commands=$(grep -c . <<<"$sources" || true)
    hardened=$(grep -c -F -- " $LIB_HARDENING " <<<"$sources" || true)
    if [ "$commands" -eq 0 ] || [ "$hardened" -ne "$commands" ]; then
        die "$hardened of $lib's $commands sources for Windows are compiled with $LIB_HARDENING"
    fi
    objects=$(x86_64-w64-mingw32-ar t "$archive" | wc -l)
    guarded=$(x86_64-w64-mingw32-nm -A "$archive" | grep -c ' U __stack_chk_fail$' || true)
    [ "$guarded" -gt 0 ] || die "no object of lib$lib.a calls __stack_chk_fail: no stack protector"
    # The fortified functions whose checks are left to run time: raylib's copies of strings and
    # buffers into arrays of a known size. GLFW's are all decided when it is compiled.
    fortified=$(x86_64-w64-mingw32-nm -A "$archive" |
        sed -n 's/^[^:]*:\([^:]*\):.* U __[a-z]*_chk$/\1/p' | sort -u | wc -l)
    if [ "$lib" = raylib ] && [ "$fortified" -eq 0 ]; then
        die "no object of libraylib.a calls a fortified function (__memcpy_chk...): no _FORTIFY_SOURCE"
    fi
    log "lib$lib.a for Windows: its $commands sources compiled with $LIB_HARDENING; of its $objects objects, $guarded call __stack_chk_fail, $fortified a fortified function"
done
fortified=$(grep -o ' T __[a-z]*_chk$' <<<"$symbols" | tr -d '\n' | sed 's/ T / /g') || true
[ -n "$fortified" ] || die "the program links in no fortified function of libssp (__memcpy_chk...)"
log "the .exe: libssp's fortified functions linked in:$fortified"
resources=$(wrestool -l "$exe")
grep -q 'type=group_icon' <<<"$resources" || die "the .exe has no icon"
[ "$(grep -c 'type=icon ' <<<"$resources")" -eq 6 ] || die "the .exe's icon does not hold 6 sizes"
# The version resource's texts are UTF-16: without their zero bytes, a key and its value touch.
wrestool -x --raw --type=version "$exe" | tr -d '\0' | grep -aq "ProductVersion.\{0,4\}$version" ||
    die "the .exe's version information does not say $version"
wrestool -x --raw --type=version "$exe" | tr -d '\0' |
    grep -aq 'LegalCopyright.\{0,4\}Copyright (c) 20[0-9][0-9] the Combat Kestoval developers' ||
    die "the .exe's version information has no copyright line"
# The manifest (resource type 24, RT_MANIFEST, number 1: the one Windows reads at a start).
grep -q -- '--type=24 --name=1 ' <<<"$resources" || die "the .exe has no manifest"
manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
for want in 'level="asInvoker"' 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' \
    '>unaware</dpiAwareness>' '>false</dpiAware>'; do
    grep -qF "$want" <<<"$manifest" || die "the .exe's manifest lacks $want"
done
xmllint --noout - <<<"$manifest" || die "the .exe's manifest is not well-formed XML"
log "the .exe's manifest: asInvoker, Windows 10 and 11, not DPI-aware"

# One fight from a pipe under Wine, in a Wine prefix of this check's own, then "Quit".
wine_base=$root/build/package-check-wine
rm -rf "$wine_base" "$wine_base".*
mkdir -p "$wine_base"
WINEDEBUG=-all WINEPREFIX=$wine_base scripts/display.sh run sh -c \
    "/usr/lib/wine/wineserver -p0 && setarch -R /usr/lib/wine/wine64 wineboot --init && /usr/lib/wine/wineserver -w"
KESTOVAL_WINE_BASE=$wine_base WINEDEBUG=-all env -u DISPLAY -u WAYLAND_DISPLAY \
    scripts/display.sh check-menu --wait 60 --fight $'0\n' --output "$work/windows.out" \
    scripts/wine-game.sh "$exe" 2>"$work/check.log" ||
    {
        sed 's/^/    /' "$work/check.log" >&2
        die "the Windows program: the fight and menu check failed"
    }
rm -rf "$wine_base"
if grep -q $'\r' "$work/windows.out"; then die "the Windows program writes CR LF"; fi
grep -qx 'Coindithaï' "$work/windows.out" || die "the Windows program's output lacks \"Coindithaï\""
grep -qx "Arzkalin's turn" "$work/windows.out" || die "the Windows program's fight did not run"
log "the Windows program under Wine: a fight from a pipe, then \"Quit\" with status 0"
log "passed: package build ${build_seconds} s, piuparts ${piuparts_seconds} s, fresh-root check ${root_seconds} s"
