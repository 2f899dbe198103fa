#include <gtest/gtest.h>

#include <string>

#include "core/updates/update_scripts.h"

using namespace velmora;

TEST(UpdateScripts, BatchScriptLinesAndQuoting)
{
    const std::string text = updateBatText("C:\\Temp\\50%\\velmora_update\\extracted\\Release",
                                           "C:\\Program Files\\Velmora $`&'\xC3\xBC",
                                           "C:\\Temp\\50%\\velmora_update");
    EXPECT_EQ(text,
              "@echo off\r\n"
              "chcp 65001 >nul\r\n"
              "timeout /t 2 /nobreak >nul\r\n"
              ":wait\r\n"
              "tasklist /FI \"IMAGENAME eq velmora.exe\" 2>nul | find /I \"velmora.exe\" >nul\r\n"
              "if not errorlevel 1 (timeout /t 1 /nobreak >nul & goto wait)\r\n"
              "robocopy \"C:\\Temp\\50%%\\velmora_update\\extracted\\Release\" "
              "\"C:\\Program Files\\Velmora $`&'\xC3\xBC\" /E /R:3 /W:1 >nul\r\n"
              "start \"\" \"C:\\Program Files\\Velmora $`&'\xC3\xBC\\velmora.exe\"\r\n"
              "rd /s /q \"C:\\Temp\\50%%\\velmora_update\"\r\n");
    // Every % doubled, also several in a row.
    EXPECT_NE(updateBatText("a%%b", "c", "d").find("\"a%%%%b\""), std::string::npos);
}

TEST(UpdateScripts, ShellScriptHoldsNoPath)
{
    const std::string text = updateShText();
    EXPECT_EQ(text.rfind("#!/bin/sh\n", 0), 0u);
    // Paths arrive as arguments and are only ever expanded inside double quotes.
    EXPECT_NE(text.find("cp -R -p -- \"$src/.\" \"$install/\""), std::string::npos);
    EXPECT_NE(text.find("rm -rf -- \"$work\""), std::string::npos);
    EXPECT_EQ(text.find("eval"), std::string::npos);
}

TEST(UpdateScripts, EntryNamesThatStayInside)
{
    for (const char* name : {"velmora", "Release/velmora.exe", "a/b/", "a..b/c", "..a", "x/.hidden", "a\\b.txt"})
        EXPECT_TRUE(isSafeEntryName(name)) << name;
    for (const char* name : {"", "/etc/passwd", "\\windows\\x", "C:\\x", "c:x", "//server/share/x",
                             "\\\\server\\share\\x", "../x", "a/../../x", "a\\..\\x", "a/..", "..", "./x",
                             "a/ ../x", "a/.../x", "bad\nname", "tab\tname"})
        EXPECT_FALSE(isSafeEntryName(name)) << name;
}
