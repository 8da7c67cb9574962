// Lists what a resource file holds: every resource's type, number, name and entry sizes, the texts
// of text lists, the colours of colour lists, the entries of image lists, image sizes (and the
// images as PNG files on request) and gradient samples. Needs the framework started with an
// application spool environment.
#pragma once

#include <ostream>
#include <string>

// pngFolder empty: no images are written. False with the message in error when the file does not
// open as a resource file or some resource is damaged (the listing goes on past damaged ones).
bool DumpResourceFile(
    const std::string& path, const std::string& pngFolder, std::ostream& out, std::string& error);
