#!/usr/bin/env bash
# Packs the Windows build (scripts/build-windows.sh) into a portable zip: a folder holding
# quarnel-frontend.exe, its console twin quarnel-frontend.com and the back ends' console host
# quarnel-backend-console.exe with the Qt and MinGW runtime DLLs and plugins they load, the
# Windows README, the licences of everything in it, and the demonstration back end with the
# sample firmware beside the executable, so that unpacking and starting the executable is the
# whole set-up.
#
#   scripts/package-windows.sh [OUTPUT_FOLDER]   (default build/windows-package)
#
# Prints the path of the zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows
out=$(realpath -m "${1:-$root/build/windows-package}")
triple=x86_64-w64-mingw32

for program in quarnel-frontend.exe quarnel-frontend.com quarnel-backend-console.exe; do
    [ -f "$build/$program" ] || { echo "no $build/$program" >&2; exit 1; }
done
# The Qt that the program was built against, with what only the tests use, and the Qt of the
# same version and options less those whose files the zip ships (scripts/build-windows.sh).
qt_dir=$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
link_prefix=${qt_dir%/lib/cmake/Qt6}
qt_prefix=$(cat "$build/shipped-qt" 2>/dev/null) || :
if [ -z "$qt_prefix" ] || [ ! -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    echo "no Qt to ship recorded in $build/shipped-qt: run scripts/build-windows.sh" >&2
    exit 1
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
name=quarnel-frontend-$version-win64

# The licences of what the folder holds, in licenses/, with an index: Qt's, with the licence
# of each piece of third-party code that Qt's build put into the Qt files shipped (recorded
# beside that Qt by build-windows.sh), and those of the MinGW runtime DLLs, from the Debian
# packages that they came from.
write_licences() {
    local notices=$qt_prefix/notices licences=$folder/licenses
    [ -f "$notices/used-by.tsv" ] || {
        echo "no $notices: run scripts/build-windows.sh" >&2
        exit 1
    }
    mkdir "$licences"
    crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
    crlf /usr/share/common-licenses/LGPL-3 "$licences/LGPL-3.txt"
    crlf /usr/share/common-licenses/GPL-3 "$licences/GPL-3.txt"

    # The Qt files in the folder, and the static Qt libraries linked into the executable.
    local qt_files=() linked=() file
    for file in "${qt_shipped[@]}"; do qt_files+=("${file#"$qt_prefix"/}"); done
    while IFS= read -r file; do
        qt_files+=("${file#"$link_prefix"/}")
        # An import library has its DLL beside the others; a static one is in the executable.
        file=$(basename "$file" .a)
        [ -f "$qt_prefix/bin/${file#lib}.dll" ] || linked+=("$file")
    done < <(ninja -C "$build" -t commands -s quarnel-frontend.exe | tr ' ' '\n' |
        grep -F "$link_prefix/lib/" | grep '\.a$' || :)
    local ids=() found
    for file in "${qt_files[@]}"; do
        awk -F '\t' -v f="$file" '$1 == f { found = 1 } END { exit !found }' \
            "$notices/used-by.tsv" || {
            echo "the notices of $qt_prefix do not list $file" >&2
            exit 1
        }
        read -r -a found < <(awk -F '\t' -v f="$file" '$1 == f { print $2 }' \
            "$notices/used-by.tsv")
        ids+=("${found[@]}")
    done
    mapfile -t ids < <(printf '%s\n' "${ids[@]}" | sort -u)

    local qt_version debian_source copyright
    qt_version=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' \
        "$qt_prefix/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake")
    debian_source=$(cat "$notices/debian-source")
    copyright=$(sed -n 's/.*"LegalCopyright", "\(.*\)"$/\1/p' "$build/app/quarnel-frontend.rc")
    {
        echo "Licences of what this folder holds"
        echo "=================================="
        echo
        echo "Quarnel Frontend $version. $copyright."
        echo "The licence of the program itself: see the end of README.txt."
        echo
        echo "Qt"
        echo "--"
        echo
        echo "These files are Qt $qt_version:"
        echo
        for file in "${qt_shipped[@]}"; do
            file=${file#"$qt_prefix"/}
            file=${file#bin/}
            file=${file#plugins/}
            echo "    ${file//\//\\}"
        done
        echo
        [ ${#linked[@]} -eq 0 ] ||
            echo "and quarnel-frontend.exe holds Qt's static library ${linked[*]/%/.a}."
        echo "Qt is licensed under the GNU Lesser General Public License version 3 (LGPL-3.txt),"
        echo "which builds on the GNU General Public License version 3 (GPL-3.txt). You may"
        echo "replace these DLLs with your own build of the same Qt version for MinGW-w64."
        echo
        echo "They were built from Debian's qt6-base source package, version ${debian_source#*=}."
        echo "To get that source on Debian, with a deb-src entry in the apt sources:"
        echo
        echo "    apt-get source $debian_source"
        echo
        echo "or from https://snapshot.debian.org/package/qt6-base/${debian_source#*=}/ (the"
        echo ".dsc, .orig.tar.xz and .debian.tar.xz files; dpkg-source -x unpacks them)."
        echo "It was cross-built with Debian 12's MinGW-w64 (g++-mingw-w64-x86-64-posix) and the"
        echo "program's cmake/mingw-w64-x86_64.cmake toolchain file:"
        echo
        echo "    cmake -S qt6-base-${qt_version}* -B build \\"
        echo "        -DCMAKE_TOOLCHAIN_FILE=mingw-w64-x86_64.cmake -DCMAKE_INSTALL_PREFIX=FOLDER \\"
        # An option's value that is a word of its own goes on the option's line.
        awk '/^-/ { if (line) print line " \\"; line = "        " $0; next }
            { line = line " " $0 } END { print line }' "$notices/configure-options"
        echo "    cmake --build build && cmake --install build"
        echo
        echo "The program's scripts/build-windows.sh --qt-only does all of this on Debian 12."
        echo
        echo "Third-party code in these Qt files, as Qt's build put it in, each with its"
        echo "licence texts:"
        echo
        for id in "${ids[@]}"; do
            crlf "$notices/attributions/$id.txt" "$licences/qt-$id.txt"
            printf '    %-40s %s\n' "qt-$id.txt" "$(head -n 1 "$notices/attributions/$id.txt")"
        done
        echo
        echo "The MinGW-w64 runtime"
        echo "---------------------"
        echo
        echo "The C++ and GCC runtime and the POSIX threads library come from Debian's MinGW-w64"
        echo "packages. Each file below is the copyright file of the package that the DLLs came"
        echo "from, with their licences: for GCC's runtime the GPL-3 with the GCC Runtime"
        echo "Library Exception, for winpthreads its own licence."
        echo
        local package
        for package in $(printf '%s\n' "${runtime_package[@]}" | sort -u); do
            crlf "/usr/share/doc/$package/copyright" "$licences/$package.txt"
            printf '    %-40s' "$package.txt"
            for file in "${runtime_dlls[@]}"; do
                [ "${runtime_package[$file]}" != "$package" ] || printf ' %s' "$file"
            done
            printf ' (version %s)\n' "$(dpkg-query -W -f='${Version}' "$package")"
        done
    } | sed 's/$/\r/' >"$licences/README.txt"
}

# The executables were linked against the other Qt: each Qt function they import must be one
# that the shipped DLL exports, or Windows would refuse to start them.
check_imports() {
    local program dll missing
    for program in "$build/quarnel-frontend.exe" "$build/quarnel-frontend.com"; do
        for dll in Qt6Core Qt6Gui Qt6Network Qt6Widgets; do
            missing=$(comm -23 \
                <("$triple-objdump" -p "$program" | awk -v d="$dll.dll" '
                    /^\tDLL Name: / { on = ($3 == d); next }
                    on && /^\t[0-9a-f]+\t/ { print $3 }' | sort -u) \
                <("$triple-objdump" -p "$qt_prefix/bin/$dll.dll" |
                    sed -n 's/^\t\[ *[0-9]*\] //p' | sort -u))
            [ -z "$missing" ] || {
                echo "$(basename "$program") imports from $dll.dll what $qt_prefix does not export:" >&2
                echo "$missing" >&2
                exit 1
            }
        done
    done
}
check_imports

rm -rf "$out"
folder=$out/$name
mkdir -p "$folder/platforms" "$folder/styles"
install -m 644 "$build/quarnel-frontend.exe" "$build/quarnel-frontend.com" \
    "$build/quarnel-backend-console.exe" "$folder/"
qt_shipped=()
for dll in Qt6Core Qt6Gui Qt6Network Qt6Widgets; do
    install -m 644 "$qt_prefix/bin/$dll.dll" "$folder/"
    qt_shipped+=("$qt_prefix/bin/$dll.dll")
done
# Qt looks for its plugins in these folders beside the executable.
install -m 644 "$qt_prefix/plugins/platforms/qwindows.dll" "$folder/platforms/"
qt_shipped+=("$qt_prefix/plugins/platforms/qwindows.dll")
style=$qt_prefix/plugins/styles/qwindowsvistastyle.dll
if [ -f "$style" ]; then
    install -m 644 "$style" "$folder/styles/"
    qt_shipped+=("$style")
fi
declare -A runtime_package
runtime_dlls=(libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
for dll in "${runtime_dlls[@]}"; do
    file=$(realpath "$("$triple-g++-posix" -print-file-name="$dll")")
    install -m 644 "$file" "$folder/"
    runtime_package[$dll]=$(dpkg-query -S "$file" | sed 's/:.*//')
done
# Debug information is for the build folder, not for users.
find "$folder" \( -name '*.exe' -o -name '*.com' -o -name '*.dll' \) -exec "$triple-strip" --strip-unneeded {} +
# Text for Windows readers: CR LF lines.
sed 's/$/\r/' "$root/packaging/windows/README.txt" >"$folder/README.txt"
sed 's/$/\r/' "$root/packaging/windows/DEMO-README.txt" >"$folder/DEMO-README.txt"
install -m 644 "$root/demo/analyze.bat" "$root/demo/quarnel.bat" "$root/demo/demo-table.dat" \
    "$root/demo/sample-firmware.bin" "$folder/"

write_licences
# Qt's own texts in German (its dialogs, the buttons of message boxes), as Debian's Qt
# translations of this Qt version hold them, with their licence.
mkdir "$folder/translations"
install -m 644 /usr/share/qt6/translations/qtbase_de.qm "$folder/translations/"
sed 's/$/\r/' /usr/share/doc/qt6-translations-l10n/copyright >"$folder/licenses/qt6-translations-l10n.txt"

(cd "$out" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "$out/$name.zip"
