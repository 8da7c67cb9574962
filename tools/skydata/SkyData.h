// What t55skydata makes: the star catalogue and the moon picture, each from its table.
#pragma once

#include <string>

// The catalogue of records drawn from the table's seeded stream, brightest first.
bool MakeStarCatalogue(const std::string& table, const std::string& output, std::string& why);
// The moon's disc as a PNG of the size the table gives.
bool MakeMoonPicture(const std::string& table, const std::string& output, std::string& why);
