#!/usr/bin/env bash
# Builds the Debian package of the build folder, unpacks it into a temporary
# root as `dpkg -i` would place it, and checks what a user gets: every file in
# its place, the dependencies found from the binaries, the desktop files and
# manual pages as checked in the source, and both programs starting from the
# unpacked root.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
package=$(ls "$work"/out/drivolan_*.deb)
dpkg-deb -x "$package" "$work/root"
root=$work/root

app=org.drivolan.drivolan
for file in \
  usr/bin/drivolan \
  usr/bin/drivolan-cli \
  usr/lib/drivolan/plugins/drivolan_chart_png.so \
  usr/share/applications/$app.desktop \
  usr/share/metainfo/$app.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$app.svg \
  usr/share/icons/hicolor/48x48/apps/$app.png \
  usr/share/icons/hicolor/256x256/apps/$app.png \
  usr/share/man/man1/drivolan.1.gz \
  usr/share/man/man1/drivolan-cli.1.gz \
  usr/share/doc/drivolan/changelog.gz \
  usr/share/doc/drivolan/copyright \
  usr/share/bash-completion/completions/drivolan-cli; do
  [[ -f $root/$file ]] || fail "the package has no /$file"
done
[[ -x $root/usr/bin/drivolan && -x $root/usr/bin/drivolan-cli ]] || fail "programs not executable"

# The dependencies come from the binaries: the C library and the Qt libraries
# they link, and the platform plugins that Qt loads at run time.
depends=$(dpkg-deb -f "$package" Depends)
for wanted in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6svg6 libqt6printsupport6 qt6-qpa-plugins; do
  [[ ", $depends," == *", $wanted"[\ ,]* ]] || fail "Depends lacks $wanted: $depends"
done

# The desktop entry, metainfo, manual pages and completion are installed as
# they are (the pages compressed); their own tests (desktop_entry_valid,
# metainfo_valid, man_page_*_valid, completion_syntax) check those files once.
same() { # CHECKED INSTALLED
  cmp -s "$1" "$2" || fail "the package's $2 differs from $1"
}
same "$source/data/$app.desktop" "$root/usr/share/applications/$app.desktop"
same "$build/data/$app.metainfo.xml" "$root/usr/share/metainfo/$app.metainfo.xml"
for page in drivolan drivolan-cli; do
  gzip -dc "$root/usr/share/man/man1/$page.1.gz" >"$work/$page.1"
  same "$build/data/$page.1" "$work/$page.1"
done
same "$source/data/completion/drivolan-cli" "$root/usr/share/bash-completion/completions/drivolan-cli"

# Debian's own checker finds nothing: no error, no warning.
lintian --fail-on error,warning "$package" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian"; }

# Installed and removed by dpkg in a root of its own, the package leaves no
# trace: no maintainer script runs, nothing stays behind as "config-files".
sys=$work/sys
mkdir -p "$sys/var/lib/dpkg/info" "$sys/var/lib/dpkg/updates"
touch "$sys/var/lib/dpkg/status"
dpkg --root="$sys" --force-depends --force-script-chrootless -i "$package" >"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg -i"; }
for script in preinst postinst prerm postrm; do
  [[ ! -e $sys/var/lib/dpkg/info/drivolan.$script ]] || fail "the package has a $script script"
done
dpkg --root="$sys" --force-depends --force-script-chrootless -r drivolan >>"$work/dpkg.log" 2>&1 ||
  { cat "$work/dpkg.log"; fail "dpkg -r"; }
left=$(dpkg-query --admindir="$sys/var/lib/dpkg" -W -f='${db:Status-Status}' drivolan 2>/dev/null || true)
[[ -z $left || $left == not-installed ]] || fail "after dpkg -r the package is left as '$left'"
[[ -z $(find "$sys/usr" -type f 2>/dev/null) ]] || fail "dpkg -r left files behind"

grep -qx "Exec=drivolan" "$root/usr/share/applications/$app.desktop" || fail "Exec"
# The window manager matches the window (WM_CLASS "Drivolan") to its entry.
grep -qx "StartupWMClass=Drivolan" "$root/usr/share/applications/$app.desktop" || fail "StartupWMClass"

# The programs run from the unpacked root. A module of the same name in the
# working folder must not be taken for the installed one.
mkdir "$work/cwd"
echo "not a module" >"$work/cwd/drivolan_chart_png.so"
cd "$work/cwd"
cli=$root/usr/bin/drivolan-cli
[[ $("$cli" --version) == "drivolan-cli v20120808" ]] || fail "drivolan-cli --version"
"$cli" show JB1 >"$work/show.txt" || fail "drivolan-cli show JB1"
diff -u <("$build/src/cli/drivolan-cli" show JB1) "$work/show.txt" || fail "show JB1 differs"
"$cli" chart pk4 "PK4 001" --format png --output "$work/chart.png" 2>"$work/chart.err" ||
  { cat "$work/chart.err"; fail "drivolan-cli chart --format png"; }
[[ $(head -c 8 "$work/chart.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "the chart is no PNG"

window=$root/usr/bin/drivolan
[[ $(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$window" --version) == \
  "Drivolan v20120808" ]] || fail "drivolan --version without a display"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$window" --help | grep -q -- --screenshot ||
  fail "drivolan --help without a display"
QT_QPA_PLATFORM=offscreen "$window" --screenshot "$work/window.png" ||
  fail "drivolan --screenshot"
[[ $(head -c 8 "$work/window.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "the screenshot is no PNG"
# The whole window, 1116 x 691, even on the offscreen platform's small screen.
[[ $(od -An -tx1 -j16 -N8 "$work/window.png" | tr -d ' \n') == 0000045c000002b3 ]] ||
  fail "the screenshot is not of the whole window"
echo "package $(basename "$package") checked"
