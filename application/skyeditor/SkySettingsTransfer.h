// The sky settings record taken from and given to the document's sky and sun light. One table of
// the record's animated fields (member, take rule, give rule, channels, key switch) drives both
// directions and the order in which a give keys them. Main thread only.
#pragma once

#include <cstdint>

class C3dSky;
class C3dSunLight;
class CSkySettings;
class CViewDotTable;

// The record from the sky and the sun light (null: the sun's fields stay): switches, sky mode,
// celestial switches, star block, animated values, colours, both cloud textures (with their apply
// flags set) and the sun. sunColourChanged: the sun light's colour differs from the record's before.
// Fields no rule takes stay as they were.
void ReadSkySettings(CSkySettings& record, const C3dSky& sky, const C3dSunLight* sun, bool& sunColourChanged);

// Gives record to the sky and the sun light (null: none), writing only what differs from previous;
// the switch word, the celestial byte and the sun's on bit are written on every give, the cloud
// textures whose apply flags are set too. With addKeys every changed animated value whose key switch
// is on is keyed at the current document time (the animation lengthened to it first), and "added
// key" is posted once when any key was made. dots (null: none) become the stored skies. Star and
// comet counts are held within 0 .. C3dSky::kMaxStarCount, the quality within the sky's visible-air
// steps; a zero or non-finite direction keeps the present one. 0, or the first error of building the
// star field or adding a key; every step is tried.
[[nodiscard]] int32_t ApplySkySettings(const CSkySettings& record, const CSkySettings& previous, C3dSky& sky,
    C3dSunLight* sun, bool addKeys, const CViewDotTable* dots);
