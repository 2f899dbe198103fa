#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The Windows install script: waits for every running velmora.exe to end, copies the source folder
// over the install folder (files the package lacks stay), starts the new program and removes the
// working folder. CRLF line ends; each path in double quotes with every % doubled, so cmd reads it
// literally. UTF-8 text: the script switches the console to code page 65001 before any path.
std::string updateBatText(std::string_view sourceFolder, std::string_view installFolder,
                          std::string_view workFolder);

// The same steps as a POSIX sh script. Paths never appear in its text: it is run as
//   sh update.sh <source folder> <install folder> <working folder> <executable inside the install
//                folder, e.g. "velmora" or "bin/velmora"> <process id of the running program>
// so any character in them reaches the commands literally. It starts copying as soon as that
// process and every other copy of the installed program have ended.
std::string updateShText();

// A zip entry name that stays inside the folder it is unpacked into: not empty, not absolute,
// no drive or UNC prefix, no "." or ".." segment (with either slash), no control characters.
bool isSafeEntryName(std::string_view name);

} // namespace velmora
