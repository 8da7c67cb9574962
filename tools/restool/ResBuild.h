// Builds resource files from manifests through the framework's own writers, so that the files are
// exactly what the program reads. Needs the framework started with an application spool environment.
#pragma once

#include <string>
#include <vector>

class CManifest;

// Writes every resource of the manifest into a new resource file at output. The file is written
// under a temporary name in output's folder and renamed over output only when all went well, so a
// failure leaves output as it was. False with the message in error.
bool BuildResourceFile(const CManifest& manifest, const std::string& output, std::string& error);
// Reads the manifest at manifestPath and builds output from it; ttf lines find their files below
// fontDir, and files missing beside the manifest are looked up below the search folders in turn.
bool BuildFromManifest(const std::string& manifestPath, const std::string& output, std::string& error,
    const std::string& fontDir = std::string(), const std::vector<std::string>& searchDirs = {});
