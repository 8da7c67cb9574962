// The program's entry: the single-copy hand-over, the framework and its memory pool, the one
// application object with the command line queued, its run and the end of it all.
#pragma once

#include <string>

class CPlatformParms;
class CTelmoApp;

// Makes the application object of a run; null when it cannot be had.
using TelmoAppMaker = CTelmoApp* (*)(const CPlatformParms& parms);

// 0 after a run or a hand-over to the running copy; 1 when the pool, the application object or its
// start-up failed, a file was not rendered and stored, or a disk error was reported. A file-size
// limit fails writes instead of ending the process. make null makes a plain CTelmoApp.
int TelmoMain(int argc, char** argv, TelmoAppMaker make = nullptr);

// The command line of the arguments after the program's name: each name made absolute against the
// current folder (the copy it is handed to runs elsewhere), quoted when it holds a blank or a quote
// (CPaletteManager::CommandLineName).
std::string CommandLineOf(int argc, char** argv);
