// Opening a file or a web address with the program the desktop associates with it: the opener
// ("xdg-open") is started directly, never through a command shell, with the name as its only
// argument, and is not waited for. ShellOpen takes only http and https addresses and files inside
// the application's "Help/" folder; OpenFileWithShell opens any file the program wrote.
#pragma once

#include <cstdint>
#include <string>

class CFileSp;

// Opens the file with its associated program, the busy pointer shown meanwhile; 0, or 6 when the
// opener cannot be started.
int32_t OpenFileWithShell(const CFileSp& file);
// Opens a web address or a help file; 6 for anything else or when the opener cannot be started.
[[nodiscard]] int32_t ShellOpen(const char* file);

// Whether ShellOpen accepts the target: an http or https address, or an existing file whose real
// path lies inside helpFolder (an absolute folder path).
bool ShellOpenAllowed(const char* target, const std::string& helpFolder);

// Starts program with target as its one argument (standard input from /dev/null, no other open
// descriptors inherited) and reaps it in the background; 0, or 6 when it cannot be started.
[[nodiscard]] int32_t ShellLaunch(const char* program, const char* target);

// What starts the opener for a target; the default runs ShellLaunch with "xdg-open". Tests put an
// observer in its place; null restores the default. The previous launcher is returned.
using ShellLauncher = int32_t (*)(const char* target);
ShellLauncher SetShellLauncher(ShellLauncher launcher);
