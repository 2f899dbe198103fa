#include "core/updates/update_scripts.h"

namespace velmora {

namespace {

std::string quotedForCmd(std::string_view path)
{
    std::string out = "\"";
    for (char c : path) {
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    return out;
}

} // namespace

std::string updateBatText(std::string_view sourceFolder, std::string_view installFolder,
                          std::string_view workFolder)
{
    const std::string exe = std::string(installFolder) + "\\velmora.exe";
    const std::string lines[] = {
        "@echo off",
        "chcp 65001 >nul",
        "timeout /t 2 /nobreak >nul",
        ":wait",
        "tasklist /FI \"IMAGENAME eq velmora.exe\" 2>nul | find /I \"velmora.exe\" >nul",
        "if not errorlevel 1 (timeout /t 1 /nobreak >nul & goto wait)",
        "robocopy " + quotedForCmd(sourceFolder) + " " + quotedForCmd(installFolder) + " /E /R:3 /W:1 >nul",
        "start \"\" " + quotedForCmd(exe),
        "rd /s /q " + quotedForCmd(workFolder),
    };
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

std::string updateShText()
{
    return R"sh(#!/bin/sh
# Installs an unpacked update once the program has ended.
# Arguments: source folder, install folder, working folder, the executable's path inside the
# install folder, the process id of the program that handed over.
src=$1
install=$2
work=$3
exe=$2/$4
pid=$5

# Any process whose executable is the installed one; also other running copies. The shell's own
# test compares the files, so a scan starts no process per entry.
running() {
    for proc in /proc/[0-9]*; do
        if [ "$proc/exe" -ef "$exe" ]; then
            return 0
        fi
    done
    return 1
}

# The program that handed over, watched closely while its id still names it; an id that is gone
# or now names another program leaves it to the scan below, which also waits for other copies.
case $pid in
    '' | *[!0-9]*) ;;
    *)
        while [ "/proc/$pid/exe" -ef "$exe" ]; do
            sleep 0.05
        done
        ;;
esac
while running; do
    sleep 0.2
done
cd / || exit 1
cp -R -p -- "$src/." "$install/"
nohup "$exe" </dev/null >/dev/null 2>&1 &
rm -rf -- "$work"
)sh";
}

bool isSafeEntryName(std::string_view name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;  // C:relative or C:\absolute
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view segment = name.substr(start, end - start);
        if (segment == ".." || segment == ".")
            return false;
        // Windows drops trailing dots and spaces: "..." or ".. " would still mean the parent there.
        if (!segment.empty() && segment.find_first_not_of(". ") == std::string_view::npos)
            return false;
        if (end == name.size())
            break;
        start = end + 1;
    }
    return true;
}

} // namespace velmora
